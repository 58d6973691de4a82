/*
 * Provides the pieces the movement reports share: the period title and page frame, columns laid
 * out left to right as captions or fields, labelled values, the ORDER BY line, the head of the
 * person reports' query, optional filters, and the signed sum used by the quantity variables. The
 * band helpers only ever raise a band's height with qMax, never lower it, so several of them can
 * be applied to one band in any order.
 */
#include "MovementReportLayout.h"

#include "CompanyHeader.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "ReportParameters.h"
#include "app/SqlDialect.h"

namespace armavelo::reports {

QString MovementReportLayout::title(const QString &subject, const ReportParameters &parameters)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return subject + QStringLiteral(" no período de ") + parameters.inicio.toString(format) + QStringLiteral(" até ") +
           parameters.fim.toString(format);
}

void MovementReportLayout::addFrame(ReportDefinition &report, const QString &title)
{
    // The title also becomes the document name, in addition to being printed in the company
    // header.
    report.setDocumentName(title);
    CompanyHeader::addTo(report, title);
    ListColumns::addPrintedOn(report);
}

void MovementReportLayout::addCaptions(ReportBand &band, double top, const QList<ListColumn> &columns,
                                       const QString &prefix)
{
    // Each label is inset 0.5 on both sides of its column. For widths 22 and 30, the labels sit at
    // 0.5 and 22.5 with widths 21 and 29, and the underline spans 0 to 52.
    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns.at(i);
        band.addLabel(prefix + QString::number(i), c.caption, {left + 0.5, top, c.width - 1, line})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(c.alignment | Qt::AlignVCenter);
        left += c.width;
    }
    // The band is made tall enough for the captions plus 1, which leaves room for the underline at
    // top+line+0.5.
    band.setHeight(qMax(band.height(), top + line + 1));
    band.addLine(prefix + QStringLiteral("Linha"), {0, top + line + 0.5}, {left, top + line + 0.5});
}

void MovementReportLayout::addFields(ReportBand &band, double top, const QList<ListColumn> &columns)
{
    double left = 0;
    for (const ListColumn &c : columns) {
        // Fields are named "fld" plus their field name and use the same column positions as the
        // captions, so captions and fields built from one list line up.
        band.addField(QStringLiteral("fld") + c.field, c.field, {left + 0.5, top, c.width - 1, line}, c.format)
            .setFontSize(fontSize)
            .setAlignment(c.alignment | Qt::AlignVCenter);
        left += c.width;
    }
    band.setHeight(qMax(band.height(), top + line));
}

double MovementReportLayout::addLabelled(ReportBand &band, const QString &name, const QString &caption, double left,
                                         double top, double captionWidth, double valueWidth)
{
    band.addLabel(QStringLiteral("lbl") + name, caption, {left, top, captionWidth, line})
        .setFontSize(fontSize)
        .setBold(true);
    band.setHeight(qMax(band.height(), top + line + 0.5));
    // When valueWidth is 0, the result is the caption's right edge, where the caller places the
    // value.
    return left + captionWidth + valueWidth;
}

QString MovementReportLayout::orderBy(const SqlDialect &dialect, const QString &ordem, const QString &productKey,
                                      const QString &leading)
{
    const QString descricao = dialect.textOrder(QStringLiteral("PR.Descricao")) + QStringLiteral(", ") + productKey;
    const QString referencia = dialect.textOrder(QStringLiteral("PR.Referencia")) + QStringLiteral(", ") + productKey;
    // Any ordem other than "data" or "referencia" sorts by description. For "data" with key
    // IM.Produto_ID, the result is "ORDER BY M.Data, <description order>, IM.Produto_ID". The
    // product key after the text keeps rows of products with equal text from interleaving.
    QString keys = ordem == QLatin1String("data")         ? QStringLiteral("M.Data, ") + descricao
                   : ordem == QLatin1String("referencia") ? referencia + QStringLiteral(", M.Data")
                                                          : descricao + QStringLiteral(", M.Data");
    return QStringLiteral("ORDER BY ") + (leading.isEmpty() ? keys : leading + QStringLiteral(", ") + keys);
}

QStringList MovementReportLayout::personQueryHead()
{
    // Every line whose product exists, with a reference or without one.
    return {
        QStringLiteral("SELECT M.Movimentacao_ID, M.Data, IM.Produto_ID, M.Tipo, M.Documento, PR.Referencia, "
                       "PR.Descricao,"),
        QStringLiteral("SUM(IM.Quantidade) AS Qtd, IM.Preco, SUM(IM.Quantidade * IM.Preco) AS Total, P.Pessoa_ID, "
                       "P.Nome FROM "),
        QStringLiteral("(( ItensMovimentacoes IM LEFT JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID)"),
        QStringLiteral("LEFT JOIN Pessoas P ON M.Pessoa_ID = P.Pessoa_ID)"),
        QStringLiteral("LEFT JOIN Produtos PR ON PR.Produto_ID = IM.Produto_ID"),
        QStringLiteral("WHERE PR.Produto_ID IS NOT NULL")};
}

void MovementReportLayout::addFilter(QStringList &lines, QVariantMap &values, const QString &line, const QString &name,
                                     const QVariant &value)
{
    // An invalid or null value adds neither the condition nor the binding, so the statement text
    // and the bound names stay in step.
    if (!value.isValid() || value.isNull())
        return;
    lines << line;
    values.insert(name, value);
}

QList<ListColumn> MovementReportLayout::personLineColumns(const QString &priceFormat)
{
    const QString &money = ReportFormats::money;
    // These widths add up to 197.
    return {{QStringLiteral("Data"), QStringLiteral("Data"), 18, QStringLiteral("dd/MM/yyyy")},
            {QStringLiteral("Requis./NF"), QStringLiteral("Documento"), 20},
            {QStringLiteral("Referência"), QStringLiteral("Referencia"), 22},
            {QStringLiteral("Descrição"), QStringLiteral("Descricao"), 60},
            {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 9},
            {QStringLiteral("Qtde"), QStringLiteral("Qtd"), 18, ReportFormats::quantity, Qt::AlignRight},
            {QStringLiteral("Preço Un."), QStringLiteral("Preco"), 23, priceFormat, Qt::AlignRight},
            {QStringLiteral("Total"), QStringLiteral("Total"), 27, money, Qt::AlignRight}};
}

void MovementReportLayout::signedSum(ReportVariable &variable, const QString &tipo, double value, const QString &plus,
                                     const QString &minus)
{
    // An empty code is contained in any string, so the isEmpty checks keep a row without Tipo out
    // of every sum. plus is tested first, so a code listed in both strings adds.
    if (!tipo.isEmpty() && plus.contains(tipo))
        variable.add(value);
    else if (!tipo.isEmpty() && minus.contains(tipo))
        variable.subtract(value);
}

} // namespace armavelo::reports
