#pragma once

#include "ReportTypes.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace armavelo::reports {

class ReportContext;

// A calculated value of the report. Its calculation runs once for each detail row, in the order the
// variables were added, and may read the row and set or change the value; the value starts again from
// its empty state at its reset point.
class ReportVariable
{
public:
    using Calculation = std::function<void(ReportVariable &, const ReportContext &)>;

    ReportVariable(const QString &name, VariableType type);

    const QString &name() const { return m_name; }
    VariableType type() const { return m_type; }

    ResetPoint reset() const { return m_reset; }
    const QString &resetGroup() const { return m_resetGroup; }
    ReportVariable &setReset(ResetPoint reset, const QString &group = {});

    const Calculation &calculation() const { return m_calculation; }
    ReportVariable &setCalculation(Calculation calculation);

    const QVariant &value() const { return m_value; }
    double toDouble() const { return m_value.toDouble(); }
    // Numbers are kept as the type holds them: whole numbers rounded half to even, currency as
    // money (four decimals, halves away from zero).
    void setValue(const QVariant &value);
    void add(double amount);
    void subtract(double amount) { add(-amount); }
    // Zero, empty text or no date, as at the start of the report.
    void clear();

private:
    QString m_name;
    VariableType m_type;
    ResetPoint m_reset = ResetPoint::Report;
    QString m_resetGroup;
    Calculation m_calculation;
    QVariant m_value;
};

} // namespace armavelo::reports
