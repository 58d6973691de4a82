#include "LookupQuery.h"

namespace armavelo {

SqlStatement LookupQuery::statement(const LookupRequest &request, const QString &typed)
{
    SqlStatement s;
    s.line(QStringLiteral("SELECT ") + request.campos);
    s.line(QStringLiteral("FROM ") + request.tabela);
    if (!typed.isEmpty()) {
        const QString fixed =
            QStringLiteral("WHERE ") + request.campoPesquisa + QLatin1Char(' ') + request.tipo + QLatin1Char(' ');
        // Only LIKE knows ESCAPE; any other operator compares with the text and its "%" as they are.
        if (request.tipo.trimmed().compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0)
            s.like(fixed, typed);
        else
            s.compare(fixed, typed + QLatin1Char('%'));
    }
    s.line(QStringLiteral("ORDER BY ") + request.ordem);
    return s;
}

qint64 LookupQuery::key(const QString &result)
{
    bool ok = false;
    const qint64 value = result.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace armavelo
