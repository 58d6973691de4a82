/*
 * Builds the SQL text of the stock reports; it does not run it. ledgerSums makes a derived table
 * with one row of aggregates per product over movement lines and their headers. periodSums wraps
 * that table so the lines are first summed per product, type and side of the period start.
 * productsWithSums left-joins either table onto Produtos, then adds the group filter and the ORDER
 * BY. Each parameter goes into the caller's `values` map as a named bind (:Emp, :Ini, :Fim,
 * :Grup), and the caller binds those when the returned text runs.
 */
#include "StockReportFrame.h"

#include "ReportParameters.h"
#include "app/Database.h"
#include "movements/MovementType.h"

#include <QDate>

namespace armavelo::reports {

QString StockReportFrame::ledgerSums(const QStringList &columns, QStringList conditions,
                                     const ReportParameters &parameters, QVariantMap &values, bool wholeLedger,
                                     const QStringList &groupBy)
{
    // Lines of every company are summed unless chosen() finds a valid, non-null company value.
    if (chosen(parameters.empresa)) {
        conditions << QStringLiteral("M.Empresa_ID = :Emp");
        values.insert(QStringLiteral("Emp"), parameters.empresa);
    }
    QString sql = QStringLiteral("(SELECT I.Produto_ID,\n") + columns.join(QStringLiteral(",\n"));
    if (wholeLedger) {
        // Going through the lines by product would look each header up at random, across the
        // whole file; movements in their stored order, each with its lines, are read in sequence.
        // A CROSS JOIN with the join condition in WHERE means an inner join everywhere, and makes
        // SQLite keep the written order of the tables.
        sql += QStringLiteral("\nFROM Movimentacoes M\nCROSS JOIN ItensMovimentacoes I\n");
        // Prepended, so the join condition comes first in WHERE. On this path the conditions are
        // therefore never empty, and the WHERE below is always written.
        conditions.prepend(QStringLiteral("I.Movimentacao_ID = M.Movimentacao_ID"));
    } else {
        sql += QStringLiteral("\nFROM ItensMovimentacoes I\n"
                              "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID\n");
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions.join(QStringLiteral("\nAND ")) + QLatin1Char('\n');
    // The product key always leads the grouping. With groupBy {M.Tipo, Antes}, the text ends in
    // "GROUP BY I.Produto_ID, M.Tipo, Antes)".
    return sql + QStringLiteral("GROUP BY ") + (QStringList{QStringLiteral("I.Produto_ID")} + groupBy).join(u", ") +
           QLatin1Char(')');
}

QString StockReportFrame::periodSums(const QStringList &columns, QStringList conditions,
                                     const ReportParameters &parameters, QVariantMap &values, bool wholeLedger)
{
    // Inserted on every call, replacing any earlier :Ini or :Fim, so the binds carry this call's
    // period.
    values.insert(QStringLiteral("Ini"), parameters.inicio);
    values.insert(QStringLiteral("Fim"), parameters.fim);
    // 1 for a line dated before :Ini and 0 otherwise. Given the date condition below, 0 means a
    // line within the period.
    const QString before = QStringLiteral("CASE WHEN M.Data < :Ini THEN 1 ELSE 0 END");
    conditions << MovementType::countsSql(QStringLiteral("M.Tipo"))
               << QStringLiteral("(M.Data < :Ini OR M.Data BETWEEN :Ini AND :Fim)");
    const QString lines = ledgerSums({QStringLiteral("M.Tipo"), before + QStringLiteral(" AS Antes"),
                                      QStringLiteral("SUM(I.Quantidade) AS Quantidade"),
                                      QStringLiteral("SUM(I.Quantidade * I.Preco) AS Valor")},
                                     conditions, parameters, values, wholeLedger,
                                     // By its name: a server binds each :Ini apart, so the CASE
                                     // written twice would not be the same expression to it.
                                     {QStringLiteral("M.Tipo"), QStringLiteral("Antes")});
    // The outer query groups T again by product alone, so each of `columns` adds up only a few T
    // rows per product. For example, a sumWhen on "T.Antes = 1" over T.Quantidade totals the
    // quantities before the period.
    return QStringLiteral("(SELECT T.Produto_ID,\n") + columns.join(QStringLiteral(",\n")) + QStringLiteral("\nFROM ") +
           lines + QStringLiteral(" T\nGROUP BY T.Produto_ID)");
}

QString StockReportFrame::productsWithSums(const QStringList &select, const QStringList &sums,
                                           const QStringList &conditions, const ReportParameters &parameters,
                                           QVariantMap &values, const Database &db, const QString &fallback,
                                           bool period)
{
    QStringList lines = select;
    // The LEFT JOIN keeps products that have no matching lines; their L columns come out NULL.
    lines << QStringLiteral("FROM Produtos P")
          << QStringLiteral("LEFT JOIN ") +
                 (period ? periodSums(sums, conditions, parameters, values)
                         : ledgerSums(sums, conditions, parameters, values)) +
                 QStringLiteral(" L ON L.Produto_ID = P.Produto_ID");
    // Only the group filters products here. Company and date conditions sit inside L, so they
    // never drop a product.
    const QString group = groupCondition(parameters, values);
    if (!group.isEmpty())
        lines << QStringLiteral("WHERE ") + group;
    lines << orderBy(db, parameters.ordem, fallback);
    return lines.join(QLatin1Char('\n'));
}

QString StockReportFrame::sumWhen(const QString &condition, const QString &measure, const QString &name)
{
    // ("M.Tipo = 1", "I.Quantidade", "Entradas") gives "SUM(CASE WHEN M.Tipo = 1 THEN I.Quantidade
    // ELSE 0 END) AS Entradas". The parts are pasted in as text, not bound.
    return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS %3").arg(condition, measure, name);
}

QString StockReportFrame::orderBy(const Database &db, const QString &ordem, const QString &fallback,
                                  const QString &alias)
{
    // Any value other than "referencia", including an unknown one, orders by Descricao. With
    // "referencia" and alias P, the result is the dialect's text ordering of P.Referencia, then
    // P.Produto_ID.
    const QString chosenOrder = ordem.isEmpty() ? fallback : ordem;
    const QString column =
        chosenOrder == QLatin1String("referencia") ? QStringLiteral("Referencia") : QStringLiteral("Descricao");
    return QStringLiteral("ORDER BY %1, %2.Produto_ID").arg(db.dialect().textOrder(alias + u'.' + column), alias);
}

QString StockReportFrame::groupCondition(const ReportParameters &parameters, QVariantMap &values)
{
    if (!chosen(parameters.grupo))
        return QString();
    values.insert(QStringLiteral("Grup"), parameters.grupo);
    return QStringLiteral("P.Grupo_ID = :Grup");
}

QString StockReportFrame::dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace armavelo::reports
