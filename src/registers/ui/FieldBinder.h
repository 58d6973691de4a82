#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace armavelo {

class LookupCombo;
class RegisterDataset;

// Ties the controls of a register to the columns of its dataset: what the user types is stored
// in the row's buffer at once, and a control shows its column again whenever the row, the state
// or (from elsewhere) the value changes. Values that are not what their column holds (a word in
// a number field) are stored as typed, so the check before saving names the field.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    using Format = std::function<QString(const QVariant &)>;
    using Load = std::function<void(const QVariant &)>;

    explicit FieldBinder(RegisterDataset &dataset, QObject *parent = nullptr);

    // Free text; the control takes its column's width as its limit.
    void text(QLineEdit *edit, const QString &column);
    void number(QLineEdit *edit, const QString &column, Format format);
    // "dd/MM/yyyy".
    void date(QLineEdit *edit, const QString &column);
    // Text typed through an input mask whose separators are stored; nothing typed stores nothing.
    void masked(QLineEdit *edit, const QString &column, const QString &mask);
    // A telephone: 10 or 11 digits typed in any shape, stored and shown as "(00) 0000-0000" or
    // "(00) 00000-0000" once the field is left.
    void phone(QLineEdit *edit, const QString &column);
    void check(QCheckBox *box, const QString &column);
    // A drop-down over a shared list, storing the chosen row's key (it keeps showing the choice
    // when the list is re-read).
    void lookup(LookupCombo *combo, const QString &column);
    // A control the register fills itself; it stores through store().
    void custom(QWidget *widget, const QString &column, Load load);

    // Stores a value typed into the control of `column` without rewriting that control.
    void store(const QString &column, const QVariant &value);
    void load();
    void load(const QString &column);
    QWidget *widgetFor(const QString &column) const;

private:
    struct Binding
    {
        QString column;
        QWidget *widget;
        Load load;
    };
    void add(QWidget *widget, const QString &column, Load load);

    RegisterDataset &m_dataset;
    QList<Binding> m_bindings;
    QString m_storing;
};

} // namespace armavelo
