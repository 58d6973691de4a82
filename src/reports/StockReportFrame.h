#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDate;

namespace armavelo {
class Database;
} // namespace armavelo

namespace armavelo::reports {

struct ReportParameters;

// What the stock position reports share: the ledger read in one pass with conditional sums per
// product, the group filter and the order of the product lines.
class StockReportFrame
{
public:
    // A derived table with one row per product that has movement lines: Produto_ID and the given
    // aggregate columns ("SUM(...) AS Name"), over the lines meeting every condition and, with a
    // company chosen, of that company (bound as :Emp into `values`). Aliases: I the line, M its header.
    // `wholeLedger` reads the movements in their stored order, each with its lines, and sorts the
    // sums by product once; false lets the engine go by product (for conditions naming one).
    // `groupBy` adds keys after the product.
    static QString ledgerSums(const QStringList &columns, QStringList conditions, const ReportParameters &parameters,
                              QVariantMap &values, bool wholeLedger = true, const QStringList &groupBy = {});

    // Like ledgerSums, for reports of a period (:Ini, :Fim): the lines before it and within it are
    // first summed per product, type and side of the start (T.Tipo; T.Antes 1 before, 0 within;
    // T.Quantidade; T.Valor, quantity times the line price), so that `columns` add up a few rows per
    // product from T instead of testing every line. Lines after the period are left out.
    static QString periodSums(const QStringList &columns, QStringList conditions, const ReportParameters &parameters,
                              QVariantMap &values, bool wholeLedger = true);

    // Every product (of the chosen group), each with its row of `sums` as L (ledgerSums, or
    // periodSums with `period`): the select lines, FROM, the join, the group condition and the order
    // (`fallback` when the parameters name none).
    static QString productsWithSums(const QStringList &select, const QStringList &sums, const QStringList &conditions,
                                    const ReportParameters &parameters, QVariantMap &values, const Database &db,
                                    const QString &fallback, bool period = false);

    // "SUM(CASE WHEN <condition> THEN <measure> ELSE 0 END) AS <name>"
    static QString sumWhen(const QString &condition, const QString &measure, const QString &name);

    // ORDER BY of the product lines (products as `alias`): "referencia" or "descricao" (`fallback`
    // when none is given), both as text, then the product key so that a product's rows stay together.
    static QString orderBy(const Database &db, const QString &ordem, const QString &fallback,
                           const QString &alias = QStringLiteral("P"));

    // `values` gets :Grup when a group is chosen; returns the condition on P, or an empty text.
    static QString groupCondition(const ReportParameters &parameters, QVariantMap &values);

    static QString dateText(const QDate &date);

    static bool chosen(const QVariant &value) { return value.isValid() && !value.isNull(); }
};

} // namespace armavelo::reports
