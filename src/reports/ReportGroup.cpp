/*
 * Defines the constructor for a group, which stores the group's name and its break field.
 */
#include "ReportGroup.h"

namespace armavelo::reports {

ReportGroup::ReportGroup(const QString &name, const QString &breakField) : m_name(name), m_breakField(breakField) {}

} // namespace armavelo::reports
