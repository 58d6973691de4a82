#pragma once

#include "ReportBand.h"

#include <QString>

#include <functional>

namespace armavelo::reports {

class ReportContext;

// Rows that share the value of a field, with a header before them and a footer after them. Groups
// nest in the order the report adds them: the first is the outermost.
class ReportGroup
{
public:
    using Handler = std::function<void(ReportContext &)>;

    ReportGroup(const QString &name, const QString &breakField);
    ReportGroup(const ReportGroup &) = delete;
    ReportGroup &operator=(const ReportGroup &) = delete;

    const QString &name() const { return m_name; }
    const QString &breakField() const { return m_breakField; }
    void setBreakField(const QString &field) { m_breakField = field; }

    ReportBand &header() { return m_header; }
    ReportBand &footer() { return m_footer; }
    const ReportBand &header() const { return m_header; }
    const ReportBand &footer() const { return m_footer; }

    // A group that would not end on the page it starts on moves to the next page, unless it already
    // starts at the top of one (a group longer than a page breaks as usual).
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }

    // Before the footer is produced (its values may still change) and after it, while the group's
    // sums and variables still hold their values. The context's row is the group's last row.
    void setBeforeFooter(Handler handler) { m_beforeFooter = std::move(handler); }
    void setAfterFooter(Handler handler) { m_afterFooter = std::move(handler); }
    const Handler &beforeFooter() const { return m_beforeFooter; }
    const Handler &afterFooter() const { return m_afterFooter; }

private:
    QString m_name;
    QString m_breakField;
    ReportBand m_header{BandKind::GroupHeader};
    ReportBand m_footer{BandKind::GroupFooter};
    bool m_keepTogether = false;
    Handler m_beforeFooter;
    Handler m_afterFooter;
};

} // namespace armavelo::reports
