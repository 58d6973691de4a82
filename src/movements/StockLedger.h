#pragma once

#include "app/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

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

    // One line of a product's history as the arithmetic reads it; an empty price is null.
    struct LedgerLine
    {
        QString tipo;
        double quantidade = 0;
        QVariant preco;
    };
    // What the product row stores: the balance rounded to two decimals (halves away from zero)
    // and the moving average cost as money (four decimals, halves to even).
    struct Balance
    {
        double quantidade = 0;
        Money preco;
        bool operator==(const Balance &) const = default;
    };

    // The balance and average cost after `lines`, taken in the order given (date, time, movement).
    // Entries re-average with their price (taken as money); an entry on a negative balance takes
    // its price as the average; an entry bringing a non-negative balance to zero (judged at four
    // decimals) keeps the average, and so does one whose average no money value would hold;
    // returns and exits move the balance only; anything else counts for nothing.
    static Balance calcula(const QList<LedgerLine> &lines);

    // Recomputes Produtos.Quantidade and Produtos.Preco of the product from its whole history
    // (calcula over its lines). Runs inside the caller's transaction when there is one (as a
    // savepoint), else in one of its own; on failure the product row stays as it was. A product
    // that does not exist is left alone.
    void RecalculaSaldo(int produtoId);
    // Each product of `produtos` once, in one transaction.
    void RecalculaSaldos(const QList<int> &produtos);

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

    // For an exit of `quantidade` when `emEstoque` is the listed balance: the question to put to
    // the operator when the exit exceeds the stock ("Você tem ... Deseja continuar mesmo assim?"),
    // nothing when it does not. `quantidadeDigitada` is the quantity as typed. The window asks
    // (MovementQuestions::ConfereSaldo); the command-line tool refuses.
    static std::optional<QString> faltaSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada);

    // The statement RecalculaSaldo reads a product's history with (parameter :Prod), so that
    // measurements can time the engine's part alone.
    static const QString &ledgerQuery();

    // " <login> às dd/MM/yyyy hh:mm", the stamp written into Movimentacoes.Usuario on every save.
    static QString MontaUsuario(const QString &usuario, const QDateTime &agora = QDateTime::currentDateTime());

private:
    Database &m_db;
};

} // namespace armavelo
