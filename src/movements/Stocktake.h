#pragma once

#include "app/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// Stocktakes ("Inventário"): a count of one company's stock at a moment, limited to groups and/or
// sectors or not, open until closed or cancelled. Count lines add (each with user, station and
// time); a product's count is their sum. The system's quantity is the company's balance at the
// moment from the ledger, so a sale made while counting (dated after it) does not disturb it.
// Closing posts, in one transaction through MovementService, an entry for the surpluses at each
// product's average cost at the moment and an exit for the shortages, both dated at the moment.
// Every write is one transaction that first locks the count's row and reads its state again,
// so a count closed by another station refuses what comes after and is never posted twice.
// Refusals and failures throw DatabaseError with a Portuguese message.
class Stocktake
{
public:
    static constexpr char Aberto = 'A';
    static constexpr char Fechado = 'F';
    static constexpr char Cancelado = 'C';

    struct Escopo
    {
        QList<int> grupos;  // none: every group
        QList<int> setores; // none: every product; otherwise those the company moved in one of them
        bool operator==(const Escopo &) const = default;
    };

    struct Contagem
    {
        int id = 0;
        int empresa = 0;
        QDateTime momento;
        QString situacao; // "A", "F" or "C"
        QString usuario;
        QDateTime abertura;
        QDateTime encerramento; // invalid while open
        QVariant entrada;       // movement numbers posted at closing (null: none)
        QVariant saida;
        Escopo escopo;
        bool aberta() const { return situacao == QLatin1String("A"); }
    };

    // One product of the scope: what the system says at the moment and what was counted.
    struct Produto
    {
        int produtoId = 0;
        QString referencia;
        QString descricao;
        QString unidade;
        QString localizacao;
        double sistema = 0;
        std::optional<double> contado; // empty: not counted
        Money custo;                   // the average cost at the moment
        // Counted − system (zero when not counted), to four decimals.
        double diferenca() const;
        // The difference at the cost, to the cent.
        Money valor() const;
    };

    struct Linha
    {
        int id = 0;
        int produtoId = 0;
        double quantidade = 0;
        QString codigo;
        QString usuario;
        QString estacao;
        QDateTime momento;
    };

    // The differences' values: surpluses, shortages (negative or zero) and net, to the cent.
    struct Totais
    {
        Money sobras;
        Money faltas;
        Money liquido;
    };
    static Totais totais(const QList<Produto> &produtos);

    // A count line to add: what was read and how many.
    struct Contada
    {
        int produtoId = 0;
        double quantidade = 0;
        QString codigo;
    };

    struct Fechamento
    {
        int entrada = 0; // 0: no movement posted
        int saida = 0;
    };

    // `usuario` and `estacao` stamp what this object writes.
    Stocktake(Database &db, const QString &usuario, const QString &estacao);

    // Opens a count and returns its number; refused when the company already has one open with
    // the same scope.
    int abre(int empresa, const QDateTime &momento, const Escopo &escopo = {});
    // Adds a count line of `quantidade` (zero marks the product counted as zero); `codigo` is
    // what was read, kept with the line.
    void conta(int inventario, int produto, double quantidade, const QString &codigo = QString());
    // Adds several count lines (a count file) in one transaction: all or none.
    void contaLote(int inventario, const QList<Contada> &linhas);
    // Sets a product's count to `total`, knowing it was `visto` when the counter looked: the
    // correction is a line of the difference, so lines other stations added meanwhile stay.
    void corrige(int inventario, int produto, double total, double visto);
    // The product a code names: a GTIN, then an exact reference.
    std::optional<int> produtoDoCodigo(const QString &codigo) const;
    // Whether the product belongs to the count's scope.
    bool noEscopo(int inventario, int produto) const;
    // A count file as a data collector writes it (UTF-8 or Windows-1252, with or without the mark,
    // either line end) checked against the count: the lines it can add, and each line refused as
    // "Linha N: motivo". Nothing is written.
    struct Arquivo
    {
        QList<Contada> conhecidas;
        QStringList recusas;
    };
    Arquivo confereArquivo(int inventario, const QByteArray &bytes) const;

    // The products of the scope (reference order) with their figures: live while the count is
    // open, as stored at closing once closed.
    QList<Produto> produtos(int inventario) const;
    QList<Linha> linhas(int inventario) const;
    // Posts the adjustments; products not counted are left alone unless `zerarNaoContados`.
    Fechamento fecha(int inventario, bool zerarNaoContados);
    void cancela(int inventario);

    std::optional<Contagem> contagem(int inventario) const;
    // Every count, latest first.
    QList<Contagem> lista() const;

    static QString situacaoTexto(const QString &situacao);
    static QString documento(int inventario);

private:
    // Locks the count's row and returns it, refusing unless it is open.
    Contagem exigeAberta(int inventario);
    bool noEscopo(const Contagem &contagem, int produto) const;
    void exigeNoEscopo(const Contagem &contagem, int produto) const;
    void insereLinha(int inventario, int produto, double quantidade, const QString &codigo);
    QList<Produto> calcula(const Contagem &contagem) const;
    QList<Produto> gravados(int inventario) const;

    Database &m_db;
    QString m_usuario;
    QString m_estacao;
};

} // namespace armavelo
