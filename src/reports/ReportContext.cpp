/*
 * value() reads the current row through the field index the engine sets; record, item and variable
 * lookups are passed on to the report definition.
 */
#include "ReportContext.h"

#include "ReportDefinition.h"

namespace armavelo::reports {

QVariant ReportContext::value(const QString &field) const
{
    // Until the engine has set a row and its index, every field reads as an invalid QVariant.
    if (!m_row || !m_fieldIndex)
        return {};
    // Names are matched in lower case, so "Preco" and "PRECO" find the same column; an unknown
    // name gives -1 and then an invalid QVariant.
    const int index = m_fieldIndex->value(field.toLower(), -1);
    return index >= 0 && index < m_row->size() ? m_row->at(index) : QVariant();
}

QVariant ReportContext::recordValue(const QString &source, const QString &field) const
{
    return m_report->recordValue(source, field);
}

ReportItem *ReportContext::item(const QString &name) const
{
    return m_report->item(name);
}

ReportVariable *ReportContext::variable(const QString &name) const
{
    return m_report->variable(name);
}

} // namespace armavelo::reports
