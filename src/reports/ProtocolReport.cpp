/*
 * Lays out the entry or exit protocol in code and fills it from one movement's values instead of a
 * query. run() builds a single detail band of caption/value lines and a signature line, makes one
 * in-memory row from the values, and adds that row once per copy so the band prints once per copy.
 * titulo() and legendaPessoa() choose the texts by movement type. copiasConfiguradas() reads the
 * copy count from the settings for callers to pass to run().
 */
#include "ProtocolReport.h"

#include "MemoryRowSource.h"
#include "ReportDefinition.h"
#include "app/Database.h"
#include "app/DisplayFormat.h"

namespace armavelo::reports {

const QString ProtocolReport::documentName = QStringLiteral("Protocolo de Saída");

namespace {

bool isExit(const QString &tipo)
{
    // Only exactly "S" is an exit; lower-case "s", an empty type and every other type take the
    // entry texts.
    return tipo == QLatin1String("S");
}

// Caption and value side by side; the caption ends where the value starts.
constexpr double captionWidth = 45.0;
// Captions are right-aligned within 0–45 mm and values start 2 mm later, at 47 mm, running to the
// band's right edge.
constexpr double valueLeft = captionWidth + 2.0;
constexpr double lineHeight = 5.0;

void addLine(ReportBand &block, double width, const QString &name, const QString &caption, const QString &field,
             double top, const QString &format = {}, double fontSize = 8)
{
    block.addLabel(QStringLiteral("lbl") + name, caption, {0, top, captionWidth, lineHeight})
        .setFontSize(fontSize)
        .setBold(true)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    block.addField(QStringLiteral("fld") + name, field, {valueLeft, top, width - valueLeft, lineHeight}, format)
        .setFontSize(fontSize);
}

} // namespace

QString ProtocolReport::titulo(const QString &tipo)
{
    return isExit(tipo) ? QStringLiteral("Protocolo de Saída") : QStringLiteral("Protocolo de Entrada");
}

QString ProtocolReport::legendaPessoa(const QString &tipo)
{
    return isExit(tipo) ? QStringLiteral("Cliente :") : QStringLiteral("Fornecedor :");
}

int ProtocolReport::copiasConfiguradas(const Database &db)
{
    const QVariant stored = db.scalar(QStringLiteral("SELECT QtdCopiasProtocoloSaida FROM Configuracoes"));
    bool ok = false;
    const int copias = stored.toInt(&ok);
    // A missing setting, text that is not a number, 0 or 3 all fall back to 1; only a stored 1 or
    // 2 is used as it stands.
    return ok && (copias == 1 || copias == 2) ? copias : 1;
}

ReportDocument ProtocolReport::run(const Dados &dados, int copias)
{
    ReportDefinition report;
    report.setDocumentName(documentName);
    // Portrait A4 with the default margins gives 210 − 2 × 6.35 = 197.3 mm.
    const double width = report.bodyWidth();

    // Each copy is one detail row, so the engine breaks the page after every second block.
    ReportBand &block = report.detail();
    // Two blocks take 2 × 138.4 = 276.8 mm of the 297 − 12.7 = 284.3 mm between the margins, so a
    // third block cannot fit.
    block.setHeight(blockHeight);
    block.addLabel(QStringLiteral("lblTitulo"), titulo(dados.tipo), {0, 8, width, 8})
        .setFontSize(14)
        .setBold(true)
        .setAlignment(Qt::AlignCenter);
    // Lines sit 7 mm apart (5 mm high plus a 2 mm gap) from 26 mm down. Total drops one extra mm,
    // to 69, to make room for its larger font.
    addLine(block, width, QStringLiteral("Data"), QStringLiteral("Data :"), QStringLiteral("Data"), 26,
            QStringLiteral("dd/MM/yyyy"));
    addLine(block, width, QStringLiteral("Pessoa"), legendaPessoa(dados.tipo), QStringLiteral("Pessoa"), 33);
    addLine(block, width, QStringLiteral("Requisicao"), QStringLiteral("Requisição :"), QStringLiteral("Documento"),
            40);
    addLine(block, width, QStringLiteral("Material"), QStringLiteral("Material :"), QStringLiteral("Material"), 47);
    addLine(block, width, QStringLiteral("Quantidade"), QStringLiteral("Quantidade :"), QStringLiteral("Quantidade"),
            54, QStringLiteral("0.00"));
    addLine(block, width, QStringLiteral("Valor"), QStringLiteral("Valor :"), QStringLiteral("Preco"), 61,
            QStringLiteral("0.00"));
    addLine(block, width, QStringLiteral("Total"), QStringLiteral("Total :"), QStringLiteral("Total"), 69,
            QStringLiteral("0.00"), 10);
    // The signature line is centred: (197.3 − 90) / 2 = 53.65 mm from the left, ending at 143.65
    // mm.
    const double signatureWidth = 90;
    const double signatureLeft = (width - signatureWidth) / 2;
    block.addLine(QStringLiteral("linAssinatura"), {signatureLeft, 110}, {signatureLeft + signatureWidth, 110});
    block.addLabel(QStringLiteral("lblAssinatura"), QStringLiteral("Assinatura"), {0, 111, width, lineHeight})
        .setFontSize(8)
        .setAlignment(Qt::AlignCenter);

    // Values pair with the column names of MemoryRowSource below by position, and the fields above
    // read them by those names, so all three lists must keep the same order. Total is computed
    // here; for example, quantity 2.5 and price 4 give 10.
    const QVariantList values{dados.data,
                              DisplayFormat::formatNumber(dados.pessoaId, QStringLiteral("0000")) +
                                  QStringLiteral(" - ") + dados.pessoaNome,
                              dados.documento,
                              dados.referencia + QStringLiteral(" - ") + dados.descricao,
                              dados.quantidade,
                              dados.preco,
                              dados.quantidade * dados.preco};
    MemoryRowSource rows({QStringLiteral("Data"), QStringLiteral("Pessoa"), QStringLiteral("Documento"),
                          QStringLiteral("Material"), QStringLiteral("Quantidade"), QStringLiteral("Preco"),
                          QStringLiteral("Total")});
    // qMax makes zero or a negative count still print one block. With 2, the two identical rows
    // share one page.
    for (int i = 0; i < qMax(1, copias); ++i)
        rows.addRow(values);
    return report.run(rows);
}

} // namespace armavelo::reports
