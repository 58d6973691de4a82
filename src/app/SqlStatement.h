#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace armavelo {

// A statement built as lines of fixed fragments written by the program, with every value the
// user typed bound as a named parameter. Text matched with LIKE is escaped, so "%" and "_"
// typed by the user match themselves.
class SqlStatement
{
public:
    enum class Match { Prefix, Anywhere };

    static const QChar likeEscape;

    // A fixed fragment; never text typed by the user.
    SqlStatement &line(const QString &fixed);
    // `fixed` followed by a placeholder bound to `value`: "AND Preco = :p0".
    SqlStatement &compare(const QString &fixed, const QVariant &value);
    // `fixed` followed by a placeholder bound to the LIKE pattern of `text` and the ESCAPE clause.
    SqlStatement &like(const QString &fixed, const QString &text, Match match = Match::Prefix);

    // Binds `value` under a new name and returns its placeholder (":p0", ":p1" ...).
    QString bind(const QVariant &value);

    QStringList lines() const { return m_lines; }
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    QVariantMap params() const { return m_params; }

    // The LIKE pattern for `text`: the escape character, "%" and "_" escaped, then "%" after (and
    // before, for Anywhere).
    static QString likePattern(const QString &text, Match match = Match::Prefix);
    // The clause that follows a LIKE placeholder.
    static QString escapeClause();

private:
    QStringList m_lines;
    QVariantMap m_params;
};

} // namespace armavelo
