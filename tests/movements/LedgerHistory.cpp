/*
 * Sets up ledger states for tests by writing products and movements straight through
 * Database::exec, then reads back the quantity and price stored for a product. addLine writes one
 * Movimentacoes header and one ItensMovimentacoes line under the same number. add parses a history
 * string and calls addLine once per entry. seedParties provides company 1 and person 1, which
 * every movement row written here names.
 */
#include "LedgerHistory.h"

#include "app/Database.h"

#include <QStringList>

namespace armavelo::test {

LedgerHistory::LedgerHistory(Database &db) : m_db(db) {}

void LedgerHistory::seedParties()
{
    m_db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
    m_db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Ana', 1, 1)"));
}

int LedgerHistory::addProduto(const QString &referencia, const QVariant &quantidade, const QVariant &preco)
{
    m_db.exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao, Quantidade, Preco) "
                             "VALUES (:Ref, :Desc, :Qtd, :Preco)"),
              {{"Ref", referencia},
               {"Desc", QStringLiteral("Produto ") + referencia},
               {"Qtd", quantidade},
               {"Preco", preco}});
    // The new product's key is read back as the largest Produto_ID in the table.
    return m_db.scalar(QStringLiteral("SELECT MAX(Produto_ID) FROM Produtos")).toInt();
}

int LedgerHistory::addLine(int produto, const QString &tipo, double quantidade, const QVariant &preco,
                           const QDate &data, const QTime &hora, int id, int empresa)
{
    // An id of 0 takes the counter. An explicit id also pushes the counter past itself, so
    // automatic numbers never reuse it: from 1, addLine with id 7 leaves the next automatic id at
    // 8, while id 3 with the counter at 10 leaves it at 10.
    if (id == 0)
        id = m_nextMovement;
    m_nextMovement = qMax(m_nextMovement, id + 1);
    m_db.exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID) "
                             "VALUES (:ID, :Emp, :Data, :Hora, :Tipo, 1)"),
              {{"ID", id}, {"Emp", empresa}, {"Data", data}, {"Hora", hora}, {"Tipo", tipo}});
    m_db.exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade, Preco) "
                             "VALUES (:ID, :Prod, :Qtd, :Preco)"),
              {{"ID", id}, {"Prod", produto}, {"Qtd", quantidade}, {"Preco", preco}});
    return id;
}

void LedgerHistory::add(int produto, const QString &history, const QDate &first)
{
    QDate day = first;
    // SkipEmptyParts drops the empty piece after a trailing ';'. simplified() collapses runs of
    // spaces, so "E  10 2.00" still splits into the three parts tipo, quantidade and preco.
    for (const QString &entry : history.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.simplified().split(QLatin1Char(' '));
        // A missing third part or "-" gives a null QVariant, so the line is stored without price;
        // "E 10 2.00" gives 2.0.
        const QVariant preco =
            parts.size() > 2 && parts[2] != QLatin1String("-") ? QVariant(parts[2].toDouble()) : QVariant();
        addLine(produto, parts[0], parts[1].toDouble(), preco, day);
        // Each entry lands one day after the previous one, whatever its type.
        day = day.addDays(1);
    }
}

double LedgerHistory::quantidade(int produto) const
{
    return m_db.scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}})
        .toDouble();
}

double LedgerHistory::preco(int produto) const
{
    return m_db.scalar(QStringLiteral("SELECT Preco FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}}).toDouble();
}

} // namespace armavelo::test
