#pragma once

#include <QMap>
#include <QNetworkProxy>
#include <QString>

namespace armavelo {

class ConfigFile;
class Database;

// The small routines the windows share. None keeps state between calls.
class Rotinas
{
public:
    // Largest stored key plus one (1 for an empty table). Table and column come from the program,
    // never from input; anything that is not a plain identifier is refused.
    static int ProximoCodigo(const Database &db, const QString &table, const QString &column);
    static int QuantidadeEmpresas(const Database &db);
    // The companies with their address and e-mail composed as printouts show them (no ORDER BY).
    static QString sqlEmpresas();

    static bool ValidaCPF(const QString &digits);
    // 14 characters: 12 digits or upper-case letters (the alphanumeric CNPJ) and 2 check digits.
    static bool ValidaCNPJ(const QString &cnpj);
    static QString SoNumeros(const QString &text);
    static QString SoNumerosOuZero(const QString &text);
    // The digits and the unaccented letters of a text, in order, the letters in upper case (what
    // is kept of a typed CNPJ, which may hold letters).
    static QString SoNumerosELetras(const QString &text);

    // Scrambles (and, applied again, unscrambles) the proxy credentials kept in the configuration
    // file; single-byte text, at most 255 characters.
    static QString Embaralha(const QString &text);
    // "0." followed by `casasDecimais` zeros.
    static QString MascaraDecimais(int casasDecimais);
    // Fixed-width field: kind "A" pads text on the right, kind "N" pads digits on the left with "0".
    static QString FormataCampo(const QString &text, const QString &kind, int width);

    // Checks `source` and writes a compacted copy to `destination`, which is checked too.
    static bool CompactaBanco(const QString &source, const QString &destination, QString *error = nullptr);

    // The proxy described by the configuration file (no proxy when Servidor is empty).
    static QNetworkProxy LeProxy(const ConfigFile &config);

    // Hands a message to the user's mail program (`command`, xdg-email by default): keys "to",
    // "subject", "body", "attachment0", "attachment1"... (attachments stop at the first gap).
    // Shows "Erro enquanto tentava enviar o e-mail" when the mail program cannot be started.
    static bool EnviaEmail(const QMap<QString, QString> &list, const QString &command = QStringLiteral("xdg-email"));
    static QStringList mailArguments(const QMap<QString, QString> &list);
};

} // namespace armavelo
