/*
 * Turns what a counter scans or types into a code and a quantity. quantidade checks a single
 * count. leitura splits a scan at its first star, and arquivo splits each file line at its first
 * semicolon. Both reuse quantidade and the same refusal texts. A quantity refusal takes precedence
 * over a missing code.
 */
#include "StocktakeInput.h"

#include "app/DecimalText.h"
#include "app/ValueRange.h"

#include <QLocale>
#include <QRegularExpression>

namespace armavelo {

namespace {

QString recusaQuantidade(const QString &text)
{
    return QStringLiteral("Quantidade inválida: \"%1\" (informe um número maior ou igual a zero).").arg(text);
}

} // namespace

std::optional<double> StocktakeInput::quantidade(const QString &text)
{
    const QString typed = text.trimmed();
    // Signs and a trailing percent are refused before parsing, so "+5" or "-0" never reach
    // DecimalText as a count.
    if (typed.startsWith(QLatin1Char('-')) || typed.startsWith(QLatin1Char('+')) || typed.endsWith(QLatin1Char('%')))
        return std::nullopt;
    const auto number = DecimalText::parse(typed, QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!number)
        return std::nullopt;
    const double value = number->toDouble();
    // Negative values and any value ValueRange::confereQuantidade reports are refused alike.
    if (value < 0 || ValueRange::confereQuantidade(value))
        return std::nullopt;
    return value;
}

StocktakeInput::Leitura StocktakeInput::leitura(const QString &text)
{
    Leitura read;
    const QString typed = text.trimmed();
    const qsizetype star = typed.indexOf(QLatin1Char('*'));
    // Only the first star splits: "5*789" gives quantity 5 and code "789". Without a star, the
    // quantity stays at its default of 1, and "5*" is refused for its empty code.
    read.codigo = (star < 0 ? typed : typed.mid(star + 1)).trimmed();
    if (star >= 0) {
        const QString amount = typed.left(star);
        if (const auto value = quantidade(amount))
            read.quantidade = *value;
        else
            read.recusa = recusaQuantidade(amount.trimmed());
    }
    if (read.ok() && read.codigo.isEmpty())
        read.recusa = QStringLiteral("Informe o código do produto.");
    return read;
}

QList<StocktakeInput::LinhaArquivo> StocktakeInput::arquivo(const QString &text)
{
    QList<LinhaArquivo> lines;
    // CRLF is tried first so it counts as one break; otherwise each CRLF would yield an extra
    // empty element and shift the line numbers shown in refusals.
    const QStringList raw = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString line = raw[i].trimmed();
        // A byte-order mark left by decoding survives trimmed(), so it is stripped, and only from
        // the first line.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty())
            continue;
        LinhaArquivo entry;
        // Numbers also count the skipped blank lines, so "Linha N" matches the line in the file.
        entry.numero = int(i + 1);
        const qsizetype separator = line.indexOf(QLatin1Char(';'));
        entry.leitura.codigo = (separator < 0 ? line : line.left(separator)).trimmed();
        if (separator >= 0) {
            const QString amount = line.mid(separator + 1).trimmed();
            if (const auto value = quantidade(amount))
                entry.leitura.quantidade = *value;
            else
                entry.leitura.recusa = recusaQuantidade(amount);
        }
        if (entry.leitura.ok() && entry.leitura.codigo.isEmpty())
            entry.leitura.recusa = QStringLiteral("Informe o código do produto.");
        lines.append(entry);
    }
    return lines;
}

} // namespace armavelo
