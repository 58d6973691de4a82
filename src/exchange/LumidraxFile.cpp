/*
 * Builds the fixed-width Lumidrax inventory file: a header record from the first row's company,
 * one detail record per row and a trailer with the detail count. Each record is padded to
 * recordLength, closed by an asterisk and ended with CR LF in the code page. grava() runs recusa()
 * first, so a file is written only when the CNPJ, the row count and every value fit, and it writes
 * through ReplacementFile. The other public helpers propose a period date, a file name and a stock
 * text.
 */
#include "LumidraxFile.h"

#include "app/AnsiCodec.h"
#include "app/ReplacementFile.h"
#include "app/Rotinas.h"

namespace armavelo {

namespace {

constexpr int numericWidth = 12;
// Value x 10000 must fit 12 digits.
constexpr qint64 numericLimit = 1000000000000LL;

// `text` as the code page holds it, one character per byte: what it lacks becomes "?", control
// characters (line ends among them) a blank.
QString codePageText(const QString &text)
{
    QString out = AnsiCodec::decode(AnsiCodec::encode(text));
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return out;
}

QString alpha(const QString &text, int width)
{
    return Rotinas::FormataCampo(codePageText(text), QStringLiteral("A"), width);
}

// Formatted with four decimals and stripped of all but its digits: the value x 10000, unsigned.
QString numeric(Money value)
{
    return Rotinas::FormataCampo(value.toString(4), QStringLiteral("N"), numericWidth);
}

// The company's CNPJ as typed, letters of an alphanumeric one included, without punctuation.
QString cnpj(const InventoryRow &company)
{
    return Rotinas::SoNumerosELetras(company.cnpj);
}

bool fits(Money value)
{
    return value.units() < numericLimit && value.units() > -numericLimit;
}

QString record(const QString &body)
{
    // The body is padded to one less than recordLength so the asterisk lands in the last column.
    return body.leftJustified(LumidraxFile::recordLength - 1, QLatin1Char(' ')) + QLatin1Char('*');
}

QString productName(const InventoryRow &row)
{
    // trimmed() only drops outer blanks: an empty reference with description "Pneu" gives "-
    // Pneu".
    return QStringLiteral("%1 - %2").arg(row.referencia, row.descricao).trimmed();
}

} // namespace

QDate LumidraxFile::dataProposta(const QDate &today)
{
    // Twenty days back picks the year: up to 20 January the proposal is 31 December of the year
    // before, from 21 January on 31 December of the current year.
    return QDate(today.addDays(-20).year(), 12, 31);
}

QString LumidraxFile::nomeProposto(const QString &empresa, const QDate &per)
{
    QString name = QStringLiteral("Lumidrax ") + empresa + QStringLiteral(" - Estoque em ") +
                   per.toString(QStringLiteral("dd/MM/yyyy"));
    // Slashes of the date, and any in the company name, become hyphens.
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString LumidraxFile::textoEstoque(const Money &estoque)
{
    QString text = estoque.toString(4, QLatin1Char(','));
    // Trailing zeros are dropped while more than two decimals remain: "12,5000" becomes "12,50",
    // "3,1250" becomes "3,125".
    while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char(',')) > 3)
        text.chop(1);
    return text;
}

QList<InventoryRow> LumidraxFile::negativos(const QList<InventoryRow> &rows)
{
    QList<InventoryRow> out;
    for (const InventoryRow &row : rows) {
        // Only stocks below a default Money are listed; a zero stock is not.
        if (row.estoque < Money())
            out.append(row);
    }
    return out;
}

QString LumidraxFile::recusa(const QList<InventoryRow> &rows)
{
    // No rows gives no refusal here; grava() reports that case with its own text.
    if (rows.isEmpty())
        return {};
    const InventoryRow &company = rows.first();
    // The company's data is read from the first row, the same row header() uses.
    if (cnpj(company).size() != 14)
        return QStringLiteral(
                   "O CNPJ da empresa %1 não tem 14 dígitos ou letras (\"%2\"): o Lumidrax não leria o arquivo. "
                   "Corrija o cadastro da empresa. Nenhum arquivo foi gravado.")
            .arg(company.razaoSocial, company.cnpj);
    if (const QString refused = recusaQuantidade(rows.size()); !refused.isEmpty())
        return refused;
    for (const InventoryRow &row : rows) {
        // Stock is checked before the unit value, and the message names whichever failed first and
        // shows it with four decimals.
        const bool stockFits = fits(row.estoque);
        if (!stockFits || !fits(row.valor))
            return QStringLiteral("O %1 do produto %2 (%3) não cabe no arquivo do Lumidrax, que comporta valores "
                                  "abaixo de 100.000.000. Nenhum arquivo foi gravado.")
                .arg(stockFits ? QStringLiteral("valor unitário") : QStringLiteral("estoque"), productName(row),
                     (stockFits ? row.valor : row.estoque).toString(4, QLatin1Char(',')));
    }
    return {};
}

QString LumidraxFile::recusaQuantidade(qsizetype details)
{
    // Exactly maxDetails products are still accepted.
    if (details <= maxDetails)
        return {};
    return QStringLiteral("A empresa tem %1 produtos a exportar; o arquivo do Lumidrax comporta no máximo %2. "
                          "Nenhum arquivo foi gravado.")
        .arg(details)
        .arg(maxDetails);
}

QString LumidraxFile::header(const InventoryRow &company, const QDate &per, const QDateTime &generated)
{
    // Record type 00, then the CNPJ (14 characters once recusa() passed), the company name in 40
    // characters, the period as month and year and the generation date and time.
    return record(QStringLiteral("00") + QStringLiteral("1") + cnpj(company) + alpha(company.razaoSocial, 40) +
                  per.toString(QStringLiteral("MMyyyy")) + generated.date().toString(QStringLiteral("ddMMyyyy")) +
                  generated.time().toString(QStringLiteral("hhmmss")) + QStringLiteral("0160"));
}

QString LumidraxFile::detail(const InventoryRow &row, const QDate &per)
{
    // Fixed widths: reference 12, description 50, unit 5, then stock and unit value in
    // numericWidth digits each.
    return record(QStringLiteral("60") + per.toString(QStringLiteral("ddMMyyyy")) + alpha(row.referencia, 12) +
                  alpha(row.descricao, 50) + alpha(row.unidade, 5) + numeric(row.estoque) + numeric(row.valor));
}

QString LumidraxFile::trailer(int details)
{
    const QString none = QStringLiteral("000000");
    // Five zeroed six-digit counts come before the detail count, which is zero-padded to six
    // digits.
    return record(QStringLiteral("90") + none + none + none + none + none +
                  QString::number(details).rightJustified(6, QLatin1Char('0')));
}

QByteArray LumidraxFile::conteudo(const QList<InventoryRow> &rows, const QDate &per, const QDateTime &generated)
{
    QByteArray out;
    const QByteArray end = QByteArrayLiteral("\r\n");
    if (rows.isEmpty())
        return out;
    // Room for the header, every detail and the trailer, each with its CR LF.
    out.reserve(qsizetype(rows.size() + 2) * (recordLength + 2));
    out += AnsiCodec::encode(header(rows.first(), per, generated)) + end;
    for (const InventoryRow &row : rows)
        out += AnsiCodec::encode(detail(row, per)) + end;
    out += AnsiCodec::encode(trailer(int(rows.size()))) + end;
    return out;
}

bool LumidraxFile::grava(const QList<InventoryRow> &rows, const QDate &per, const QString &path,
                         const QDateTime &generated)
{
    m_error = recusa(rows);
    if (!m_error.isEmpty())
        return false;
    // recusa() returns nothing for no rows, so this check is what refuses an empty list.
    if (rows.isEmpty()) {
        m_error = QStringLiteral("Não existem lançamentos da empresa selecionada no período informado!");
        return false;
    }
    const QByteArray bytes = conteudo(rows, per, generated);
    ReplacementFile file(path);
    // A short write or a failed open or commit reports ReplacementFile's own error text.
    if (!file.open() || file.device().write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

} // namespace armavelo
