#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace armavelo {

class Database;

// A movement header (table Movimentacoes).
struct MovementHeader
{
    int id = 0; // Movimentacao_ID; 0 before the movement is first saved
    QVariant empresaId;
    QDate data;
    QTime hora;
    QString tipo;      // "E", "D", "S" or "O"
    QVariant pessoaId; // null: no party
    QString documento;
    QString usuario; // the stamp of the last save (MovementRules::MontaUsuario)
};

// A movement line (table ItensMovimentacoes).
struct MovementLine
{
    int produtoId = 0;
    double quantidade = 0;
    QVariant preco;   // stored as money (four decimals); null: empty
    QVariant setorId; // null: none on a new line, unchanged on a replaced one
};

// The one place that writes movements, used by both movement windows and the command-line tool.
// Each operation is one transaction (nested inside the caller's when there is one) that also
// recomputes the balance and average cost of every product it touches, so a failure leaves the
// database as it was and the stored stock always equals a full recompute of the ledger. It never
// asks the user anything: the checks that ask are the caller's. Failures throw DatabaseError.
class MovementService
{
public:
    explicit MovementService(Database &db);

    // Saves a new movement with its lines and returns its number, drawn inside the transaction
    // after the write lock is taken, so two workstations cannot draw the same one.
    int cria(MovementHeader header, const QList<MovementLine> &lines = {});
    // Saves a new movement with its lines without recomputing its products: for a bulk load whose
    // caller rebuilds every product (StockReprocessing) inside the same transaction afterwards.
    int registra(MovementHeader header, const QList<MovementLine> &lines);
    // Saves a changed header. When its date, time, type or company changed, the order or the
    // counting of its lines changed too, and every product of the movement is recomputed.
    void alteraCabecalho(const MovementHeader &header);
    // Stores a line: the movement's line of that product is replaced (keeping its sector when the
    // new line names none), otherwise a line is added. `substitui` names the product of a line
    // being edited whose product was changed: that line is removed in the same transaction;
    // when the movement already holds the new product the edit is refused (it would replace
    // that product's line).
    void gravaItem(int movimento, const MovementLine &line, std::optional<int> substitui = std::nullopt);
    // Changes a saved movement and one of its lines together (the single-product window):
    // `produtoAnterior` is the product the line had. Refuses to merge into another line of the
    // movement that already holds the new product, and refuses when the movement or that line no
    // longer exists (deleted meanwhile), instead of writing it again.
    void alteraMovimento(const MovementHeader &header, int produtoAnterior, const MovementLine &line);
    // Removes the movement's line of `produto`; with `removeCabecalhoVazio` the header goes with
    // the movement's last line.
    void excluiItem(int movimento, int produto, bool removeCabecalhoVazio);
    // Deletes the movement with all its lines.
    void exclui(int movimento);

    // Why the header does not fit the stored layout (a document longer than its column), naming
    // the field in Portuguese; empty when it fits. Every write checks it first.
    static QString confereCabecalho(const MovementHeader &header);

    std::optional<MovementHeader> cabecalho(int movimento) const;
    // The movement's lines in product order.
    QList<MovementLine> itens(int movimento) const;

    // Takes the writers' locks of a save of `produtos`: the movements' table (what numbering and
    // every header change take, so the party's requisitions are serialised too), then the
    // products' rows, lowest key first. Nothing on SQLite, whose write lock holds all. A check that
    // must see what concurrent saves committed (stock, requisitions) runs after this.
    void travaProdutos(const QList<int> &produtos);

private:
    QList<int> produtosDo(int movimento) const;
    // Throws the reason of confereCabecalho, before the engine would refuse the header.
    static void exigeCabecalhoValido(const MovementHeader &header);
    // One statement prepared for all the lines.
    void insereItens(int movimento, const QList<MovementLine> &lines);
    // Whether the header's change moves or recounts its lines (date, time, type, company).
    static bool mudaContagem(const MovementHeader &antes, const MovementHeader &depois);
    // The header's change and its trail, without the ledger: the caller's LedgerChange walks it.
    void gravaCabecalho(const MovementHeader &antes, const MovementHeader &header);
    // A line stored (as gravaItem says) with its trail, without the ledger.
    void gravaLinha(int movimento, const MovementLine &line, std::optional<int> substitui);

    Database &m_db;
};

} // namespace armavelo
