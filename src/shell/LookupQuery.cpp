#include "LookupQuery.h"

#include "app/SqlDialect.h"

namespace armavelo {

SqlStatement LookupQuery::statement(const LookupRequest &request, const QString &typed, const SqlDialect &dialect)
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT ") + request.campos);
    s.line(QStringLiteral("FROM ") + request.tabela);
    if (!typed.isEmpty()) {
        // The typed text is the pattern, its "%" and "_" wildcards included, with "%" after it
        // whatever the caller's operator.
        s.like(QStringLiteral("WHERE ") + request.campoPesquisa + QLatin1Char(' ') + request.tipo + QLatin1Char(' '),
               typed);
    }
    QStringList order;
    for (const QString &term : request.ordem.split(QLatin1Char(','), Qt::SkipEmptyParts))
        order << dialect.textOrder(term.trimmed());
    s.line(QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", ")));
    return s;
}

namespace {

// A lookup over a table of names: the key (shown under the name `label`) is returned, the first
// column is hidden, the rows are searched and ordered by name.
LookupRequest names(const QString &table, const QString &key, const QString &label, const QString &plural)
{
    LookupRequest r;
    r.caption = QStringLiteral("Pesquisa de ") + plural;
    r.titulo = label;
    r.campos = QStringLiteral("%1 AS %2, Nome").arg(key, label);
    r.tabela = QLatin1Char(' ') + table;
    r.ordem = QStringLiteral("Nome");
    r.campoRetorno = label;
    r.campoPesquisa = QStringLiteral("Nome");
    r.tipo = QStringLiteral("LIKE");
    return r;
}

} // namespace

LookupRequest LookupQuery::grupos()
{
    return names(QStringLiteral("Grupos"), QStringLiteral("Grupo_ID"), QStringLiteral("Grupo"),
                 QStringLiteral("Grupos"));
}

LookupRequest LookupQuery::setores()
{
    return names(QStringLiteral("Setores"), QStringLiteral("Setor_ID"), QStringLiteral("Setor"),
                 QStringLiteral("Setores"));
}

LookupRequest LookupQuery::cidades()
{
    LookupRequest r;
    r.caption = QStringLiteral("Pesquisa de Cidades");
    r.titulo = QStringLiteral("Município");
    // The municipality without a state (5583, "Não informado") keeps its name.
    r.campos = QStringLiteral("M.Municipio_ID, (M.Nome || COALESCE(' - ' || U.Sigla, '')) AS Nome");
    r.tabela = QStringLiteral(" Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID");
    r.ordem = QStringLiteral("M.Nome, U.Sigla");
    r.campoRetorno = QStringLiteral("Municipio_ID");
    r.campoPesquisa = QStringLiteral("M.Nome");
    r.tipo = QStringLiteral("LIKE");
    return r;
}

qint64 LookupQuery::key(const QString &result)
{
    bool ok = false;
    const qint64 value = result.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace armavelo
