#pragma once

#include "app/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlQueryModel;

namespace armavelo {

class Database;

// The stock ledger rules every movement window shares: the recomputation of a product's balance
// and average cost from its whole history, the suggested entry price, the shortage question, the
// duplicate-requisition test, new movement numbers, the company of a movement and the user stamp.
//
// Movement types (Movimentacoes.Tipo): "E" entry (adds, re-averages the cost), "D" return (adds),
// "S" exit (subtracts), "O" quote (counts for nothing). Anything else counts for nothing too.
//
// Database failures throw DatabaseError with the engine's message.
class StockLedger
{
public:
    explicit StockLedger(Database &db);

    // Recomputes Produtos.Quantidade (the balance, rounded to two decimals, halves away from zero)
    // and Produtos.Preco (the moving average cost, rounded to four decimals, halves to even) from
    // every line of the product, in date, time and movement-number order. Reads and writes in a
    // transaction of its own, so call it after committing any transaction of the caller; on
    // failure the product row stays as it was. A product that does not exist is left alone.
    void RecalculaSaldo(int produtoId);

    // The price of the product's most recent entry in that company, 0 when there is none or
    // when `empresaId` is empty.
    Money UltimoPrecoEntrada(int produtoId, const QVariant &empresaId) const;

    // True when a movement of any type and company already has this document (compared as the
    // engine compares text, ignoring letter case) and this party. An empty party matches nothing.
    bool ExisteRequisicao(const QString &documento, const QVariant &pessoaId) const;

    // The number of a new movement, drawn when its header is first saved.
    int proximoMovimento() const;
    // Products with movement lines in the company (their balances change when it is deleted).
    QList<int> produtosMovimentados(const QVariant &empresaId) const;
    // Whether the movement windows show the company chooser (more than one company).
    bool mostraEmpresa() const;

    // The company a movement is written with: the chosen one when the chooser is shown, else the
    // company of the header query's current (first) row, else empty.
    static QVariant empresaMovimento(bool escolhaVisivel, const QVariant &escolhida, const QSqlQueryModel *qryEmpresa);

    // For an exit: whether it may go on. When `quantidade` exceeds `emEstoque` (the balance in
    // the shared product list) the operator is asked through the dialog service, No by default;
    // `quantidadeDigitada` is the quantity field's text as typed.
    static bool ConfereSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada);

    // The statement RecalculaSaldo reads a product's history with (parameter :Prod), so that
    // measurements can time the engine's part alone.
    static const QString &ledgerQuery();

    // " <login> às dd/MM/yyyy hh:mm", the stamp written into Movimentacoes.Usuario on every save.
    static QString MontaUsuario(const QString &usuario, const QDateTime &agora = QDateTime::currentDateTime());

private:
    Database &m_db;
};

} // namespace armavelo
