#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace armavelo {

// A statement built as lines of fixed fragments written by the program, with every value the
// user typed bound as a named parameter. Text matched with LIKE is the user's pattern: "%" and
// "_" typed act as wildcards, so "%parafuso" finds the word anywhere; a quote is bound, so it
// stays literal.
class SqlStatement
{
public:
    enum class Match { Prefix, Anywhere };

    // A fixed fragment; never text typed by the user.
    SqlStatement &line(const QString &fixed);
    // `fixed` followed by a placeholder bound to `value`: "AND Preco = :p0".
    SqlStatement &compare(const QString &fixed, const QVariant &value);
    // `fixed` followed by a placeholder bound to the LIKE pattern of `text`.
    SqlStatement &like(const QString &fixed, const QString &text, Match match = Match::Prefix);

    // Binds `value` under a new name and returns its placeholder (":p0", ":p1" ...).
    QString bind(const QVariant &value);

    QStringList lines() const { return m_lines; }
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    QVariantMap params() const { return m_params; }

    // The LIKE pattern for `text`: the text as typed, wildcards included, with "%" after it (and
    // before it, for Anywhere).
    static QString likePattern(const QString &text, Match match = Match::Prefix);

private:
    QStringList m_lines;
    QVariantMap m_params;
};

} // namespace armavelo
