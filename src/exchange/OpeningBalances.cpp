/*
 * Compares, product by product, the old stock the caller wants kept with what that product's
 * ledger rows give. Where the two differ, it writes one single-line movement through
 * MovementService to close the gap. `describe` turns the returned records into one summary line
 * each, in Portuguese. `write` runs inside whatever transaction the caller holds, and looks up the
 * first company once, only when a movement is actually needed. A difference in cost alone is
 * recorded but never written as a movement.
 */
#include "OpeningBalances.h"

#include "app/Database.h"
#include "app/Money.h"
#include "movements/MovementRules.h"
#include "movements/MovementService.h"
#include "movements/StockBalance.h"
#include "movements/StockLedger.h"

#include <QSqlQuery>

#include <algorithm>

namespace armavelo {

namespace {

// Quantities are stored to two decimals, costs as money.
bool sameQuantity(double a, double b)
{
    // Half a hundredth either way counts as equal, so 3.004 matches 3 while 3.01 does not.
    return qAbs(a - b) < 0.005;
}

// A null old cost means the old file did not know it, so it never makes a product differ by
// itself; otherwise costs match within half a ten-thousandth.
bool sameCost(const QVariant &old, double history)
{
    return old.isNull() || qAbs(old.toDouble() - history) < 0.00005;
}

QString number(double value, int decimals)
{
    // Fixed decimals with a comma as separator, e.g. number(2.5, 2) gives "2,50".
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QStringList OpeningBalances::describe(const QList<Opening> &openings)
{
    QStringList lines;
    for (const Opening &o : openings) {
        // Each line names the product and its old stock (with the cost when known), then the
        // history's figures, then what was written.
        QString line = QStringLiteral("Produto %1 (%2): estoque anterior %3")
                           .arg(o.referencia, o.descricao, number(o.quantidadeAntiga, 2));
        if (!o.precoAntigo.isNull())
            line += QStringLiteral(" a %1").arg(number(o.precoAntigo.toDouble(), 4));
        line += QStringLiteral(", pela movimentação %1 a %2")
                    .arg(number(o.quantidadeHistorico, 2), number(o.precoHistorico, 4));
        // The sign of `lancado` picks the entry or exit wording. Zero means only the cost differed
        // and no movement exists, so no date is printed.
        if (o.lancado > 0)
            line += QStringLiteral("; lançada entrada de %1 em %2")
                        .arg(number(o.lancado, 2), o.data.toString(QStringLiteral("dd/MM/yyyy")));
        else if (o.lancado < 0)
            line += QStringLiteral("; lançada saída de %1 em %2")
                        .arg(number(-o.lancado, 2), o.data.toString(QStringLiteral("dd/MM/yyyy")));
        else
            line += QStringLiteral("; só o custo médio difere, fica o da movimentação");
        lines << line + QLatin1Char('.');
    }
    return lines;
}

QList<OpeningBalances::Opening> OpeningBalances::write(Database &db, const QList<Target> &targets,
                                                       const QDate &importDate)
{
    // A copy sorted by product key, so movements are written in a fixed order whatever order the
    // caller passes.
    QList<Target> ordered = targets;
    std::sort(ordered.begin(), ordered.end(),
              [](const Target &a, const Target &b) { return a.produtoId < b.produtoId; });
    QList<Opening> openings;
    // Null until the first product that needs a movement; from then on it holds the lowest
    // Empresa_ID for every later movement.
    QVariant empresa;
    MovementService movements(db);
    for (const Target &target : std::as_const(ordered)) {
        QList<StockBalance::LedgerLine> lines;
        {
            // The product's ledger rows are read in their own scope before any write. They feed
            // StockBalance::calcula, which gives the quantity and average cost the imported lines
            // alone produce.
            QSqlQuery ledger = db.exec(StockLedger::ledgerQuery(), {{QStringLiteral("Prod"), target.produtoId}});
            while (ledger.next())
                lines.append(
                    StockBalance::LedgerLine{ledger.value(2).toString(), ledger.value(0).toDouble(), ledger.value(1)});
        }
        const StockBalance::Balance history = StockBalance::calcula(lines);
        // Rounded to two decimals like stored quantities. Old 10 against history 7.5 gives 2.5 (an
        // entry); old 5 against 8 gives -3 (an exit).
        const double difference =
            Money::roundDouble(target.quantidade - history.quantidade, 2, Money::Rounding::HalfAwayFromZero);
        // Products that match in both quantity and cost get no record at all.
        if (sameQuantity(difference, 0) && sameCost(target.preco, history.preco.toDouble()))
            continue;
        Opening opening;
        opening.produtoId = target.produtoId;
        {
            QSqlQuery product =
                db.exec(QStringLiteral("SELECT Referencia, Descricao FROM Produtos WHERE Produto_ID = :Prod"),
                        {{QStringLiteral("Prod"), target.produtoId}});
            // A key missing from Produtos leaves the reference and description empty in the
            // record.
            if (product.next()) {
                opening.referencia = product.value(0).toString();
                opening.descricao = product.value(1).toString();
            }
        }
        opening.quantidadeAntiga = target.quantidade;
        opening.precoAntigo = target.preco;
        opening.quantidadeHistorico = history.quantidade;
        opening.precoHistorico = history.preco.toDouble();
        if (!sameQuantity(difference, 0)) {
            if (empresa.isNull()) {
                empresa = db.scalar(QStringLiteral("SELECT MIN(Empresa_ID) FROM Empresa"));
                // Throws, so no opening movement is ever written without a company.
                if (empresa.isNull())
                    throw DatabaseError(QStringLiteral("O banco antigo não tem empresa cadastrada: não é possível "
                                                       "lançar o saldo anterior dos produtos."));
            }
            MovementHeader header;
            header.empresaId = empresa;
            header.hora = QTime(0, 0);
            header.documento = documento();
            header.usuario = MovementRules::MontaUsuario(QStringLiteral("importação"));
            MovementLine line;
            line.produtoId = target.produtoId;
            line.setorId = 0;
            if (difference > 0) {
                // Before the first line, so the history's lines average from the old stock.
                const QDate first = db.scalar(QStringLiteral("SELECT MIN(M.Data) FROM Movimentacoes M INNER JOIN "
                                                             "ItensMovimentacoes IM ON IM.Movimentacao_ID = "
                                                             "M.Movimentacao_ID WHERE IM.Produto_ID = :Prod"),
                                              {{QStringLiteral("Prod"), target.produtoId}})
                                        .toDate();
                // A product with ledger lines gets its entry the day before its earliest one; a
                // product without lines gets it at the import date.
                header.data = first.isValid() ? first.addDays(-1) : importDate;
                header.tipo = QStringLiteral("E");
                line.quantidade = difference;
                // The old cost when known, null otherwise.
                line.preco = target.preco.isNull() ? QVariant() : target.preco;
            } else {
                // An exit carries no price and is dated at the import date, after the whole
                // history.
                header.data = importDate;
                header.tipo = QStringLiteral("S");
                line.quantidade = -difference;
            }
            movements.registra(header, {line});
            // Stays 0, with no date, for cost-only records.
            opening.lancado = difference;
            opening.data = header.data;
        }
        openings << opening;
    }
    return openings;
}

} // namespace armavelo
