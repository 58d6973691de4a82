/*
 * Builds the product stock list in one of three kinds chosen by tipo: below the minimum, without
 * stock, or every product's current stock. statement puts the SQL together from a ledger of summed
 * movement lines, and joins the last entry and return movements only when those lines are asked
 * for. defineBaseLayout creates every item once, some of them hidden, and adaptLayout then shows,
 * hides or moves items by their names. Rows are ordered by product, so the grpProduto group prints
 * one line per product with any last-entry lines under it.
 */
#include "StockListReport.h"

#include "CompanyHeader.h"
#include "ProductListReport.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "StockReportFrame.h"
#include "app/Money.h"
#include "app/Session.h"

#include <QDate>

#include <algorithm>

#include <stdexcept>

namespace armavelo::reports {

// These strings are the values that parameters.tipo and the option carry; tipo() and
// showsLastEntry() compare against them.
const QString StockListReport::abaixoMinimo = QStringLiteral("abaixo-minimo");
const QString StockListReport::semEstoque = QStringLiteral("sem-estoque");
const QString StockListReport::atual = QStringLiteral("atual");
const QString StockListReport::ultimaEntrada = QStringLiteral("ultima-entrada");

namespace {

constexpr double fontSize = 8;
constexpr double lineHeight = 4.5;
constexpr double captionsTop = CompanyHeader::height;
// The last-entry captions start one line plus 0.5 below the top of the column captions; without
// them the header ends one line plus 1.5 below that top.
constexpr double lastEntryTop = captionsTop + lineHeight + 0.5;
constexpr double headerHeight = captionsTop + lineHeight + 1.5;
// The last-entry captions take one more line.
constexpr double headerHeightWithLastEntry = headerHeight + lineHeight + 1.0;
constexpr double detailHeight = 4.23;
// Without the minimum and to-buy columns the others move right, to stay centred.
constexpr double shiftWithoutMinimum = 17.01;

// One printed column: name is the suffix of its items' names and, for the last-entry columns, also
// the field read from the row.
struct Column
{
    const char *name;
    QString caption;
    double left;
    double width;
    Qt::Alignment alignment;
};

// The columns touch end to end, each left being the previous left plus its width (0, 28, 126, 150,
// 170), ending at 192. Comprar must stay last, because defineBaseLayout takes it with last().
const QList<Column> productColumns{
    {"Referencia", QStringLiteral("Referência"), 0, 28, Qt::AlignLeft},
    {"Descricao", QStringLiteral("Descrição"), 28, 98, Qt::AlignLeft},
    {"Qtd", QStringLiteral("Atual"), 126, 24, Qt::AlignRight},
    {"Minimo", QStringLiteral("Mínimo"), 150, 20, Qt::AlignRight},
    {"Comprar", QStringLiteral("Comprar"), 170, 22, Qt::AlignRight},
};

// These span 28 to 166, from under Descrição onward, with a gap of 4 between Preço and the
// supplier name.
const QList<Column> lastEntryColumns{
    {"Data", QStringLiteral("Data"), 28, 22, Qt::AlignLeft},
    {"Preco", QStringLiteral("Preço"), 50, 22, Qt::AlignRight},
    {"Nome", QStringLiteral("Último Fornecedor"), 76, 90, Qt::AlignLeft},
};

// The stock as the list compares it: the computed sum taken to four decimals, as money is, so that
// a balance that adds up to zero is zero whatever the binary remainder of its fractions.
const QString stockExpression = QStringLiteral("(COALESCE(L.Entradas, 0) - COALESCE(L.Saidas, 0))");
// A balance such as 0.1 + 0.2 - 0.3 that leaves a tiny remainder as a double compares as exactly
// 0.
const QString comparedStock = QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 4)").arg(stockExpression);

} // namespace

// Any other value, an empty one included, gives atual, so an unknown choice lists every product.
QString StockListReport::tipo(const ReportParameters &parameters)
{
    return parameters.tipo == abaixoMinimo || parameters.tipo == semEstoque ? parameters.tipo : atual;
}

bool StockListReport::showsLastEntry(const ReportParameters &parameters)
{
    // The option is ignored for the other two kinds.
    return tipo(parameters) == abaixoMinimo && parameters.hasOption(ultimaEntrada);
}

QString StockListReport::emptyMessage() const
{
    return QStringLiteral("Não existem registros para os parâmetros informados!");
}

ReportStatement StockListReport::statement(Session &dados, const ReportParameters &parameters) const
{
    ReportStatement s;
    const bool lastEntry = showsLastEntry(parameters);
    // Returns (D) count with entries as stock coming in; exits (S) take it out.
    QStringList sums{StockReportFrame::sumWhen(QStringLiteral("M.Tipo IN ('E', 'D')"), QStringLiteral("I.Quantidade"),
                                               QStringLiteral("Entradas")),
                     StockReportFrame::sumWhen(QStringLiteral("M.Tipo = 'S'"), QStringLiteral("I.Quantidade"),
                                               QStringLiteral("Saidas"))};
    if (lastEntry) {
        // The last date of each of the two types that bring goods in, from the same pass.
        sums << QStringLiteral("MAX(CASE WHEN M.Tipo = 'E' THEN M.Data END) AS UltEntrada")
             << QStringLiteral("MAX(CASE WHEN M.Tipo = 'D' THEN M.Data END) AS UltDevolucao");
    }
    // Without the last-entry join these three columns are NULL, so the row has the same fields
    // either way.
    QStringList lines{
        QStringLiteral("SELECT P.Produto_ID, P.Referencia, P.Descricao, P.QuantidadeMinima, P.Preco, P.Unidade, "
                       "P.Grupo_ID,"),
        stockExpression + QStringLiteral(" AS Qtd,"),
        lastEntry ? QStringLiteral("UM.Data, U.Preco AS Valor, PE.Nome")
                  : QStringLiteral("NULL AS Data, NULL AS Valor, NULL AS Nome"),
        QStringLiteral("FROM Produtos P"),
        QStringLiteral("LEFT JOIN ") +
            StockReportFrame::ledgerSums(sums, {QStringLiteral("M.Tipo IN ('E', 'D', 'S')")}, parameters, s.values) +
            QStringLiteral(" L ON L.Produto_ID = P.Produto_ID")};
    if (lastEntry) {
        // Every line of the product on its last entry date and on its last return date, of the
        // chosen company as the dates are: the movements of those two dates (by the date index)
        // that carry a line of the product.
        QString condition =
            QStringLiteral("ON UM.Data IN (L.UltEntrada, L.UltDevolucao)\n"
                           "AND ((UM.Tipo = 'E' AND UM.Data = L.UltEntrada) OR (UM.Tipo = 'D' AND UM.Data = "
                           "L.UltDevolucao))\n"
                           "AND EXISTS (SELECT 1 FROM ItensMovimentacoes X WHERE X.Movimentacao_ID = "
                           "UM.Movimentacao_ID AND X.Produto_ID = P.Produto_ID)");
        if (StockReportFrame::chosen(parameters.empresa))
            condition += QStringLiteral("\nAND UM.Empresa_ID = :Emp");
        // A product can give several rows here, one for each of its lines in each matching
        // movement, or a single row of NULLs when nothing matches; the ordering and the product
        // group keep these rows together.
        lines << QStringLiteral("LEFT JOIN Movimentacoes UM ") + condition
              << QStringLiteral("LEFT JOIN ItensMovimentacoes U ON U.Movimentacao_ID = UM.Movimentacao_ID AND "
                                "U.Produto_ID = P.Produto_ID")
              << QStringLiteral("LEFT JOIN Pessoas PE ON PE.Pessoa_ID = UM.Pessoa_ID");
    }
    QStringList conditions;
    // An empty condition adds no filter.
    const QString group = StockReportFrame::groupCondition(parameters, s.values);
    if (!group.isEmpty())
        conditions << group;
    // With a minimum of 10, a stock of 9.5 is listed; in sem-estoque a stock of 0.00001 rounds to
    // 0 and is listed.
    if (tipo(parameters) == abaixoMinimo)
        conditions << comparedStock + QStringLiteral(" < P.QuantidadeMinima");
    else if (tipo(parameters) == semEstoque)
        conditions << comparedStock + QStringLiteral(" <= 0"); // a negative balance is no stock either
    if (!conditions.isEmpty())
        lines << QStringLiteral("WHERE ") + conditions.join(QStringLiteral("\nAND "));
    // References are read as whole numbers when every one of the listed rows is; otherwise as text.
    const Database &db = dados.Conexao;
    // For referencia, the statement built so far is wrapped as a subquery with its bound values,
    // so orderBy can look at the references actually listed. Any other ordem orders by
    // description.
    QString order = parameters.ordem == QLatin1String("referencia")
                        ? ProductListReport::orderBy(db, ProductListReport::Order::Referencia,
                                                     QStringLiteral("SELECT X.Referencia FROM (\n") +
                                                         lines.join(QLatin1Char('\n')) + QStringLiteral("\n) X"),
                                                     s.values)
                        : ProductListReport::orderBy(db, ProductListReport::Order::Descricao);
    // Produto_ID breaks ties between equal references or descriptions, so each product's rows come
    // together for the grpProduto group.
    order += QStringLiteral(", P.Produto_ID");
    if (lastEntry)
        order += QStringLiteral(", UM.Data, UM.Tipo, UM.Movimentacao_ID");
    lines << QStringLiteral("ORDER BY ") + order;
    s.sql = lines.join(QLatin1Char('\n'));
    return s;
}

// Builds the items for every kind at once. adaptLayout finds them only by their names (the cap,
// box, fld and var prefixes and the column name as suffix), so the names must keep that pattern.
void StockListReport::defineBaseLayout(ReportDefinition &report, const QString &priceFormat)
{
    ReportBand &header = report.pageHeader();
    header.setHeight(headerHeight);
    // Grouping on Produto_ID prints the product line once, even when the last-entry join gives the
    // product several rows.
    ReportGroup &group = report.addGroup(QStringLiteral("grpProduto"), QStringLiteral("Produto_ID"));
    group.setKeepTogether(true);
    ReportBand &product = group.header();
    product.setHeight(lineHeight);
    for (const Column &c : productColumns) {
        const QString name = QString::fromLatin1(c.name);
        const Qt::Alignment align = c.alignment | Qt::AlignVCenter;
        header.addLabel(QStringLiteral("cap") + name, c.caption, {c.left, captionsTop, c.width - 1, lineHeight})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(align);
        header.addBox(QStringLiteral("box") + name, {c.left, captionsTop, c.width, lineHeight});
    }
    const auto field = [&](const char *name, const QString &source, const QString &format) {
        // Every name passed must be in productColumns, because the result of find_if is
        // dereferenced directly.
        const Column &c = *std::find_if(productColumns.cbegin(), productColumns.cend(),
                                        [&](const Column &col) { return qstrcmp(col.name, name) == 0; });
        product
            .addField(QStringLiteral("fld") + QString::fromLatin1(name), source, {c.left, 0, c.width - 1, lineHeight},
                      format)
            .setFontSize(fontSize)
            .setAlignment(c.alignment | Qt::AlignVCenter);
    };
    field("Referencia", QStringLiteral("Referencia"), {});
    field("Descricao", QStringLiteral("Descricao"), {});
    field("Qtd", QStringLiteral("Qtd"), ReportFormats::quantity);
    field("Minimo", QStringLiteral("QuantidadeMinima"), ReportFormats::quantity);
    const Column &buy = productColumns.last();
    product
        .addVariable(QStringLiteral("varComprar"), QStringLiteral("Comprar"), {buy.left, 0, buy.width - 1, lineHeight},
                     ReportFormats::quantity)
        .setFontSize(fontSize)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum and the stock, each as money (four decimals), and their difference as it comes:
    // a product above its minimum shows a negative quantity to buy.
    report.addVariable(QStringLiteral("Comprar"), VariableType::Currency);
    // Runs before each product line prints: a minimum of 10 and a stock of 3.5 give 6.5 to buy; a
    // minimum of 2 and a stock of 5 give -3.
    product.setBeforePrint([](ReportContext &context) {
        const double minimo = context.value(QStringLiteral("QuantidadeMinima")).toDouble();
        const double quantidade = context.value(QStringLiteral("Qtd")).toDouble();
        double difference = minimo - quantidade;
        // A stored balance beyond what money holds still prints, as the engine's double.
        try {
            difference = (Money::fromDouble(minimo) - Money::fromDouble(quantidade)).toDouble();
        } catch (const std::range_error &) {
        }
        // Comprar is a Currency variable, so setValue takes the difference to four decimals once
        // more.
        context.variable(QStringLiteral("Comprar"))->setValue(difference);
    });

    // The last-entry captions, their frame and the detail lines are hidden until asked for.
    ReportBand &detail = report.detail();
    detail.setHeight(detailHeight);
    double right = 0;
    // Last-entry items are inset one unit on each side of their column; right ends at the right
    // edge of the last column, 166.
    for (const Column &c : lastEntryColumns) {
        const QString name = QString::fromLatin1(c.name);
        const Qt::Alignment align = c.alignment | Qt::AlignVCenter;
        header.addLabel(QStringLiteral("capUlt") + name, c.caption, {c.left + 1, lastEntryTop, c.width - 2, lineHeight})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(align)
            .setVisible(false);
        // The column name is also the field that is read: Data prints as a date, Preco in the
        // session's price format and Nome as it comes.
        detail
            .addField(QStringLiteral("fld") + name, name, {c.left + 1, 0, c.width - 2, detailHeight},
                      name == QLatin1String("Data")    ? QStringLiteral("dd/MM/yyyy")
                      : name == QLatin1String("Preco") ? priceFormat
                                                       : QString())
            .setFontSize(fontSize)
            .setAlignment(align)
            .setVisible(false);
        right = c.left + c.width;
    }
    const double left = lastEntryColumns.first().left;
    // The box spans 28 to 166, 138 wide, and the line underlines each detail row at its bottom
    // edge.
    header.addBox(QStringLiteral("boxUltimaEntrada"), {left, lastEntryTop, right - left, lineHeight}).setVisible(false);
    detail.addLine(QStringLiteral("linUltimaEntrada"), {left, detailHeight}, {right, detailHeight}).setVisible(false);
    // While the detail band is hidden, each product prints only its group line.
    detail.setVisible(false);
}

// Must run after defineBaseLayout, because it looks up items by name and the group by grpProduto.
void StockListReport::adaptLayout(ReportDefinition &report, const ReportParameters &parameters)
{
    if (showsLastEntry(parameters)) {
        for (ReportBand *band : {&report.pageHeader(), &report.detail()}) {
            for (const auto &item : band->items()) {
                // In the header only the last-entry captions and their box are shown; in the
                // detail band every item is.
                if (item->name().startsWith(QLatin1String("capUlt")) || band == &report.detail() ||
                    item->name() == QLatin1String("boxUltimaEntrada"))
                    item->setVisible(true);
            }
        }
        report.detail().setVisible(true);
        // The header grows by one line plus 1.0, which makes room for the second row of captions.
        report.pageHeader().setHeight(headerHeightWithLastEntry);
    }
    // For atual, items whose names end in Minimo or Comprar are hidden, and captions, fields and
    // boxes move right by 17.01, so Descrição starts at 45.01 instead of 28.
    if (tipo(parameters) == atual) {
        ReportGroup *group = report.group(QStringLiteral("grpProduto"));
        for (ReportBand *band : {&report.pageHeader(), &group->header()}) {
            for (const auto &item : band->items()) {
                const QString &name = item->name();
                if (name.endsWith(QLatin1String("Minimo")) || name.endsWith(QLatin1String("Comprar")))
                    item->setVisible(false);
                else if (name.startsWith(QLatin1String("cap")) || name.startsWith(QLatin1String("fld")) ||
                         name.startsWith(QLatin1String("box")))
                    item->setLeft(item->rect().left() + shiftWithoutMinimum);
            }
        }
    }
}

void StockListReport::defineLayout(ReportDefinition &report, Session &dados, const ReportParameters &parameters) const
{
    // The title gives today's date, the day the layout is built, not a period.
    const QString today = StockReportFrame::dateText(QDate::currentDate());
    const QString kind = tipo(parameters);
    const QString title = kind == abaixoMinimo
                              ? QStringLiteral("Relação de Produtos com Estoque abaixo do Estoque Mínimo em ") + today
                          : kind == semEstoque ? QStringLiteral("Relação de Produtos sem Estoque em ") + today
                                               : QStringLiteral("Relação de Produtos com Estoque em ") + today;
    report.setDocumentName(QStringLiteral("Relação de Produtos"));
    CompanyHeader::addTo(report, title);
    defineBaseLayout(report, ReportFormats::price(dados));
    adaptLayout(report, parameters);
}

} // namespace armavelo::reports
