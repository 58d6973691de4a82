/*
 * Builds a statement line by line and binds each value as the next named parameter, so values
 * never enter the SQL text.
 */
#include "SqlStatement.h"

namespace armavelo {

SqlStatement &SqlStatement::line(const QString &fixed)
{
    m_lines << fixed;
    return *this;
}

QString SqlStatement::bind(const QVariant &value)
{
    // Each name comes from the current count: the first bind gives p0 and the second gives p1.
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
    return line(fixed + bind(likePattern(text, match)));
}

QString SqlStatement::likePattern(const QString &text, Match match)
{
    const QString anywhere = match == Match::Anywhere ? QStringLiteral("%") : QString();
    // Anywhere turns abc into %abc%, while Prefix gives abc%.
    return anywhere + text + QLatin1Char('%');
}

} // namespace armavelo
