/*
 * Compares each product's stored quantity and price with a recomputation from its ledger, and
 * counts state rows out of line, all inside a transaction that is never committed. Orphan rows are
 * first counted per product using RunningState::orphanCondition. ProductLedgerReader then yields
 * each product with its lines and places aligned, and these are folded with StockBalance::aplica
 * exactly as reconcilia does.
 */
#include "StockCheck.h"

#include "ProductLedgerReader.h"
#include "RunningState.h"
#include "app/Database.h"
#include "app/Transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace armavelo {

StockCheck::StockCheck(Database &db) : m_db(db) {}

QList<StockCheck::Diferenca> StockCheck::confere()
{
    // Products and ledger read under one lock, so a movement saved meanwhile cannot show as a
    // difference. Nothing is written; the transaction is rolled back when it goes.
    Transaction snapshot(m_db);
    QList<Diferenca> diferencas;
    // The count restarts on each call, so conferidos reports only the latest run.
    m_conferidos = 0;
    QHash<int, int> orfaos;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT Produto_ID, COUNT(*) FROM SaldosItens\nWHERE ") +
                                RunningState::orphanCondition() + QStringLiteral("\nGROUP BY Produto_ID"));
        while (q.next())
            orfaos.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    ProductLedgerReader reader(m_db);
    ProductLedgerReader::Product product;
    while (reader.next(product)) {
        ++m_conferidos;
        StockBalance::Running state;
        int divergentes = orfaos.value(product.id);
        // A product with no state row and no orphan is taken as never built, so its missing rows
        // are not counted as differences.
        const bool built = divergentes > 0 || std::any_of(product.places.cbegin(), product.places.cend(),
                                                          [](const RunningState::Line &l) { return l.hasRow; });
        for (qsizetype i = 0; i < product.lines.size(); ++i) {
            StockBalance::aplica(state, product.lines.at(i));
            const RunningState::Line &place = product.places.at(i);
            // These are the tests reconcilia uses to decide a write, so each line counted here is
            // a row a full recompute would write.
            if (built && (!place.hasRow || place.dataRow != place.data || place.horaRow != place.hora ||
                          !RunningState::sameState(place.saldo, place.custo, state)))
                ++divergentes;
        }
        const StockBalance::Balance computed = StockBalance::fecha(state);
        const double quantidade = product.quantidade.toDouble();
        const double preco = product.preco.toDouble();
        if (quantidade != computed.quantidade || preco != computed.preco.toDouble() || divergentes > 0)
            diferencas.append(
                Diferenca{product.id, product.referencia, product.descricao, quantidade, preco, computed, divergentes});
    }
    return diferencas;
}

} // namespace armavelo
