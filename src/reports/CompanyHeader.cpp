#include "CompanyHeader.h"

#include "ReportDefinition.h"
#include "ReportItem.h"
#include "app/Database.h"
#include "app/Rotinas.h"

#include <QSqlRecord>

namespace armavelo::reports {

CompanyHeader CompanyHeader::read(const Database &db, const QVariant &empresaId)
{
    QString sql = Rotinas::sqlEmpresas();
    QVariantMap params;
    if (empresaId.isValid() && !empresaId.isNull()) {
        sql += QStringLiteral("\nWHERE E.Empresa_ID = :Emp");
        params.insert(QStringLiteral("Emp"), empresaId);
    }
    sql += QStringLiteral("\nORDER BY E.Empresa_ID");
    QSqlQuery q = db.exec(sql, params);
    CompanyHeader header;
    if (!q.next())
        return header;
    const QSqlRecord row = q.record();
    auto flag = [&](const char *name) { return row.value(QString::fromLatin1(name)).toInt() != 0; };
    header.fantasia = row.value(QStringLiteral("Fantasia")).toString();
    header.endereco = row.value(QStringLiteral("EnderecoCompleto")).toString();
    header.email = row.value(QStringLiteral("emailCompleto")).toString();
    header.logotipo = row.value(QStringLiteral("Logotipo")).toByteArray();
    header.imprimeLogotipo = flag("ImpLogotipo");
    header.imprimeFantasia = flag("ImpFantasia");
    header.imprimeEndereco = flag("ImpEndereco");
    header.imprimeEmail = flag("ImpEmail");
    return header;
}

void CompanyHeader::addTo(ReportDefinition &report, const QString &title)
{
    const double width = report.bodyWidth();
    ReportBand &band = report.pageHeader();
    band.setHeight(qMax(band.height(), height));
    const QString src = QString::fromLatin1(source);
    band.addImage(QStringLiteral("imgLogo"), {0, 0, 35, 20}).setField(QStringLiteral("Logotipo")).setSource(src);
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
    band.addLabel(QStringLiteral("lblGrupo"), QString(), {0, 28, width, 5})
        .setFontSize(9)
        .setAlignment(Qt::AlignCenter)
        .setVisible(false);
}

void CompanyHeader::apply(ReportDefinition &report) const
{
    report.setRecord(QString::fromLatin1(source), {{QStringLiteral("Fantasia"), fantasia},
                                                   {QStringLiteral("EnderecoCompleto"), endereco},
                                                   {QStringLiteral("emailCompleto"), email},
                                                   {QStringLiteral("Logotipo"), logotipo}});
    report.item(QStringLiteral("imgLogo"))->setVisible(imprimeLogotipo && !logotipo.isEmpty());
    report.item(QStringLiteral("lblFantasia"))->setVisible(imprimeFantasia);
    report.item(QStringLiteral("lblEndereco"))->setVisible(imprimeEndereco);
    report.item(QStringLiteral("lblEmail"))->setVisible(imprimeEmail);
}

} // namespace armavelo::reports
