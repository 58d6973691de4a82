/*
 * Builds the product list: statement() turns the "ordem" parameter into an Order and appends the
 * ORDER BY text from orderBy() to a fixed query of products joined to their groups. defineLayout()
 * lays out the company header and five columns, and run() feeds both through ReportRunner for
 * callers that hold only an Order. orderBy() reads the references before the main query runs, so
 * the ordering it picks depends on the data present at that moment.
 */
#include "ProductListReport.h"

#include "CompanyHeader.h"
#include "ListColumns.h"
#include "ReportDefinition.h"
#include "ReportRunner.h"
#include "app/Session.h"

#include <QRegularExpression>

namespace armavelo::reports {

const QString ProductListReport::title = QStringLiteral("Relação de Produtos");

QString ProductListReport::orderBy(const Database &db, Order order, const QString &references,
                                   const QVariantMap &values)
{
    if (order == Order::Descricao)
        return db.dialect().textOrder(QStringLiteral("P.Descricao"));
    // A reference that is not a whole number makes the numeric order impossible. A product without
    // a reference (NULL, empty or only spaces, as TRIM sees it) has no number, and sorts first as a
    // null does.
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]{1,18}\\s*$"));
    // `none` matches only empty text or plain spaces, and a NULL reference read as text comes out
    // as an empty string, so it also counts as having no reference.
    static const QRegularExpression none(QStringLiteral("^ *$"));
    QSqlQuery q =
        db.exec(references.isEmpty() ? QStringLiteral("SELECT Referencia FROM Produtos") : references, values);
    while (q.next()) {
        const QString referencia = q.value(0).toString();
        // The scan stops at the first reference that is neither blank nor a whole number of at
        // most 18 digits, which stays within BIGINT range. For example, "12A" switches to text
        // order, while " 007 " still allows numeric order.
        if (!none.match(referencia).hasMatch() && !whole.match(referencia).hasMatch())
            return db.dialect().textOrder(QStringLiteral("P.Referencia"));
    }
    // Written out rather than left to the engine, which may put nulls last (PostgreSQL does).
    return QStringLiteral("CASE WHEN NULLIF(TRIM(P.Referencia), '') IS NULL THEN 0 ELSE 1 END, "
                          "CAST(NULLIF(TRIM(P.Referencia), '') AS BIGINT)");
}

ReportStatement ProductListReport::statement(Session &dados, const ReportParameters &parameters) const
{
    // Any "ordem" other than "descricao", the empty one included, gives reference order.
    const Order order = parameters.ordem == QLatin1String("descricao") ? Order::Descricao : Order::Referencia;
    // orderBy() is called without `references`, so it checks every product, which is also every
    // row this query lists.
    return {QStringLiteral("SELECT P.Referencia, P.Descricao, P.Quantidade, P.PrecoVenda, G.Nome AS NomeGrupo\n"
                           "FROM Produtos P LEFT JOIN Grupos G ON G.Grupo_ID = P.Grupo_ID\n"
                           "ORDER BY ") +
                orderBy(dados.Conexao, order),
            {}};
}

void ProductListReport::defineLayout(ReportDefinition &report, Session &, const ReportParameters &) const
{
    report.setDocumentName(title);
    CompanyHeader::addTo(report, title);
    // The Grupo column takes what the body width leaves after 35 + 95 + 20 + 22 = 172 mm. On
    // portrait A4 with the default margins that is 210 − 12.7 − 172 = 25.3 mm.
    ListColumns::add(
        report, CompanyHeader::height,
        {{QStringLiteral("Referência"), QStringLiteral("Referencia"), 35},
         {QStringLiteral("Descrição"), QStringLiteral("Descricao"), 95},
         {QStringLiteral("Qtde"), QStringLiteral("Quantidade"), 20, QStringLiteral("0.00"), Qt::AlignRight},
         {QStringLiteral("Pr. Venda"), QStringLiteral("PrecoVenda"), 22, QStringLiteral("0.00"), Qt::AlignRight},
         {QStringLiteral("Grupo"), QStringLiteral("NomeGrupo"), report.bodyWidth() - 172}});
    ListColumns::addPrintedOn(report);
}

ReportDocument ProductListReport::run(Session &dados, Order order)
{
    ReportParameters parameters;
    // Turns the enum back into the string statement() reads, so both entry points choose the
    // ordering the same way.
    parameters.ordem = order == Order::Descricao ? QStringLiteral("descricao") : QStringLiteral("referencia");
    return *ReportRunner::run(ProductListReport(), dados, parameters).document;
}

} // namespace armavelo::reports
