#include "StockReportFrame.h"

#include "ReportParameters.h"
#include "app/Database.h"

#include <QDate>

namespace armavelo::reports {

QString StockReportFrame::ledgerSums(const QStringList &columns, QStringList conditions,
                                     const ReportParameters &parameters, QVariantMap &values, bool wholeLedger)
{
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
        conditions.prepend(QStringLiteral("I.Movimentacao_ID = M.Movimentacao_ID"));
    } else {
        sql += QStringLiteral("\nFROM ItensMovimentacoes I\n"
                              "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = I.Movimentacao_ID\n");
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral("WHERE ") + conditions.join(QStringLiteral("\nAND ")) + QLatin1Char('\n');
    return sql + QStringLiteral("GROUP BY I.Produto_ID)");
}

QString StockReportFrame::productsWithSums(const QStringList &select, const QStringList &sums,
                                           const QStringList &conditions, const ReportParameters &parameters,
                                           QVariantMap &values, const Database &db, const QString &fallback)
{
    QStringList lines = select;
    lines << QStringLiteral("FROM Produtos P")
          << QStringLiteral("LEFT JOIN ") + ledgerSums(sums, conditions, parameters, values) +
                 QStringLiteral(" L ON L.Produto_ID = P.Produto_ID");
    const QString group = groupCondition(parameters, values);
    if (!group.isEmpty())
        lines << QStringLiteral("WHERE ") + group;
    lines << orderBy(db, parameters.ordem, fallback);
    return lines.join(QLatin1Char('\n'));
}

QString StockReportFrame::sumWhen(const QString &condition, const QString &measure, const QString &name)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS %3").arg(condition, measure, name);
}

QString StockReportFrame::orderBy(const Database &db, const QString &ordem, const QString &fallback,
                                  const QString &alias)
{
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
