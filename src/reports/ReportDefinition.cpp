/*
 * Holds a report's layout and the lookups over it, owning its bands, groups and variables. Each
 * run() or stream() call builds a new ReportEngine over this definition and the given rows, and
 * the engine lays the definition out. Groups and variables are found by name with linear scans
 * returning the first match.
 */
#include "ReportDefinition.h"

#include "ReportDocument.h"
#include "ReportEngine.h"

namespace armavelo::reports {

namespace {
const QSizeF a4Portrait(210.0, 297.0);
}

ReportDefinition::ReportDefinition() = default;
ReportDefinition::~ReportDefinition() = default;

QSizeF ReportDefinition::pageSize() const
{
    // Landscape swaps the sides to 297 × 210, so with the default margins bodyWidth() grows from
    // 197.3 to 284.3 mm.
    return m_orientation == PageOrientation::Portrait ? a4Portrait : a4Portrait.transposed();
}

double ReportDefinition::bodyWidth() const
{
    return pageSize().width() - m_margins.left() - m_margins.right();
}

ReportGroup &ReportDefinition::addGroup(const QString &name, const QString &breakField)
{
    // Held by pointer, so references returned here stay valid when more groups are added.
    m_groups.push_back(std::make_unique<ReportGroup>(name, breakField));
    return *m_groups.back();
}

ReportGroup *ReportDefinition::group(const QString &name) const
{
    for (const auto &group : m_groups) {
        if (group->name() == name)
            return group.get();
    }
    return nullptr;
}

ReportVariable &ReportDefinition::addVariable(const QString &name, VariableType type)
{
    m_variables.push_back(std::make_unique<ReportVariable>(name, type));
    return *m_variables.back();
}

ReportVariable *ReportDefinition::variable(const QString &name) const
{
    for (const auto &variable : m_variables) {
        if (variable->name() == name)
            return variable.get();
    }
    return nullptr;
}

std::vector<ReportBand *> ReportDefinition::bands()
{
    // Group headers follow outermost first.
    std::vector<ReportBand *> all{&m_title, &m_pageHeader};
    for (const auto &group : m_groups)
        all.push_back(&group->header());
    all.push_back(&m_detail);
    // Footers go in reverse so inner groups close before outer ones: with groups A then B, the
    // order is A header, B header, detail, B footer, A footer.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        all.push_back(&(*it)->footer());
    all.push_back(&m_pageFooter);
    all.push_back(&m_summary);
    return all;
}

ReportItem *ReportDefinition::item(const QString &name) const
{
    // The fixed bands are searched before the group bands, so a name used twice resolves to the
    // fixed band's item.
    for (const ReportBand *band : {&m_title, &m_pageHeader, &m_detail, &m_pageFooter, &m_summary}) {
        if (ReportItem *found = band->item(name))
            return found;
    }
    for (const auto &group : m_groups) {
        if (ReportItem *found = group->header().item(name))
            return found;
        if (ReportItem *found = group->footer().item(name))
            return found;
    }
    return nullptr;
}

void ReportDefinition::setRecord(const QString &source, const QVariantHash &values)
{
    // Keys are lower-cased both here and in recordValue(), so a record set as "Empresa" with field
    // "Nome" is read by ("EMPRESA", "nome"). Setting the same source again replaces the whole
    // record.
    QHash<QString, QVariant> byLowerName;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());
    m_records.insert(source.toLower(), byLowerName);
}

QVariant ReportDefinition::recordValue(const QString &source, const QString &field) const
{
    // A missing source or field gives an invalid QVariant.
    return m_records.value(source.toLower()).value(field.toLower());
}

ReportDocument ReportDefinition::run(RowSource &rows)
{
    // The engine lives only for this call.
    return ReportEngine(*this, rows).run();
}

std::optional<ReportDocument> ReportDefinition::run(RowSource &rows, const ReportProgressFunction &progress)
{
    return ReportEngine(*this, rows).run(progress);
}

ReportStreamResult ReportDefinition::stream(RowSource &rows, PageSink &sink, const ReportProgressFunction &progress)
{
    return ReportEngine(*this, rows).stream(sink, progress);
}

} // namespace armavelo::reports
