/*
 * Builders shared by the report tests. numberedRows makes an in-memory row source. defineList and
 * addNumberGroup fill a ReportDefinition with bands and with named items that tests later look up
 * by name. pictureBytes encodes a one-colour image, and numbersOn reads the rendered "fldNumero"
 * texts of one page. The column names used in the fields ("Numero", "Grupo", "Qtd") must match
 * those numberedRows creates.
 */
#include "ReportTestSupport.h"

#include "reports/ReportDocument.h"

#include <QBuffer>
#include <QImage>

namespace armavelo::reports::test {

MemoryRowSource numberedRows(int count, int rowsPerGroup)
{
    static const QStringList types{QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("O")};
    MemoryRowSource rows(
        {QStringLiteral("Numero"), QStringLiteral("Grupo"), QStringLiteral("Qtd"), QStringLiteral("Tipo")});
    for (int n = 1; n <= count; ++n) {
        // Rows are split into consecutive groups: with rowsPerGroup 3, rows 1 to 3 get G1 and row
        // 4 gets G2, since (4-1)/3+1 = 2. A zero or negative rowsPerGroup leaves Grupo empty.
        const QString group = rowsPerGroup > 0 ? QStringLiteral("G%1").arg((n - 1) / rowsPerGroup + 1) : QString();
        // Tipo cycles by (n-1) mod 4, so row 5 is "E" again.
        rows.addRow({n, group, double(n), types[(n - 1) % types.size()]});
    }
    return rows;
}

void defineList(ReportDefinition &report)
{
    report.setDocumentName(QStringLiteral("Lista de teste"));
    report.setPrintDateTime(printMoment);
    // The title spans the full body width and the page number box takes its right-most 40 units,
    // so both follow the page width.
    const double width = report.bodyWidth();
    ReportBand &header = report.pageHeader();
    header.setHeight(headerHeight);
    header.addLabel(QStringLiteral("lblTitulo"), QStringLiteral("Relação de Teste"), {0, 8, width, 6})
        .setAlignment(Qt::AlignHCenter | Qt::AlignVCenter)
        .setFontSize(12)
        .setBold(true);
    header.addSystem(QStringLiteral("sysPagina"), SystemValue::PageNofM, {width - 40, 0, 40, 5})
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ReportBand &detail = report.detail();
    detail.setHeight(rowHeight);
    detail.addField(QStringLiteral("fldNumero"), QStringLiteral("Numero"), {0, 0, 20, rowHeight});
    detail.addField(QStringLiteral("fldQtd"), QStringLiteral("Qtd"), {30, 0, 25, rowHeight}, QStringLiteral("0.00"))
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ReportBand &footer = report.pageFooter();
    footer.setHeight(footerHeight);
    footer.addSystem(QStringLiteral("sysImpresso"), SystemValue::PrintDate, {0, 2, 40, 5});
}

ReportGroup &addNumberGroup(ReportDefinition &report, const QString &name)
{
    ReportGroup &group = report.addGroup(name, QStringLiteral("Grupo"));
    group.header().setHeight(rowHeight);
    group.header().addField(QStringLiteral("fldGrupo"), QStringLiteral("Grupo"), {0, 0, 40, rowHeight});
    group.footer().setHeight(rowHeight);
    group.footer()
        .addSum(QStringLiteral("sumGrupo"), QStringLiteral("Qtd"), {30, 0, 25, rowHeight}, QStringLiteral("0.00"))
        .setReset(ResetPoint::Group, name);
    return group;
}

QByteArray pictureBytes(const QSize &size, Qt::GlobalColor colour, const char *format)
{
    // Format_RGB32 has no alpha channel, so the fill gives an opaque single-colour picture. It is
    // then encoded in the given format into memory through a QBuffer.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

QStringList numbersOn(const ReportDocument &document, int pageIndex)
{
    return document.page(pageIndex).texts(QStringLiteral("fldNumero"));
}

} // namespace armavelo::reports::test
