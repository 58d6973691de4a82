/*
 * Prints the order sheet of one movement. run reads the header, party and lines with one query and
 * throws when no row comes back. It then builds the layout, relabels the party and document
 * captions for entries and sets a record that the header fields read by source name. Each line is
 * copied into an in-memory row source with its total before the company header is filled and the
 * report runs. The summary sums the quantities and, through a currency variable, the line totals.
 */
#include "OrderSheetReport.h"

#include "CompanyHeader.h"
#include "MemoryRowSource.h"
#include "ReportContext.h"
#include "ReportDefinition.h"
#include "app/Money.h"
#include "app/Session.h"

#include <QSqlQuery>

#include <stdexcept>

namespace armavelo::reports {

const QString OrderSheetReport::documentName = QStringLiteral("Impressão de Pedido");

namespace {

// Source name shared by the header fields made in addCaptioned and the record set in run; the two
// must match for the header to show the movement.
const QString movementSource = QStringLiteral("movimento");
const QString moneyFormat = QStringLiteral("###,###,###,###0.00");
constexpr double headerFont = 9;
constexpr double rowFont = 8;
constexpr double rowHeight = 5;

// Header, party and lines of the movement in one statement; a movement without lines gives one
// row whose line columns are empty.
const QString movementSql =
    QStringLiteral("SELECT M.Data, M.Hora, M.Documento, P.Nome, IM.Produto_ID, IM.Quantidade, IM.Preco,\n"
                   "PR.Referencia, PR.Descricao, M.Tipo\n"
                   "FROM Movimentacoes M\n"
                   "LEFT JOIN Pessoas P ON P.Pessoa_ID = M.Pessoa_ID\n"
                   "LEFT JOIN ItensMovimentacoes IM ON IM.Movimentacao_ID = M.Movimentacao_ID\n"
                   "LEFT JOIN Produtos PR ON PR.Produto_ID = IM.Produto_ID\n"
                   "WHERE M.Movimentacao_ID = :Mov\n"
                   "ORDER BY IM.Produto_ID");

// One column of the line grid: caption, row field, width in millimetres, display format (empty for
// plain text) and the alignment used by both caption and value.
struct Column
{
    QString caption;
    QString field;
    double width;
    QString format;
    Qt::Alignment alignment;
};

// A bold 9 pt caption followed by its value from the movement's record.
double addCaptioned(ReportBand &band, const QString &name, const QString &caption, double captionWidth,
                    const QString &field, double left, double top, double valueWidth, const QString &format = {})
{
    // Items are named lbl and fld plus name, which is how run later finds lblCliente and
    // lblRequisicao to relabel them.
    band.addLabel(QStringLiteral("lbl") + name, caption, {left, top, captionWidth, rowHeight})
        .setFontSize(headerFont)
        .setBold(true);
    band.addField(QStringLiteral("fld") + name, field, {left + captionWidth + 1, top, valueWidth - 1, rowHeight},
                  format)
        .setSource(movementSource)
        .setFontSize(headerFont);
    // Returns the value's right edge so captions chain along a line: Data at 0 with 11 + 24 ends
    // at 35, where Hora starts and ends at 61. The value starts 1 mm after the caption and is 1 mm
    // narrower, so it still ends there.
    return left + captionWidth + valueWidth;
}

void defineLayout(ReportDefinition &report)
{
    const double width = report.bodyWidth();
    CompanyHeader::addTo(report, QString());
    // The sheet has no title; address and e-mail are larger and centred beside the logo.
    report.item(QStringLiteral("lblTitulo"))->setVisible(false);
    for (const char *name : {"lblFantasia", "lblEndereco", "lblEmail"})
        report.item(QString::fromLatin1(name))->setAlignment(Qt::AlignCenter);
    report.item(QStringLiteral("lblEndereco"))->setFontSize(10);
    report.item(QStringLiteral("lblEmail"))->setFontSize(10).setTop(13.5);

    ReportBand &header = report.pageHeader();
    header.addLine(QStringLiteral("linEmpresa"), {0, 22}, {width, 22});
    double left = addCaptioned(header, QStringLiteral("Data"), QStringLiteral("Data :"), 11, QStringLiteral("Data"), 0,
                               23.5, 24, QStringLiteral("dd/MM/yyyy"));
    addCaptioned(header, QStringLiteral("Hora"), QStringLiteral("Hora :"), 11, QStringLiteral("Hora"), left, 23.5, 15,
                 QStringLiteral("hh:mm"));
    // The requisition block is 15 + 45 = 60 mm wide and starts 60 mm from the right, so it ends on
    // the right margin, as the client value does at full width.
    addCaptioned(header, QStringLiteral("Requisicao"), QStringLiteral("Requis.:"), 15, QStringLiteral("Documento"),
                 width - 60, 23.5, 45);
    addCaptioned(header, QStringLiteral("Cliente"), QStringLiteral("Cliente : "), 16, QStringLiteral("Nome"), 0, 29,
                 width - 16);
    header.addLine(QStringLiteral("linMovimento"), {0, 35}, {width, 35});

    // Widths add up to the body width: 35 + (width - 105) + 20 + 25 + 25 = width.
    const QList<Column> columns{
        {QStringLiteral("Referência"), QStringLiteral("Referencia"), 35, {}, Qt::AlignLeft},
        {QStringLiteral("Descrição"), QStringLiteral("Descricao"), width - 105, {}, Qt::AlignLeft},
        {QStringLiteral("Qtde"), QStringLiteral("Quantidade"), 20, QStringLiteral("0.00"), Qt::AlignHCenter},
        {QStringLiteral("Preço"), QStringLiteral("Preco"), 25, moneyFormat, Qt::AlignRight},
        {QStringLiteral("TOTAL"), QStringLiteral("Total"), 25, moneyFormat, Qt::AlignRight}};
    const double headingTop = 36;
    // The header ends 1 mm below the 5 mm caption row starting at 36 mm, leaving room for the rule
    // at 41.5 mm.
    header.setHeight(headingTop + rowHeight + 1);
    ReportBand &detail = report.detail();
    detail.setHeight(rowHeight);
    left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        // Caption and value share one cell inset 1 mm inside the column, clear of the vertical
        // rules; the caption is that cell moved down to the heading row.
        const QRectF cell{left + 1, 0, c.width - 2, rowHeight};
        header.addLabel(QStringLiteral("cap%1").arg(i), c.caption, cell.translated(0, headingTop))
            .setFontSize(rowFont)
            .setBold(true)
            .setAlignment(c.alignment | Qt::AlignVCenter);
        detail.addField(QStringLiteral("fld") + c.field, c.field, cell, c.format)
            .setFontSize(rowFont)
            .setAlignment(c.alignment | Qt::AlignVCenter);
        // The rows are framed by vertical rules between and around the columns.
        detail.addLine(QStringLiteral("linColuna%1").arg(i), {left, 0}, {left, rowHeight});
        left += c.width;
    }
    // The loop draws only each column's left rule; this closing rule on the right edge gives five
    // columns six lines.
    detail.addLine(QStringLiteral("linColuna%1").arg(columns.size()), {width, 0}, {width, rowHeight});
    header.addLine(QStringLiteral("linColunas"), {0, headingTop + rowHeight + 0.5},
                   {width, headingTop + rowHeight + 0.5});

    // The sum of the totals is kept as money, as each line's total is.
    report.addVariable(QStringLiteral("vTotal"), VariableType::Currency)
        .setCalculation([](ReportVariable &total, const ReportContext &context) {
            total.add(context.value(QStringLiteral("Total")).toDouble());
        });
    ReportBand &summary = report.summary();
    summary.setHeight(rowHeight + 2);
    summary.addLine(QStringLiteral("linTotais"), {0, 0}, {width, 0});
    // width - 70 is where Qtde begins (35 + width - 105), so the quantity sum sits under the
    // quantities with its label in the 30 mm to the left. The money total lines up with the Total
    // column at width - 25.
    const double quantityLeft = width - 70;
    summary
        .addLabel(QStringLiteral("lblTotalItens"), QStringLiteral("Total Itens:"),
                  {quantityLeft - 30, 1, 29, rowHeight})
        .setFontSize(rowFont)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary
        .addSum(QStringLiteral("sumQuantidade"), QStringLiteral("Quantidade"), {quantityLeft + 1, 1, 18, rowHeight},
                QStringLiteral("0.00"))
        .setFontSize(rowFont)
        .setAlignment(Qt::AlignCenter);
    summary.addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total :"), {width - 50 + 1, 1, 23, rowHeight})
        .setFontSize(rowFont)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary
        .addVariable(QStringLiteral("varTotal"), QStringLiteral("vTotal"), {width - 25 + 1, 1, 23, rowHeight},
                     moneyFormat)
        .setFontSize(rowFont)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

ReportDocument OrderSheetReport::run(Session &dados, int movimento, const QVariant &empresa)
{
    // Columns are read by position below: 0 to 3 feed the header record, 4 to 8 the line and 9 the
    // movement type.
    QSqlQuery q = dados.Conexao.exec(movementSql, {{QStringLiteral("Mov"), movimento}});
    // The first row is fetched here to test that the movement exists, which is why the loop below
    // is a do-while starting on it.
    if (!q.next())
        throw DatabaseError(QStringLiteral("A movimentação %1 não existe.").arg(movimento));

    ReportDefinition report;
    report.setDocumentName(documentName);
    defineLayout(report);
    // An entry comes from a supplier with its invoice; the other types go to or come from a client.
    if (q.value(9).toString() == QLatin1String("E")) {
        report.item(QStringLiteral("lblCliente"))->setText(QStringLiteral("Fornecedor : "));
        report.item(QStringLiteral("lblRequisicao"))->setText(QStringLiteral("NF:"));
    }
    // The joined rows all carry the same movement columns, so the first row's values serve for the
    // whole header.
    report.setRecord(movementSource, {{QStringLiteral("Data"), q.value(0)},
                                      {QStringLiteral("Hora"), q.value(1)},
                                      {QStringLiteral("Documento"), q.value(2)},
                                      {QStringLiteral("Nome"), q.value(3)}});
    MemoryRowSource rows({QStringLiteral("Referencia"), QStringLiteral("Descricao"), QStringLiteral("Quantidade"),
                          QStringLiteral("Preco"), QStringLiteral("Total")});
    do {
        // A movement without lines gives one row with a null Produto_ID; continue still reaches
        // q.next(), which ends the loop with no rows added.
        if (q.value(4).isNull())
            continue; // the movement has no lines
        const double quantidade = q.value(5).toDouble();
        const double price = q.value(6).isNull() ? 0.0 : q.value(6).toDouble();
        // This double product remains only when Money::fromDouble throws std::range_error;
        // otherwise the total is recomputed as Money, e.g. price 2.5 times quantity 3 gives 7.5.
        double total = price * quantidade;
        // Exact money where it fits; a stored value beyond it still prints, as the engine's double.
        try {
            const Money preco = Money::fromDouble(price);
            total = preco.multiplied(quantidade).toDouble();
        } catch (const std::range_error &) {
        }
        rows.addRow({q.value(7), q.value(8), quantidade, price, total});
    } while (q.next());
    CompanyHeader::apply(report, CompanyHeader::prepara(dados, empresa));
    return report.run(rows);
}

} // namespace armavelo::reports
