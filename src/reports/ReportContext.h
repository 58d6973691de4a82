#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace armavelo::reports {

class ReportBand;
class ReportDefinition;
class ReportGroup;
class ReportItem;
class ReportVariable;

// What the report's events and calculations see of a running report.
class ReportContext
{
public:
    int pageNumber() const { return m_pageNumber; }
    // The number of pages; 0 during the first of two passes, and in a one-pass run.
    int pageCount() const { return m_pageCount; }
    int pass() const { return m_pass; }
    // Detail rows laid out so far, the current one included.
    int rowNumber() const { return m_rowNumber; }

    // A field of the current row; in group footers and their events, of the group's last row.
    QVariant value(const QString &field) const;
    QVariant recordValue(const QString &source, const QString &field) const;

    ReportDefinition &report() const { return *m_report; }
    ReportItem *item(const QString &name) const;
    ReportVariable *variable(const QString &name) const;
    // The band about to print (band events) and the group whose footer is produced (group events).
    ReportBand *band() const { return m_band; }
    ReportGroup *group() const { return m_group; }

private:
    friend class ReportEngine;
    explicit ReportContext(ReportDefinition &report) : m_report(&report) {}

    ReportDefinition *m_report;
    const QHash<QString, int> *m_fieldIndex = nullptr;
    const QVariantList *m_row = nullptr;
    ReportBand *m_band = nullptr;
    ReportGroup *m_group = nullptr;
    int m_pageNumber = 0;
    int m_pageCount = 0;
    int m_pass = 1;
    int m_rowNumber = 0;
};

} // namespace armavelo::reports
