#include "SqlStatement.h"

namespace armavelo {

const QChar SqlStatement::likeEscape = QLatin1Char('\\');

SqlStatement &SqlStatement::line(const QString &fixed)
{
    m_lines << fixed;
    return *this;
}

QString SqlStatement::bind(const QVariant &value)
{
    const QString name = QStringLiteral("p%1").arg(m_params.size());
    m_params.insert(name, value);
    return QLatin1Char(':') + name;
}

SqlStatement &SqlStatement::compare(const QString &fixed, const QVariant &value)
{
    return line(fixed + bind(value));
}

SqlStatement &SqlStatement::like(const QString &fixed, const QString &text, Match match)
{
    return line(fixed + bind(likePattern(text, match)) + escapeClause());
}

QString SqlStatement::likePattern(const QString &text, Match match)
{
    QString pattern;
    pattern.reserve(text.size() + 4);
    if (match == Match::Anywhere)
        pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == likeEscape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += likeEscape;
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

QString SqlStatement::escapeClause()
{
    return QStringLiteral(" ESCAPE '") + likeEscape + QLatin1Char('\'');
}

} // namespace armavelo
