/*
 * Shared helper routines that keep no state between calls. ProximoCodigo checks both names, takes
 * the numbering lock, then reads the largest key. CPF and CNPJ validation share one modulo-11
 * check-digit routine. Text filters feed validation and fixed-width fields, and configuration
 * values are scrambled by XOR. Compaction writes a copy through the engine's dialect and then
 * checks that copy. EnviaEmail builds an argument list with mailArguments and starts the mail
 * program without waiting for it.
 */
#include "Rotinas.h"

#include "ConfigFile.h"
#include "Database.h"
#include "DialogService.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace armavelo {

namespace {

const QRegularExpression &identifier()
{
    // Anchored at both ends, so the whole name must be an identifier; spaces, quotes and dots are
    // refused, since the names are placed into SQL text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// Check digit of the Brazilian taxpayer numbers: 11 minus the weighted sum modulo 11, 0 for 10 or 11.
// Each character weighs its code minus 48, so a digit counts as itself and a letter of the
// alphanumeric CNPJ as 17 (A) to 42 (Z).
int checkDigit(const QString &chars, const QList<int> &weights)
{
    // Callers check the length first, because the loop reads one character per weight.
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += (chars.at(i).unicode() - '0') * weights.at(i);
    // Example: a sum of 27 gives 27 % 11 = 5 and a digit of 6; a sum of 100 gives 11 - 1 = 10,
    // which becomes 0.
    const int d = 11 - sum % 11;
    return d >= 10 ? 0 : d;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &text, int length)
{
    return text.size() == length && std::all_of(text.cbegin(), text.cend(), isDigit);
}

// The CNPJ's 12 leading characters may be digits or upper-case letters; its check digits are digits.
bool cnpjShape(const QString &text)
{
    // The two check digits are always digits, even in an alphanumeric CNPJ.
    if (text.size() != 14 || !isDigit(text.at(12)) || !isDigit(text.at(13)))
        return false;
    return std::all_of(text.cbegin(), text.cbegin() + 12,
                       [](QChar c) { return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); });
}

} // namespace

int Rotinas::ProximoCodigo(const Database &db, const QString &table, const QString &column)
{
    // Validation comes before the lock and the query, so a bad name never reaches the database.
    if (!identifier().match(table).hasMatch() || !identifier().match(column).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de tabela ou coluna inválido."));
    // Inside a writing transaction no other workstation draws from the table until it ends.
    db.lockForNumbering(table);
    // COALESCE turns the NULL maximum of an empty table into 0, so the first key is 1.
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS Cod FROM %2").arg(column, table)).toInt();
}

QString Rotinas::sqlEmpresas()
{
    // Each optional part carries its own separator and drops out when NULL; a NULL Endereco drops
    // number and complement too.
    return QStringLiteral(
        "SELECT E.RazaoSocial AS \"RazaoSocial\", E.Fantasia AS \"Fantasia\", E.Empresa_ID AS \"Empresa_ID\",\n"
        "(COALESCE(E.Endereco || COALESCE(', ' || CAST(E.Nro AS VARCHAR(11)), '') || COALESCE(' - ' || E.Complemento, "
        "''), "
        "'') || COALESCE(' - ' || E.Bairro, '') || COALESCE(' - ' || E.Municipio, '') || COALESCE('/' || U.Sigla, '') "
        "|| "
        "COALESCE(' CEP: ' || E.CEP, '')) AS \"EnderecoCompleto\",\n"
        "COALESCE('e-mail: ' || E.email, '') AS \"emailCompleto\", E.Logotipo AS \"Logotipo\", "
        "E.ImpLogotipo AS \"ImpLogotipo\", E.ImpFantasia AS \"ImpFantasia\", E.ImpEndereco AS \"ImpEndereco\", "
        "E.ImpEmail AS \"ImpEmail\"\n"
        "FROM Empresa E LEFT JOIN UFs U ON E.UF_ID = U.UF_ID");
}

int Rotinas::QuantidadeEmpresas(const Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(Empresa_ID) FROM Empresa")).toInt();
}

bool Rotinas::ValidaCPF(const QString &t)
{
    // Punctuation is not accepted here; callers strip it first, for example with SoNumeros.
    if (!allDigits(t, 11))
        return false;
    const int d1 = checkDigit(t, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    // The second digit covers the first nine digits plus the computed first one, with weights 11
    // down to 2.
    const int d2 = checkDigit(t.left(9) + QString::number(d1), {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    // Both digits are compared as a two-character string against the last two characters.
    return QString::number(d1) + QString::number(d2) == t.right(2);
}

bool Rotinas::ValidaCNPJ(const QString &t)
{
    if (!cnpjShape(t))
        return false;
    // Letters weigh their code minus 48 in checkDigit; the second digit uses one more leading
    // weight over 12 characters plus d1.
    const int d1 = checkDigit(t, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = checkDigit(t.left(12) + QString::number(d1), {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return QString::number(d1) + QString::number(d2) == t.right(2);
}

QString Rotinas::SoNumeros(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (isDigit(c))
            digits += c;
    }
    return digits;
}

QString Rotinas::SoNumerosELetras(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        // Lower-case letters are kept in upper case; every other character, accented ones
        // included, is dropped.
        if (isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            kept += c;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            kept += c.toUpper();
    }
    return kept;
}

QString Rotinas::SoNumerosOuZero(const QString &text)
{
    const QString digits = SoNumeros(text);
    // An input with no digits gives "0" instead of an empty string.
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString Rotinas::Embaralha(const QString &text)
{
    // Both values keep printable ASCII away from control characters, so a scrambled value stays
    // on one line of the configuration file.
    constexpr unsigned char odd = 0xA7;
    constexpr unsigned char even = 0xB3;
    // Only the first 255 characters are scrambled.
    QByteArray bytes = text.left(255).toLatin1();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ (i % 2 == 0 ? odd : even));
    return QString::fromLatin1(bytes);
}

QString Rotinas::MascaraDecimais(int casasDecimais)
{
    // A negative count is treated as zero: 2 gives "0.00", -1 gives "0.".
    return QStringLiteral("0.") + QString(qMax(0, casasDecimais), QLatin1Char('0'));
}

QString Rotinas::FormataCampo(const QString &text, const QString &kind, int width)
{
    if (kind == QLatin1String("A"))
        return text.left(width).leftJustified(width, QLatin1Char(' '));
    // The leading digits are kept: "12-3" with width 5 gives "00123". Any kind other than "A" or
    // "N" gives an empty string.
    if (kind == QLatin1String("N"))
        return SoNumeros(text).left(width).rightJustified(width, QLatin1Char('0'));
    return QString();
}

bool Rotinas::CompactaBanco(const QString &source, const QString &destination, QString *error)
{
    // A failed removal, such as when there is no file yet, is ignored.
    QFile::remove(destination);
    {
        Database db;
        if (!db.open(source, error))
            return false;
        QSqlDatabase connection = db.connection();
        if (!db.dialect().compactCopy(connection, destination, error))
            return false;
    }
    Database copy;
    if (!copy.open(destination, error))
        return false;
    QSqlDatabase connection = copy.connection();
    if (!copy.dialect().integrityCheck(connection, error)) {
        // The copy is closed before it is removed, so a copy that fails the check is not left
        // behind.
        copy.close();
        QFile::remove(destination);
        return false;
    }
    return true;
}

QNetworkProxy Rotinas::LeProxy(const ConfigFile &config)
{
    const QString server = config.proxyServidor();
    if (server.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    bool ok = false;
    const int port = config.proxyPorta().trimmed().toInt(&ok);
    // A port that is not a number counts as no port rather than stopping the start-up.
    return QNetworkProxy(QNetworkProxy::HttpProxy, server, quint16(ok && port > 0 && port < 65536 ? port : 0),
                         config.proxyUsuario(), config.proxySenha());
}

QStringList Rotinas::mailArguments(const QMap<QString, QString> &list)
{
    QStringList args;
    if (!list.value(QStringLiteral("subject")).isEmpty())
        args << QStringLiteral("--subject") << list.value(QStringLiteral("subject"));
    if (!list.value(QStringLiteral("body")).isEmpty())
        args << QStringLiteral("--body") << list.value(QStringLiteral("body"));
    // The loop stops at the first missing key: with attachment0 and attachment2, only attachment0
    // is sent.
    for (int i = 0;; ++i) {
        const QString attachment = list.value(QStringLiteral("attachment%1").arg(i));
        if (attachment.isEmpty())
            break;
        args << QStringLiteral("--attach") << attachment;
    }
    const QString to = list.value(QStringLiteral("to"));
    // A recipient that looks like an option would change what the mail command does.
    if (!to.isEmpty() && !to.startsWith(QLatin1Char('-')))
        args << to;
    return args;
}

bool Rotinas::EnviaEmail(const QMap<QString, QString> &list, const QString &command)
{
    // startDetached does not wait, so true only means the program started, not that the mail was
    // sent.
    if (QProcess::startDetached(command, mailArguments(list)))
        return true;
    DialogService::instance().error(QStringLiteral("Erro"), QStringLiteral("Erro enquanto tentava enviar o e-mail"));
    return false;
}

} // namespace armavelo
