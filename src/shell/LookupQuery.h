#pragma once

#include "app/SqlStatement.h"

#include <QString>

namespace armavelo {

class SqlDialect;

// What a caller of the lookup dialog describes. Every text but the typed one comes from the
// program's own callers, never from input.
struct LookupRequest
{
    QString caption;       // window caption
    QString titulo;        // label above the edit
    QString campos;        // select list
    QString tabela;        // what follows FROM
    QString ordem;         // ORDER BY list
    QString campoRetorno;  // column whose value is returned
    QString campoPesquisa; // column compared with the typed text
    QString tipo;          // comparison operator, "LIKE"
    int largura = 430;
    int altura = 253;
    bool visivel = false; // whether the first column is shown
};

// The statement of the lookup dialog for the text typed so far.
class LookupQuery
{
public:
    // The full list for an empty text; otherwise the rows whose search column matches it followed
    // by "%" (starts with it, unless the user typed wildcards), the text bound as a parameter.
    // Names are ordered as `dialect` orders text for people (accents among their letters).
    static SqlStatement statement(const LookupRequest &request, const QString &typed, const SqlDialect &dialect);
    // The result that means "cancelled".
    static QString cancelled() { return QStringLiteral("0"); }
    // A result read as a key: 0 for "cancelled" and for an empty result (confirmed on an empty list).
    static qint64 key(const QString &result);

    // The program's callers: the groups and sectors registers and the city field of the clients
    // and suppliers register.
    static LookupRequest grupos();
    static LookupRequest setores();
    static LookupRequest cidades();
};

} // namespace armavelo
