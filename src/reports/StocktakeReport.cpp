/*
 * Builds three stocktake printouts, all over rows held in memory. Each one takes its figures from
 * a Stocktake over the database, throwing DatabaseError through exigeContagem when the count is
 * missing. It then lays out a ReportDefinition: the company header, for the sheet and the
 * differences an info line about the count, and captions for fixed-width columns, where one column
 * takes whatever width remains. After that it adds the printed-on footer and fills a
 * MemoryRowSource. header.apply comes after the layout and before report.run, which renders the
 * rows into the returned document.
 */
#include "StocktakeReport.h"

#include "CompanyHeader.h"
#include "ListColumns.h"
#include "MemoryRowSource.h"
#include "ReportDefinition.h"
#include "ReportFormats.h"
#include "app/Database.h"
#include "movements/Stocktake.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace armavelo::reports {

namespace {

constexpr double fontSize = 8;
constexpr double lineHeight = 4.5;
// The info line sits right under the company block, and the captions start one unit below it.
constexpr double infoTop = CompanyHeader::height;
constexpr double captionsTop = infoTop + lineHeight + 1;

Stocktake::Contagem exigeContagem(const Stocktake &stocktake, int inventario)
{
    // Every report built on a single count needs the count, so an unknown id stops the report
    // before any layout is built.
    const std::optional<Stocktake::Contagem> c = stocktake.contagem(inventario);
    if (!c)
        throw DatabaseError(QStringLiteral("O inventário %1 não existe.").arg(inventario));
    return *c;
}

QString texto(const QDateTime &moment)
{
    // An invalid moment prints as an empty cell instead of an error text.
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
}

QString dinheiro(Money value)
{
    // Fixed to the Brazilian locale whatever the system locale is, so 1234.5 prints as "1.234,50".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value.toDouble(), 'f', 2);
}

// The count's line under the company block: its moment, state and scope.
void addInfo(ReportDefinition &report, const Stocktake::Contagem &c)
{
    QStringList escopo;
    if (!c.escopo.grupos.isEmpty()) {
        QStringList ids;
        for (const int g : c.escopo.grupos)
            ids << QString::number(g);
        escopo << QStringLiteral("grupos %1").arg(ids.join(QStringLiteral(", ")));
    }
    if (!c.escopo.setores.isEmpty()) {
        QStringList ids;
        for (const int s : c.escopo.setores)
            ids << QString::number(s);
        escopo << QStringLiteral("setores %1").arg(ids.join(QStringLiteral(", ")));
    }
    // Each arg() call fills the lowest placeholder still left. The two int calls take %1 and %2,
    // and the three-string call fills %3, %4 and %5 in order.
    const QString text =
        QStringLiteral("Inventário %1 - Empresa %2 - Momento da contagem: %3 - Situação: %4 - Escopo: %5")
            .arg(c.id)
            .arg(c.empresa)
            .arg(texto(c.momento), Stocktake::situacaoTexto(c.situacao),
                 escopo.isEmpty() ? QStringLiteral("todos os produtos") : escopo.join(QStringLiteral("; ")));
    // A single label spanning the body width, placed on the page header so it repeats on every
    // page.
    report.pageHeader()
        .addLabel(QStringLiteral("lblInventario"), text, {0, infoTop, report.bodyWidth(), lineHeight})
        .setFontSize(fontSize);
}

void addPageFooter(ReportDefinition &report)
{
    ListColumns::addPrintedOn(report, QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

ReportDocument StocktakeReport::folha(Database &db, const CompanyHeader &header, int inventario, bool comSistema,
                                      bool porDescricao)
{
    Stocktake stocktake(db, QString(), QString());
    const Stocktake::Contagem c = exigeContagem(stocktake, inventario);
    QList<Stocktake::Produto> produtos = stocktake.produtos(inventario);
    // stable_sort keeps the order produtos() returned for products whose descriptions compare
    // equal.
    if (porDescricao)
        std::stable_sort(produtos.begin(), produtos.end(),
                         [](const Stocktake::Produto &a, const Stocktake::Produto &b) {
                             return QString::localeAwareCompare(a.descricao, b.descricao) < 0;
                         });

    ReportDefinition report;
    report.setDocumentName(QStringLiteral("Folha de Contagem"));
    CompanyHeader::addTo(report, QStringLiteral("Folha de Contagem - Inventário %1").arg(inventario));
    addInfo(report, c);
    const double width = report.bodyWidth();
    QList<ListColumn> columns{{QStringLiteral("Referência"), QStringLiteral("Referencia"), 30},
                              {QStringLiteral("Descrição"), QStringLiteral("Descricao"), 0},
                              {QStringLiteral("Un."), QStringLiteral("Unidade"), 10},
                              {QStringLiteral("Localização"), QStringLiteral("Localizacao"), 32}};
    // Sistema is inserted before Contagem only when asked for, so the count column stays last
    // either way.
    if (comSistema)
        columns << ListColumn{QStringLiteral("Sistema"), QStringLiteral("Sistema"), 20, ReportFormats::quantity,
                              Qt::AlignRight};
    columns << ListColumn{QStringLiteral("Contagem"), QStringLiteral("Contagem"), 28};
    // Description's own width is 0 and does not count. The other widths sum to 100, or 120 with
    // Sistema, and Description gets bodyWidth minus that.
    double used = 0;
    for (const ListColumn &column : columns)
        used += column.width;
    columns[1].width = width - used;
    ListColumns::add(report, captionsTop, columns, fontSize);
    // Detail rows are 6 high, taller than the 4.5 info line.
    report.detail().setHeight(6);
    addPageFooter(report);

    // The rows always carry all six fields, including Sistema. Without the Sistema column that
    // field is simply never printed.
    MemoryRowSource rows({QStringLiteral("Referencia"), QStringLiteral("Descricao"), QStringLiteral("Unidade"),
                          QStringLiteral("Localizacao"), QStringLiteral("Sistema"), QStringLiteral("Contagem")});
    // The blank where the counter writes.
    const QString blank(18, QLatin1Char('_'));
    for (const Stocktake::Produto &p : produtos)
        rows.addRow({p.referencia, p.descricao, p.unidade, p.localizacao, p.sistema, blank});
    header.apply(report);
    return report.run(rows);
}

ReportDocument StocktakeReport::diferencas(Database &db, const CompanyHeader &header, int inventario)
{
    Stocktake stocktake(db, QString(), QString());
    const Stocktake::Contagem c = exigeContagem(stocktake, inventario);
    const QList<Stocktake::Produto> produtos = stocktake.produtos(inventario);

    ReportDefinition report;
    report.setDocumentName(QStringLiteral("Diferenças do Inventário"));
    CompanyHeader::addTo(report, QStringLiteral("Diferenças do Inventário %1").arg(inventario));
    addInfo(report, c);
    const double width = report.bodyWidth();
    // Fixed widths 26 + 3 × 19 + 20 + 22 = 125, so Description gets bodyWidth − 125.
    QList<ListColumn> columns{
        {QStringLiteral("Referência"), QStringLiteral("Referencia"), 26},
        {QStringLiteral("Descrição"), QStringLiteral("Descricao"), 0},
        {QStringLiteral("Sistema"), QStringLiteral("Sistema"), 19, ReportFormats::quantity, Qt::AlignRight},
        {QStringLiteral("Contado"), QStringLiteral("Contado"), 19, ReportFormats::quantity, Qt::AlignRight},
        {QStringLiteral("Diferença"), QStringLiteral("Diferenca"), 19, ReportFormats::quantity, Qt::AlignRight},
        {QStringLiteral("Custo médio"), QStringLiteral("Custo"), 20, ReportFormats::price(4), Qt::AlignRight},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), 22, ReportFormats::money, Qt::AlignRight}};
    double used = 0;
    for (const ListColumn &column : columns)
        used += column.width;
    columns[1].width = width - used;
    ListColumns::add(report, captionsTop, columns, fontSize);
    addPageFooter(report);

    MemoryRowSource rows({QStringLiteral("Referencia"), QStringLiteral("Descricao"), QStringLiteral("Sistema"),
                          QStringLiteral("Contado"), QStringLiteral("Diferenca"), QStringLiteral("Custo"),
                          QStringLiteral("Valor")});
    for (const Stocktake::Produto &p : produtos) {
        // A product not counted prints its count and difference blank.
        rows.addRow({p.referencia, p.descricao, p.sistema, p.contado ? QVariant(*p.contado) : QVariant(),
                     p.contado ? QVariant(p.diferenca()) : QVariant(), p.custo.toDouble(),
                     p.contado ? QVariant(p.valor().toDouble()) : QVariant()});
    }

    // Totals come from Stocktake::totais over the same products as the rows, so the summary
    // matches the listed lines.
    const Stocktake::Totais t = Stocktake::totais(produtos);
    ReportBand &summary = report.summary();
    // Three total lines of 4.5 below a rule at 0.5. Their tops are 1, 5.5 and 10, so the last ends
    // at 14.5, inside the band height of 15.5.
    summary.setHeight(3 * lineHeight + 2);
    summary.addLine(QStringLiteral("linTotais"), {0, 0.5}, {width, 0.5});
    const QList<std::pair<QString, Money>> lines{{QStringLiteral("Total das sobras:"), t.sobras},
                                                 {QStringLiteral("Total das faltas:"), t.faltas},
                                                 {QStringLiteral("Diferença líquida:"), t.liquido}};
    for (int i = 0; i < lines.size(); ++i) {
        const double top = 1 + i * lineHeight;
        // The caption runs from width − 72 to width − 24, and the value from width − 23 to width −
        // 1, leaving one unit between them.
        summary.addLabel(QStringLiteral("lblTotal%1").arg(i), lines[i].first, {width - 72, top, 48, lineHeight})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summary
            .addLabel(QStringLiteral("valTotal%1").arg(i), dinheiro(lines[i].second), {width - 23, top, 22, lineHeight})
            .setFontSize(fontSize)
            .setBold(true)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    header.apply(report);
    return report.run(rows);
}

ReportDocument StocktakeReport::historico(Database &db, const CompanyHeader &header)
{
    Stocktake stocktake(db, QString(), QString());
    ReportDefinition report;
    report.setDocumentName(QStringLiteral("Histórico de Inventários"));
    CompanyHeader::addTo(report, QStringLiteral("Histórico de Inventários"));
    const double width = report.bodyWidth();
    // The fixed widths sum to 152, and "Aberto por" (index 4) takes the rest of the body width.
    QList<ListColumn> columns{{QStringLiteral("Nº"), QStringLiteral("ID"), 12, {}, Qt::AlignRight},
                              {QStringLiteral("Empresa"), QStringLiteral("Empresa"), 16, {}, Qt::AlignRight},
                              {QStringLiteral("Momento"), QStringLiteral("Momento"), 28},
                              {QStringLiteral("Situação"), QStringLiteral("Situacao"), 20},
                              {QStringLiteral("Aberto por"), QStringLiteral("Usuario"), 0},
                              {QStringLiteral("Encerrado em"), QStringLiteral("Encerramento"), 28},
                              {QStringLiteral("Contados"), QStringLiteral("Contados"), 16, {}, Qt::AlignRight},
                              {QStringLiteral("Entrada"), QStringLiteral("Entrada"), 16, {}, Qt::AlignRight},
                              {QStringLiteral("Saída"), QStringLiteral("Saida"), 16, {}, Qt::AlignRight}};
    double used = 0;
    for (const ListColumn &column : columns)
        used += column.width;
    columns[4].width = width - used;
    // There is no info line here, so the captions start directly under the company block.
    ListColumns::add(report, CompanyHeader::height, columns, fontSize);
    addPageFooter(report);

    MemoryRowSource rows({QStringLiteral("ID"), QStringLiteral("Empresa"), QStringLiteral("Momento"),
                          QStringLiteral("Situacao"), QStringLiteral("Usuario"), QStringLiteral("Encerramento"),
                          QStringLiteral("Contados"), QStringLiteral("Entrada"), QStringLiteral("Saida")});
    for (const Stocktake::Contagem &c : stocktake.lista()) {
        // One query per listed count. COUNT(DISTINCT) makes a product with several item lines
        // count once.
        const int contados =
            db.scalar(
                  QStringLiteral("SELECT COUNT(DISTINCT Produto_ID) FROM InventariosItens WHERE Inventario_ID = :I"),
                  {{QStringLiteral("I"), c.id}})
                .toInt();
        rows.addRow({c.id, c.empresa, texto(c.momento), Stocktake::situacaoTexto(c.situacao), c.usuario,
                     texto(c.encerramento), contados, c.entrada, c.saida});
    }
    header.apply(report);
    return report.run(rows);
}

} // namespace armavelo::reports
