/*
 * Builds the audit trail query from the chosen filters and lays out a landscape list of its rows.
 * statement() appends one condition for each filter that is set, each with its own named
 * parameter. kindValue() turns an operation's name into the value shared by the kind list and the
 * filter. defineLayout() places the title, the period line, eleven columns and the footer.
 */
#include "AuditTrailReport.h"

#include "ListColumns.h"
#include "ReportDefinition.h"
#include "app/AuditTrail.h"
#include "app/Database.h"

namespace armavelo::reports {

QString AuditTrailReport::kindValue(const QString &operation)
{
    // Plain letters, as typed on a command line: "Exclusão" → "exclusao", "Senha redefinida" →
    // "senha-redefinida".
    QString value;
    // Decomposition into form D splits an accented letter into its base letter and combining
    // marks. The marks are Mark_NonSpacing and are dropped, so "ã" becomes "a". Every other
    // character, digits and punctuation included, is kept in lower case.
    for (const QChar c : operation.normalized(QString::NormalizationForm_D)) {
        if (c == QLatin1Char(' '))
            value += QLatin1Char('-');
        else if (c.category() != QChar::Mark_NonSpacing)
            value += c.toLower();
    }
    return value;
}

ReportStatement AuditTrailReport::statement(const Database &, const ReportParameters &p) const
{
    // "WHERE 1 = 1" lets each filter below be appended as " AND ..." without checking whether it
    // is the first one.
    QString sql = QStringLiteral("SELECT Data, Hora, Usuario, Estacao, Origem, Operacao, Objeto, Chave, Campo, "
                                 "Antes, Depois FROM Alteracoes WHERE 1 = 1");
    QVariantMap values;
    // Dates are bound as ISO text (yyyy-MM-dd). An invalid date leaves that end of the period
    // open.
    if (p.inicio.isValid()) {
        sql += QStringLiteral(" AND Data >= :Inicio");
        values.insert(QStringLiteral("Inicio"), p.inicio.toString(Qt::ISODate));
    }
    if (p.fim.isValid()) {
        sql += QStringLiteral(" AND Data <= :Fim");
        values.insert(QStringLiteral("Fim"), p.fim.toString(Qt::ISODate));
    }
    if (!p.usuario.isEmpty()) {
        sql += QStringLiteral(" AND Usuario = :Usuario");
        values.insert(QStringLiteral("Usuario"), p.usuario);
    }
    // A null QVariant means no product was chosen. Any other value filters, even 0.
    if (!p.produto.isNull()) {
        sql += QStringLiteral(" AND Produto_ID = :Produto");
        values.insert(QStringLiteral("Produto"), p.produto);
    }
    if (!p.movimento.isNull()) {
        sql += QStringLiteral(" AND Movimentacao_ID = :Movimento");
        values.insert(QStringLiteral("Movimento"), p.movimento);
    }
    // p.tipo is compared with each operation's kindValue. So "todas", or any value no operation
    // produces, adds no condition. The value bound is the operation's own name, which is compared
    // with Operacao.
    for (const QString &operation : AuditTrail::nomes()) {
        if (kindValue(operation) == p.tipo) {
            sql += QStringLiteral(" AND Operacao = :Operacao");
            values.insert(QStringLiteral("Operacao"), operation);
        }
    }
    sql += QStringLiteral(" ORDER BY Alteracao_ID");
    return {sql, values};
}

void AuditTrailReport::defineLayout(ReportDefinition &report, const Database &, const ReportParameters &p) const
{
    report.setOrientation(PageOrientation::Landscape);
    const QString title = QStringLiteral("Alterações");
    report.setDocumentName(title);
    ReportBand &header = report.pageHeader();
    header.addLabel(QStringLiteral("lblTitulo"), title, {0, 0, report.bodyWidth(), 7})
        .setFontSize(12)
        .setBold(true)
        .setAlignment(Qt::AlignCenter);
    // If either end is set, both ends are printed. An invalid QDate formats as an empty string, so
    // an open end prints blank.
    QString period;
    if (p.inicio.isValid() || p.fim.isValid())
        period =
            QStringLiteral("Período: %1 a %2")
                .arg(p.inicio.toString(QStringLiteral("dd/MM/yyyy")), p.fim.toString(QStringLiteral("dd/MM/yyyy")));
    // The label is added even when it is empty, so the column captions can always start at 13 mm.
    header.addLabel(QStringLiteral("lblPeriodo"), period, {0, 7, report.bodyWidth(), 5})
        .setFontSize(9)
        .setAlignment(Qt::AlignCenter);
    // Captions start at 13 mm, just under the 7 mm title and the 5 mm period line (7 + 5 = 12).
    // The widths add up to 277 mm. Font 7 gives a line of 7 × 0.55 = 3.85 mm.
    ListColumns::add(report, 13,
                     {{QStringLiteral("Data"), QStringLiteral("Data"), 17, QStringLiteral("dd/MM/yyyy")},
                      {QStringLiteral("Hora"), QStringLiteral("Hora"), 13},
                      {QStringLiteral("Usuário"), QStringLiteral("Usuario"), 20},
                      {QStringLiteral("Estação"), QStringLiteral("Estacao"), 20},
                      {QStringLiteral("Origem"), QStringLiteral("Origem"), 34},
                      {QStringLiteral("Alteração"), QStringLiteral("Operacao"), 20},
                      {QStringLiteral("Objeto"), QStringLiteral("Objeto"), 20},
                      {QStringLiteral("Chave"), QStringLiteral("Chave"), 16},
                      {QStringLiteral("Campo"), QStringLiteral("Campo"), 20},
                      {QStringLiteral("Antes"), QStringLiteral("Antes"), 48},
                      {QStringLiteral("Depois"), QStringLiteral("Depois"), 49}},
                     7);
    ListColumns::addPrintedOn(report, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The page number takes the rightmost 30 mm of the footer. The "Impresso em:" date added by
    // addPrintedOn() sits on the left.
    report.pageFooter()
        .addSystem(QStringLiteral("sysPagina"), SystemValue::PageNofM, {report.bodyWidth() - 30, 1.5, 30, 4})
        .setText(QStringLiteral("Página %1 de %2"))
        .setFontSize(8)
        .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace armavelo::reports
