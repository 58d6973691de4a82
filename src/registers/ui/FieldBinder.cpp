/*
 * Keeps a list of bindings, each a column, its control and a loader that writes a column value
 * into that control, and moves values both ways between the controls and the dataset's buffer.
 * Each kind of control gets a signal handler that converts what was typed and calls store(), which
 * hands the value to RegisterDataset::setValue. The dataset's scrolled, stateChanged and
 * fieldChanged signals make the bindings reload. m_storing names the column being stored, so the
 * fieldChanged that setValue raises does not rewrite the control the user is typing in.
 */
#include "FieldBinder.h"

#include "app/Rotinas.h"
#include "app/SchemaDefinition.h"
#include "app/ui/LookupCombo.h"
#include "registers/FieldFormat.h"
#include "registers/PhoneNumber.h"
#include "registers/RegisterDataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace armavelo {

namespace {

// Finds the column's schema entry for the dataset's table. It returns null when the table or the
// column is unknown, and callers then skip the width limit or treat the number as not whole.
const ColumnDef *columnDef(const RegisterDataset &dataset, const QString &column)
{
    const TableDef *table = SchemaDefinition::table(dataset.definition().table);
    if (!table)
        return nullptr;
    for (const auto &c : table->columns) {
        if (c.name == column)
            return &c;
    }
    return nullptr;
}

bool isWholeNumberColumn(const ColumnDef *c)
{
    // AutoNumber counts as whole too, as do the other integer types; a null entry is never whole.
    return c && (c->type == ColumnType::Long || c->type == ColumnType::Integer || c->type == ColumnType::Byte ||
                 c->type == ColumnType::AutoNumber);
}

} // namespace

FieldBinder::FieldBinder(RegisterDataset &dataset, QObject *parent) : QObject(parent), m_dataset(dataset)
{
    // Any move or state change reloads every control, so after cancel() the buffer's old values
    // show again.
    connect(&m_dataset, &RegisterDataset::scrolled, this, [this] { load(); });
    connect(&m_dataset, &RegisterDataset::stateChanged, this, [this] { load(); });
    // A value set from elsewhere, such as a default or another control's handler, reloads only its
    // own column. The column being stored at that moment is skipped, so the control being typed in
    // keeps its text and cursor.
    connect(&m_dataset, &RegisterDataset::fieldChanged, this, [this](const QString &column) {
        if (column != m_storing)
            load(column);
    });
}

void FieldBinder::add(QWidget *widget, const QString &column, Load load)
{
    m_bindings.append({column, widget, std::move(load)});
    // The new control shows the current value at once, so a control added after open() does not
    // start blank.
    m_bindings.last().load(m_dataset.value(column));
}

void FieldBinder::text(QLineEdit *edit, const QString &column)
{
    // Only Text columns limit the length; other types and unknown columns leave the edit
    // unbounded.
    if (const ColumnDef *c = columnDef(m_dataset, column); c && c->type == ColumnType::Text)
        edit->setMaxLength(c->width);
    // textEdited, unlike textChanged, is not raised by setText, so loading a value never stores it
    // back.
    connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &t) { store(column, t); });
    add(edit, column, [edit](const QVariant &v) { edit->setText(v.toString()); });
}

void FieldBinder::number(QLineEdit *edit, const QString &column, Format format)
{
    // Decided once, when the control is bound: FieldFormat::parseNumber is told whether the column
    // holds whole numbers, and the loader shows values through the caller's format.
    const bool whole = isWholeNumberColumn(columnDef(m_dataset, column));
    connect(edit, &QLineEdit::textEdited, this,
            [this, column, whole](const QString &t) { store(column, FieldFormat::parseNumber(t, whole)); });
    add(edit, column, [edit, format](const QVariant &v) { edit->setText(format(v)); });
}

void FieldBinder::date(QLineEdit *edit, const QString &column)
{
    // Each 0 takes an optional digit and blanks show as "_", so the text always keeps the
    // dd/MM/yyyy shape.
    edit->setInputMask(QStringLiteral("00/00/0000;_"));
    connect(edit, &QLineEdit::textEdited, this,
            [this, column](const QString &t) { store(column, FieldFormat::parseDate(t)); });
    add(edit, column, [edit](const QVariant &v) { edit->setText(FieldFormat::date(v)); });
}

void FieldBinder::masked(QLineEdit *edit, const QString &column, const QString &mask)
{
    edit->setInputMask(mask);
    connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &t) {
        // A mask leaves its separators in the text even when nothing is typed. The column gets the
        // masked text, separators included, only if at least one digit is present; otherwise it
        // becomes null.
        store(column, Rotinas::SoNumeros(t).isEmpty() ? QVariant() : QVariant(t));
    });
    add(edit, column, [edit](const QVariant &v) { edit->setText(v.toString()); });
}

void FieldBinder::phone(QLineEdit *edit, const QString &column)
{
    // Room for "(00) 00000-0000" and a blank or two typed by hand.
    edit->setMaxLength(18);
    // Accepts digits, parentheses, blanks and hyphens in any order; PhoneNumber::stored reduces
    // them to the stored value.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9() -]*")), edit));
    connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &t) {
        const QString number = PhoneNumber::stored(t);
        store(column, number.isEmpty() ? QVariant() : QVariant(number));
    });
    // On leaving the field the control reloads from the buffer, showing the stored shape instead
    // of what was typed. While the user types, the m_storing guard keeps the typed text in place.
    connect(edit, &QLineEdit::editingFinished, this, [this, column] { load(column); });
    add(edit, column, [edit](const QVariant &v) { edit->setText(v.toString()); });
}

void FieldBinder::check(QCheckBox *box, const QString &column)
{
    // clicked comes only from the user, not from the loader's setChecked, so loading never stores
    // back.
    connect(box, &QCheckBox::clicked, this, [this, column](bool checked) { store(column, checked); });
    add(box, column, [box](const QVariant &v) { box->setChecked(v.toBool()); });
}

void FieldBinder::lookup(LookupCombo *combo, const QString &column)
{
    // activated comes only from the user's choice, and the stored value is the combo's key, not
    // its shown text.
    connect(combo, &QComboBox::activated, this, [this, column, combo] { store(column, combo->key()); });
    add(combo, column, [combo](const QVariant &v) { combo->setKey(v); });
}

void FieldBinder::custom(QWidget *widget, const QString &column, Load load)
{
    add(widget, column, std::move(load));
}

void FieldBinder::store(const QString &column, const QVariant &value)
{
    // Saves and restores the outer column, so a store nested in another one skips reloading only
    // its own column while it runs.
    const QString previous = m_storing;
    m_storing = column;
    m_dataset.setValue(column, value);
    m_storing = previous;
}

void FieldBinder::load()
{
    // This full reload is not filtered by m_storing, so every control shows the buffer again.
    for (const auto &b : m_bindings)
        b.load(m_dataset.value(b.column));
}

void FieldBinder::load(const QString &column)
{
    // Every control bound to the column reloads, not only the first.
    for (const auto &b : m_bindings) {
        if (b.column == column)
            b.load(m_dataset.value(column));
    }
}

QWidget *FieldBinder::widgetFor(const QString &column) const
{
    // Returns the first control bound to the column, or null; the window focuses it when a
    // FieldError names that column.
    for (const auto &b : m_bindings) {
        if (b.column == column)
            return b.widget;
    }
    return nullptr;
}

} // namespace armavelo
