#include "ReportDocument.h"

#include "ReportPainter.h"
#include "XlsxExporter.h"
#include "ZipCheck.h"

#include "app/ReplacementFile.h"

#include <QDir>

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
    // The library writes the file by name: a temporary one beside the target, renamed over it only
    // when whole.
    ReplacementFile file(path);
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!file.open() || !file.finish())
        return fail(file.errorString());
    QString written;
    if (!XlsxExporter::write(*this, file.temporaryPath(), &written))
        return fail(written.replace(file.temporaryPath(), QDir::toNativeSeparators(path)));
    // The library overlooks failed writes of its own (a full disk): read back what it left.
    QString problem;
    if (!ZipCheck::isWhole(file.temporaryPath(), &problem))
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1: a gravação ficou incompleta (%2; disco "
                                   "cheio?).")
                        .arg(QDir::toNativeSeparators(path), problem));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace armavelo::reports
