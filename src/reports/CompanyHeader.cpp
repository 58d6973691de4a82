/*
 * Puts the company block at the top of a printout in three steps. prepara() fetches the company
 * row. addTo() adds the items bound to the "empresa" source. apply() hands the row to the report
 * and shows or hides items by the company's switches. addTo() only builds the layout, and apply()
 * needs the items it created.
 */
#include "CompanyHeader.h"

#include "ReportDefinition.h"
#include "ReportItem.h"
#include "SqlRowSource.h"
#include "app/Session.h"

#include <QSqlRecord>

namespace armavelo::reports {

QVariantHash CompanyHeader::prepara(Session &dados, const QVariant &empresaId)
{
    // The chosen company is written into the session, so later calls keep that filter. With a
    // single company the argument is ignored and any earlier filter stays.
    if (dados.QuantidadeEmpresas() > 1 && empresaId.isValid() && !empresaId.isNull())
        dados.filtroEmpresa = empresaId.toInt();
    QString sql = Session::sqlQryEmpresa;
    QVariantMap params;
    // With no filter, the query returns every company in id order and only the first row is used.
    if (dados.filtroEmpresa.isValid() && !dados.filtroEmpresa.isNull()) {
        sql += QStringLiteral("\nWHERE E.Empresa_ID = :Emp");
        params.insert(QStringLiteral("Emp"), dados.filtroEmpresa);
    }
    sql += QStringLiteral("\nORDER BY E.Empresa_ID");
    QSqlQuery q = dados.Conexao.exec(sql, params);
    // If no row comes back, the result is an empty hash and the bound items print nothing.
    return q.next() ? SqlRowSource::recordValues(q.record()) : QVariantHash();
}

void CompanyHeader::addTo(ReportDefinition &report, const QString &title)
{
    const double width = report.bodyWidth();
    ReportBand &band = report.pageHeader();
    // qMax keeps any taller header height that was set before this call.
    band.setHeight(qMax(band.height(), height));
    const QString src = QString::fromLatin1(source);
    band.addImage(QStringLiteral("imgLogo"), {0, 0, 35, 20}).setField(QStringLiteral("Logotipo")).setSource(src);
    // The text lines start at 38 mm, past the 35 mm logo. At width − 80 they end 42 mm from the
    // right, clear of the 40 mm page number.
    band.addField(QStringLiteral("lblFantasia"), QStringLiteral("Fantasia"), {38, 0, width - 80, 7})
        .setSource(src)
        .setFontSize(12)
        .setBold(true);
    band.addField(QStringLiteral("lblEndereco"), QStringLiteral("EnderecoCompleto"), {38, 8, width - 80, 5})
        .setSource(src)
        .setFontSize(8);
    band.addField(QStringLiteral("lblEmail"), QStringLiteral("emailCompleto"), {38, 13, width - 80, 5})
        .setSource(src)
        .setFontSize(8);
    band.addSystem(QStringLiteral("sysPagina"), SystemValue::PageNofM, {width - 40, 0, 40, 5})
        .setText(QStringLiteral("Página %1 de %2"))
        .setFontSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    band.addLabel(QStringLiteral("lblTitulo"), title, {0, 21, width, 7})
        .setFontSize(12)
        .setBold(true)
        .setAlignment(Qt::AlignCenter);
    // Added empty and hidden at 28 mm, just under the 7 mm title that starts at 21.
    band.addLabel(QStringLiteral("lblGrupo"), QString(), {0, 28, width, 5})
        .setFontSize(9)
        .setAlignment(Qt::AlignCenter)
        .setVisible(false);
}

void CompanyHeader::apply(ReportDefinition &report, const QVariantHash &company)
{
    report.setRecord(QString::fromLatin1(source), company);
    // A switch is on for any nonzero integer. A missing field reads as 0, which means off.
    auto flag = [&](const char *name) { return company.value(QString::fromLatin1(name)).toInt() != 0; };
    // The logo needs both its switch and stored image bytes, so an empty image is not shown.
    const bool hasLogo = !company.value(QStringLiteral("Logotipo")).toByteArray().isEmpty();
    // item() is dereferenced at once, so addTo() must already have run on this report.
    report.item(QStringLiteral("imgLogo"))->setVisible(flag("ImpLogotipo") && hasLogo);
    report.item(QStringLiteral("lblFantasia"))->setVisible(flag("ImpFantasia"));
    report.item(QStringLiteral("lblEndereco"))->setVisible(flag("ImpEndereco"));
    report.item(QStringLiteral("lblEmail"))->setVisible(flag("ImpEmail"));
}

} // namespace armavelo::reports
