/*
 * Keeps a register's rows in memory and edits one at a time through a buffer, writing it back to
 * the database. refresh reads all rows with the definition's SELECT; first, prior, next, last and
 * locate move a cursor over them. append or edit fills the buffer and enters Insert or Edit; post
 * validates, writes and reloads, and cancel drops the buffer. While editing, navigation, locate
 * and remove do nothing, and currentRow returns the buffer. The signals stateChanged, scrolled and
 * fieldChanged tell the window what to redraw, and changes to products also go to the audit trail.
 */
#include "RegisterDataset.h"

#include "FieldError.h"
#include "app/AuditTrail.h"
#include "app/ColumnCheck.h"
#include "app/Database.h"
#include "app/Money.h"
#include "app/Rotinas.h"
#include "app/SchemaDefinition.h"
#include "app/Transaction.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace armavelo {

namespace {

// The registers whose changes the audit trail records: the object's name there and the columns
// changed by hand that it records (their labels from the register's fields); a deleted row is
// recorded whole.
QString auditObject(const QString &table)
{
    return table == QLatin1String("Produtos") ? QStringLiteral("Produto") : QString();
}

// Other tables have no audited columns, so their updates compare nothing.
QStringList auditedColumns(const QString &table)
{
    if (table == QLatin1String("Produtos"))
        return {QStringLiteral("PrecoVenda"), QStringLiteral("PercLucro"), QStringLiteral("QuantidadeMinima"),
                QStringLiteral("QtdPacote")};
    return {};
}

AuditEntry auditEntry(const RegisterDefinition &definition, AuditOperation operacao, const QVariant &key)
{
    AuditEntry e;
    e.operacao = operacao;
    e.objeto = auditObject(definition.table);
    e.chave = key.toString();
    // Only products carry the key as a product reference too.
    if (definition.table == QLatin1String("Produtos"))
        e.produto = key;
    return e;
}

QString auditText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Doubles are written by AuditTrail::numero, as compareAudited writes numbers.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return AuditTrail::numero(value.toDouble());
    return value.toString();
}

// A change of one audited column, compared as numbers where both are, so 10 and 10.0 are none.
void compareAudited(QList<AuditEntry> &entries, const AuditEntry &base, const QString &label, const QVariant &before,
                    const QVariant &after)
{
    bool beforeNumeric = false;
    bool afterNumeric = false;
    // A null never counts as numeric, so null against 5 is compared as texts, empty against "5";
    // 10 against 10.0 are both numeric, equal, and give no entry.
    const double b = before.isNull() ? 0 : before.toDouble(&beforeNumeric);
    const double a = after.isNull() ? 0 : after.toDouble(&afterNumeric);
    if (beforeNumeric && afterNumeric) {
        if (a != b)
            AuditTrail::comparaCampo(entries, base, label, AuditTrail::numero(b), AuditTrail::numero(a));
        return;
    }
    AuditTrail::comparaCampo(entries, base, label, auditText(before), auditText(after));
}

const TableDef &tableOf(const RegisterDefinition &definition)
{
    const TableDef *table = SchemaDefinition::table(definition.table);
    // An unknown table is a DatabaseError, so every method that needs the layout fails the same
    // way.
    if (!table)
        throw DatabaseError(QStringLiteral("Tabela desconhecida: %1").arg(definition.table));
    return *table;
}

// The stored value as the program works with it (dates, Booleans, numbers, bytes).
QVariant fromStorage(const ColumnDef *column, const QVariant &stored)
{
    // Null and invalid both become an invalid QVariant, so later comparisons see one kind of
    // empty.
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    // A column missing from the layout keeps the driver's value.
    if (!column)
        return stored;
    switch (column->type) {
    case ColumnType::AutoNumber:
    case ColumnType::Long:
    case ColumnType::Integer:
    case ColumnType::Byte:
        return stored.toLongLong();
    case ColumnType::Double:
    case ColumnType::Currency:
        return stored.toDouble();
    case ColumnType::YesNo:
        return stored.toBool();
    case ColumnType::Date: {
        // Only the first ten characters are read, so a date stored with a time after it still
        // reads as a date; text that is no ISO date is kept as stored.
        const QDate date = QDate::fromString(stored.toString().left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : stored;
    }
    case ColumnType::Binary:
        return stored.toByteArray();
    case ColumnType::Text:
    case ColumnType::Time:
        return stored.toString();
    }
    return stored;
}

} // namespace

RegisterDataset::RegisterDataset(const Database &db, RegisterDefinition definition, QObject *parent)
    : QObject(parent), m_db(db), m_definition(std::move(definition))
{
}

QVariantMap RegisterDataset::readRow(const QSqlRecord &record) const
{
    const TableDef &table = tableOf(m_definition);
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i) {
        // Keyed by the layout's spelling: a server may return names in lower case.
        const ColumnDef *column = ColumnCheck::column(table.name, record.fieldName(i));
        row.insert(column ? column->name : record.fieldName(i), fromStorage(column, record.value(i)));
    }
    return row;
}

void RegisterDataset::open()
{
    // refresh leaves the cursor at its old index bounded to the rows; open then moves it where the
    // definition says to start.
    refresh();
    if (m_definition.start == RegisterDefinition::Start::Last)
        last();
    else
        first();
}

void RegisterDataset::refresh(const QVariant &key)
{
    QSqlQuery q = m_db.exec(m_definition.selectSql);
    QList<QVariantMap> rows;
    while (q.next())
        rows << readRow(q.record());
    q.finish();
    // The old index is kept and clamped to the new count: row 7 of 5 rows becomes 4, and -1
    // becomes 0 once there are rows.
    const int previous = m_row;
    m_rows = rows;
    // A reload always ends in Browse and drops any buffer being edited.
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_row = m_rows.isEmpty() ? -1 : qBound(0, previous, int(m_rows.size()) - 1);
    // A key moves the cursor to that row, as post does for the row just written; an unmatched key
    // leaves the bounded old index.
    if (!key.isNull()) {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).value(m_definition.keyColumn) == key) {
                m_row = i;
                break;
            }
        }
    }
    // Both signals fire even when nothing changed, so the window redraws after every reload.
    Q_EMIT stateChanged();
    Q_EMIT scrolled();
}

void RegisterDataset::first()
{
    moveTo(0);
}

void RegisterDataset::prior()
{
    moveTo(m_row - 1);
}

void RegisterDataset::next()
{
    moveTo(m_row + 1);
}

void RegisterDataset::last()
{
    moveTo(rowCount() - 1);
}

void RegisterDataset::moveTo(int row)
{
    if (isEditing() || m_rows.isEmpty())
        return;
    // Targets are clamped, so prior on the first row or next on the last does nothing and emits no
    // signal.
    const int bounded = qBound(0, row, rowCount() - 1);
    if (bounded == m_row)
        return;
    m_row = bounded;
    Q_EMIT scrolled();
}

bool RegisterDataset::locate(const QString &column, const QVariant &value)
{
    if (isEditing())
        return false;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant v = m_rows.at(i).value(column);
        // Numbers compare by value, so a search for 5 finds a stored 5.0; the first matching row
        // wins.
        const bool equal =
            ColumnCheck::isNumber(v) && ColumnCheck::isNumber(value) ? v.toDouble() == value.toDouble() : v == value;
        if (equal) {
            if (i != m_row) {
                m_row = i;
                Q_EMIT scrolled();
            }
            return true;
        }
    }
    return false;
}

QVariantMap RegisterDataset::currentRow() const
{
    // While editing, readers see the buffer, unsaved changes included.
    if (isEditing())
        return m_buffer;
    return m_row >= 0 && m_row < m_rows.size() ? m_rows.at(m_row) : QVariantMap();
}

QVariant RegisterDataset::value(const QString &column) const
{
    return currentRow().value(column);
}

bool RegisterDataset::setValue(const QString &column, const QVariant &value)
{
    if (!isEditing())
        return false;
    // Values ColumnCheck counts as empty are stored as null, so validate and isModified see one
    // kind of empty.
    const QVariant normalized = ColumnCheck::isEmpty(value) ? QVariant() : value;
    const QVariant previous = m_buffer.value(column);
    // An equal value of another type is still stored and signalled.
    if (previous == normalized && previous.typeId() == normalized.typeId())
        return true;
    m_buffer.insert(column, normalized);
    Q_EMIT fieldChanged(column);
    return true;
}

bool RegisterDataset::isModified() const
{
    // A new row counts as modified even when nothing was typed.
    if (m_state == DatasetState::Insert)
        return true;
    return m_state == DatasetState::Edit && m_buffer != m_original;
}

void RegisterDataset::setState(DatasetState state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void RegisterDataset::append()
{
    if (isEditing())
        return;
    QVariantMap row;
    for (const auto &c : tableOf(m_definition).columns)
        row.insert(c.name, QVariant());
    // newRow runs before the key is set, so the suggested code overrides any key it puts in the
    // row.
    if (m_definition.newRow)
        m_definition.newRow(row);
    m_suggestedKey = QVariant();
    if (m_definition.keyKind == RegisterDefinition::KeyKind::NextCode) {
        // The code is shown as a suggestion; post draws it again inside its transaction when the
        // user left it unchanged.
        m_suggestedKey = qlonglong(Rotinas::ProximoCodigo(m_db, m_definition.table, m_definition.keyColumn));
        row.insert(m_definition.keyColumn, m_suggestedKey);
    }
    m_buffer = row;
    m_original.clear();
    setState(DatasetState::Insert);
    // scrolled tells the window to show the new row instead of the current one.
    Q_EMIT scrolled();
}

void RegisterDataset::edit()
{
    if (isEditing() || m_row < 0)
        return;
    // Columns kept by other parts of the program (a product's balance and cost, recomputed by
    // every movement) may have changed since the rows were read: edit what is stored now.
    bool changed = false;
    const QVariant currentKey = m_rows.at(m_row).value(m_definition.keyColumn);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = :chave")
                                .arg(m_definition.table, m_db.dialect().identifier(m_definition.keyColumn)),
                            {{QStringLiteral("chave"), currentKey}});
    if (q.next()) {
        const QVariantMap stored = readRow(q.record());
        QVariantMap &row = m_rows[m_row];
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            // Only columns the row already has are refreshed, and changed records whether the
            // window must redraw.
            if (row.contains(it.key()) && row.value(it.key()) != it.value()) {
                row.insert(it.key(), it.value());
                changed = true;
            }
        }
    }
    q.finish();
    // The buffer and its original copy start equal; post writes only the columns that then differ.
    m_buffer = m_rows.at(m_row);
    m_original = m_buffer;
    setState(DatasetState::Edit);
    if (changed)
        Q_EMIT scrolled();
}

void RegisterDataset::validate() const
{
    const TableDef &table = tableOf(m_definition);
    // Only the definition's fields are checked, in its order, and those missing from the layout
    // are skipped; the first failure throws a FieldError naming the column.
    for (const auto &[name, label] : m_definition.fields) {
        const ColumnDef *column = ColumnCheck::column(table.name, name);
        if (!column)
            continue;
        const QVariant v = m_buffer.value(name);
        // A column is required by the layout (not null) or by the definition.
        if (ColumnCheck::isEmpty(v) && (column->notNull || m_definition.required.contains(name)))
            throw FieldError(name, QStringLiteral("O campo %1 é de preenchimento obrigatório!").arg(label));
        const QString problem = ColumnCheck::problem(*column, label, v);
        if (!problem.isEmpty())
            throw FieldError(name, problem);
    }
}

void RegisterDataset::post()
{
    if (!isEditing())
        return;
    // validate throws before any SQL runs, leaving the buffer and state as they were.
    validate();
    const TableDef &table = tableOf(m_definition);
    const bool autoKey = m_definition.keyKind == RegisterDefinition::KeyKind::Auto;
    QStringList columns;
    QStringList placeholders;
    QStringList assignments;
    QVariantMap params;
    const bool inserting = m_state == DatasetState::Insert;
    QString keyPlaceholder;
    for (const auto &c : table.columns) {
        // An automatic key is left for the database to assign.
        if (autoKey && c.name == m_definition.keyColumn)
            continue;
        QVariant value = m_buffer.value(c.name);
        // An update writes only what the user changed, so columns other parts of the program keep
        // (a product's balance and average cost) are never written back from an older read.
        if (!inserting && value == m_original.value(c.name) && value.typeId() == m_original.value(c.name).typeId())
            continue;
        // Placeholders are numbered by the count so far: the first written column is :p0, the next
        // :p1.
        const QString placeholder = QStringLiteral("p%1").arg(params.size());
        // Money keeps 4 decimal places.
        if (c.type == ColumnType::Currency && !value.isNull())
            value = Money::fromDouble(value.toDouble()).toDouble();
        params.insert(placeholder, value);
        // Its placeholder is kept so a code drawn again under the lock can replace the value.
        if (c.name == m_definition.keyColumn)
            keyPlaceholder = placeholder;
        columns << m_db.dialect().identifier(c.name);
        placeholders << QLatin1Char(':') + placeholder;
        assignments << m_db.dialect().identifier(c.name) + QStringLiteral(" = :") + placeholder;
    }
    // The key refresh will look for after the write; an automatic key replaces it below.
    QVariant key = m_buffer.value(m_definition.keyColumn);
    if (m_state == DatasetState::Insert) {
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table.name, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        // The dataset writes through the connection it was given.
        Database &db = const_cast<Database &>(m_db);
        db.retrying([&] {
            Transaction transaction(db);
            // Only a kept suggestion is drawn again; a code typed by hand is inserted as typed.
            if (m_definition.keyKind == RegisterDefinition::KeyKind::NextCode && !m_suggestedKey.isNull() &&
                key == m_suggestedKey) {
                // The code shown when the row was started is drawn again under the lock, so two
                // workstations adding a row at once do not both take it.
                key = qlonglong(Rotinas::ProximoCodigo(m_db, m_definition.table, m_definition.keyColumn));
                params.insert(keyPlaceholder, key);
            }
            // insertReturningKey returns the key the database assigned.
            if (autoKey)
                key = m_db.insertReturningKey(insert, params, m_definition.keyColumn).toLongLong();
            else
                m_db.exec(insert, params);
            transaction.commit();
        });
        // The buffer takes the final key, and refresh then puts the cursor on that row.
        m_buffer.insert(m_definition.keyColumn, key);
    } else if (!assignments.isEmpty()) {
        // The row is found by the key as it was read, so a key changed in the buffer is written to
        // the old row.
        params.insert(QStringLiteral("chave"), m_original.value(m_definition.keyColumn));
        Database &db = const_cast<Database &>(m_db);
        Transaction transaction(db);
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :chave")
                      .arg(table.name, assignments.join(QStringLiteral(", ")),
                           m_db.dialect().identifier(m_definition.keyColumn)),
                  params);
        QList<AuditEntry> entries;
        const AuditEntry base =
            auditEntry(m_definition, AuditOperation::Alteracao, m_original.value(m_definition.keyColumn));
        // Each audited column is compared old against new under the register's label, and the
        // entries go into the same transaction as the update.
        for (const QString &column : auditedColumns(m_definition.table))
            compareAudited(entries, base, m_definition.label(column), m_original.value(column), m_buffer.value(column));
        AuditTrail(db).registra(entries);
        transaction.commit();
    }
    // Reloading replaces all rows, returns to Browse and moves the cursor to the row written.
    refresh(key);
}

void RegisterDataset::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_original.clear();
    // The cursor is unchanged; scrolled makes the window show the stored row again.
    setState(DatasetState::Browse);
    Q_EMIT scrolled();
}

void RegisterDataset::remove()
{
    if (isEditing() || m_row < 0)
        return;
    const QVariantMap params{{QStringLiteral("ID"), key()}};
    // inUseSql gets the same :ID; any row it returns means the record is in use, and nothing is
    // deleted.
    if (!m_definition.inUseSql.isEmpty() && m_db.exec(m_definition.inUseSql, params).next())
        throw DatabaseError(QStringLiteral("O registro está em uso."));
    Database &db = const_cast<Database &>(m_db);
    Transaction transaction(db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID")
                  .arg(m_definition.table, m_db.dialect().identifier(m_definition.keyColumn)),
              params);
    // value() still reads the deleted row, since the rows are reloaded only at the end; each field
    // goes in as its label and value, joined by "; ".
    if (!auditObject(m_definition.table).isEmpty()) {
        AuditEntry e = auditEntry(m_definition, AuditOperation::Exclusao, key());
        QStringList fields;
        for (const auto &[column, label] : m_definition.fields)
            fields << QStringLiteral("%1 %2").arg(label, auditText(value(column)));
        e.antes = fields.join(QStringLiteral("; "));
        AuditTrail(db).registra(e);
    }
    transaction.commit();
    // Without a key the cursor keeps its old index, bounded to the rows that remain.
    refresh();
}

} // namespace armavelo
