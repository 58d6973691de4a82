#include "ReportDocument.h"

#include "ReportPainter.h"
#include "XlsxExporter.h"

namespace armavelo::reports {

QStringList ReportDocument::texts(const QString &name) const
{
    QStringList found;
    for (const ReportPage &page : m_pages)
        found << page.texts(name);
    return found;
}

void ReportDocument::paint(QPainter &painter, int pageIndex) const
{
    ReportPainter::paintPage(painter, m_pages.at(pageIndex));
}

bool ReportDocument::writePdf(const QString &path, QString *error) const
{
    return ReportPainter::writePdf(*this, path, error);
}

bool ReportDocument::writeXlsx(const QString &path, QString *error) const
{
    return XlsxExporter::write(*this, path, error);
}

} // namespace armavelo::reports
