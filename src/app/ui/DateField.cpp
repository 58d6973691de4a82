#include "DateField.h"

namespace armavelo {

namespace {

// The lowest date QDateTimeEdit accepts, and here the blank state.
const QDate kNone(100, 1, 1);

} // namespace

DateField::DateField(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(kNone);
    setSpecialValueText(QStringLiteral(" "));
}

QDate DateField::value() const
{
    return date() == kNone ? QDate() : date();
}

QDate DateField::shown(const QDate &date)
{
    return date.isValid() && date > kNone ? date : QDate();
}

void DateField::setValue(const QDate &value)
{
    const QDate date = shown(value);
    setDate(date.isValid() ? date : kNone);
}

} // namespace armavelo
