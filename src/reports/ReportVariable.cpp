/*
 * Keeps a report variable's value in the form its type holds: a qlonglong for whole numbers, a
 * double for currency and doubles, text or a date-time. Every write goes through setValue, so add
 * and subtract round as setValue does. clear puts back the type's empty value, which the
 * constructor also sets.
 */
#include "ReportVariable.h"

#include <QDateTime>

#include "app/Money.h"

#include <cmath>
#include <stdexcept>

namespace armavelo::reports {

ReportVariable::ReportVariable(const QString &name, VariableType type) : m_name(name), m_type(type)
{
    // A new variable reads 0, empty text or no date from the first row, instead of an invalid
    // QVariant.
    clear();
}

ReportVariable &ReportVariable::setReset(ResetPoint reset, const QString &group)
{
    m_reset = reset;
    m_resetGroup = group;
    return *this;
}

ReportVariable &ReportVariable::setCalculation(Calculation calculation)
{
    m_calculation = std::move(calculation);
    return *this;
}

void ReportVariable::setValue(const QVariant &value)
{
    switch (m_type) {
    // 2.5 is stored as 2 and 3.5 as 4; text that is no number reads as 0.
    case VariableType::Integer:
        // std::nearbyint follows the default rounding mode: to nearest, a half to the even neighbour.
        m_value = qlonglong(std::nearbyint(value.toDouble()));
        break;
    case VariableType::Currency:
        // Read as money: the decimal the double stands for, halves away from zero at four places.
        try {
            m_value = Money::fromDouble(value.toDouble(), Money::Rounding::HalfAwayFromZero).toDouble();
        } catch (const std::range_error &) {
            // A value beyond what Money holds is kept unrounded instead of stopping the run.
            m_value = value.toDouble();
        }
        break;
    case VariableType::Double:
        m_value = value.toDouble();
        break;
    case VariableType::Text:
        m_value = value.toString();
        break;
    case VariableType::DateTime:
        m_value = value.toDateTime();
        break;
    }
}

void ReportVariable::add(double amount)
{
    // The sum is stored through setValue, so an Integer variable rounds again after each step: 1
    // plus 0.5 gives 2.
    setValue(m_value.toDouble() + amount);
}

void ReportVariable::clear()
{
    switch (m_type) {
    case VariableType::Integer:
        m_value = qlonglong(0);
        break;
    case VariableType::Currency:
    case VariableType::Double:
        m_value = 0.0;
        break;
    case VariableType::Text:
        m_value = QString();
        break;
    case VariableType::DateTime:
        m_value = QDateTime();
        break;
    }
}

} // namespace armavelo::reports
