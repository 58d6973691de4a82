/*
 * Writes movements and their lines. Each public change runs in one transaction that the database
 * retries whole after a collision with another workstation. Writers lock the movements table and
 * then the touched products' rows, build a LedgerChange for those products, write the rows and
 * audit entries, and call aplica before commit. This keeps the ledger and the audit trail in the
 * same transaction as the change. Lines pass confereFaixa and moneyOrNull before storage, so
 * prices are rounded half-even and out-of-range values throw DatabaseError. Header reads parse
 * stored date and time text.
 */
#include "MovementService.h"

#include "LedgerChange.h"
#include "MovementAudit.h"
#include "app/ColumnCheck.h"
#include "app/Database.h"
#include "app/Money.h"
#include "app/Rotinas.h"
#include "app/Transaction.h"
#include "app/ValueRange.h"

#include <QSqlQuery>

#include <stdexcept>

namespace armavelo {

namespace {

QString jaPossuiItem()
{
    return QStringLiteral("Esta movimentação já possui um item deste produto.");
}

QVariant moneyOrNull(const QVariant &price)
{
    // A null price and an invalid one both become a typed null double, so the driver binds NULL
    // with a known type.
    if (price.isNull() || !price.isValid())
        return QVariant(QMetaType(QMetaType::Double));
    try {
        // Half-even rounding sends a tie to the even last digit.
        return Money::fromDouble(price.toDouble(), Money::Rounding::HalfEven).toVariant();
    } catch (const std::range_error &) {
        // The range_error from Money is turned into DatabaseError, the same exception type the
        // other checks throw.
        throw DatabaseError(QStringLiteral("Preço fora da faixa dos valores monetários: %1").arg(price.toDouble()));
    }
}

QVariant orNull(const QVariant &value, QMetaType::Type type)
{
    // An empty value becomes a null of the given type, so the driver binds a typed NULL.
    return value.isNull() || !value.isValid() ? QVariant(QMetaType(type)) : value;
}

// The last guard of every way a line is stored (windows, command line, imports through the
// service): what no report could compute is never written.
void confereFaixa(const MovementLine &line)
{
    if (const auto outOfRange = ValueRange::confereQuantidade(line.quantidade))
        throw DatabaseError(*outOfRange);
    // A missing price is allowed; only a price that is given is range-checked.
    if (!line.preco.isNull() && line.preco.isValid()) {
        if (const auto outOfRange = ValueRange::conferePreco(line.preco.toDouble()))
            throw DatabaseError(*outOfRange);
    }
}

QVariantMap headerParams(const MovementHeader &h)
{
    // An invalid date or time is bound as a typed null, not as an invalid value.
    return {{QStringLiteral("ID"), h.id},
            {QStringLiteral("Emp"), orNull(h.empresaId, QMetaType::Int)},
            {QStringLiteral("Data"), h.data.isValid() ? QVariant(h.data) : QVariant(QMetaType(QMetaType::QDate))},
            {QStringLiteral("Hora"), h.hora.isValid() ? QVariant(h.hora) : QVariant(QMetaType(QMetaType::QTime))},
            {QStringLiteral("Tipo"), h.tipo},
            {QStringLiteral("Pessoa"), orNull(h.pessoaId, QMetaType::Int)},
            {QStringLiteral("Doc"), h.documento},
            {QStringLiteral("Usuario"), h.usuario}};
}

// A line from a query whose columns are Produto_ID, Quantidade, Preco, Setor_ID.
MovementLine lineFrom(const QSqlQuery &q)
{
    // Price is read as double and sector as int, with null kept as an invalid QVariant. Lines
    // therefore look the same to the audit whatever type the driver returned.
    return MovementLine{q.value(0).toInt(), q.value(1).toDouble(),
                        q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDouble()),
                        q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toInt())};
}

// The movement's line of `produto`, as stored.
std::optional<MovementLine> lineOf(const Database &db, int movimento, int produto)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT Produto_ID, Quantidade, Preco, Setor_ID FROM ItensMovimentacoes "
                                         "WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"),
                          {{QStringLiteral("ID"), movimento}, {QStringLiteral("Prod"), produto}});
    if (!q.next())
        return std::nullopt;
    return lineFrom(q);
}

bool sameVariant(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal, and a null never equals a value. Two values compare as text, so an int
    // 3 and a longlong 3 are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

} // namespace

MovementService::MovementService(Database &db) : m_db(db) {}

QString MovementService::confereCabecalho(const MovementHeader &header)
{
    const QString table = QStringLiteral("Movimentacoes");
    // The document is checked first, and the user stamp only when the document passes. One problem
    // is returned at a time, and an empty result means both fit their columns.
    QString problem = ColumnCheck::problem(table, QStringLiteral("Documento"),
                                           QStringLiteral("Documento (Nota Fiscal / Requisição)"), header.documento);
    if (problem.isEmpty())
        problem = ColumnCheck::problem(table, QStringLiteral("Usuario"), QStringLiteral("Usuário"), header.usuario);
    return problem;
}

void MovementService::exigeCabecalhoValido(const MovementHeader &header)
{
    if (const QString problem = confereCabecalho(header); !problem.isEmpty())
        throw DatabaseError(problem);
}

int MovementService::cria(MovementHeader header, const QList<MovementLine> &lines)
{
    // A collision with another workstation runs the whole operation again.
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        const int id = registra(header, lines);
        // Audit and ledger run after registra, so they see the new number and the inserted lines.
        MovementAudit(m_db).criado(id, header, lines);
        QList<int> produtos;
        for (const MovementLine &line : lines)
            produtos << line.produtoId;
        // WholeMovement scope, since every line of the movement is new.
        LedgerChange(m_db, id, produtos, LedgerChange::Scope::WholeMovement).aplica();
        transaction.commit();
        return id;
    });
}

int MovementService::registra(MovementHeader header, const QList<MovementLine> &lines)
{
    // Checked before any lock or number is taken.
    exigeCabecalhoValido(header);
    Transaction transaction(m_db);
    // The number first, then the products in key order: every writer takes its locks in this
    // order, so two workstations wait for each other instead of deadlocking.
    header.id = Rotinas::ProximoCodigo(m_db, QStringLiteral("Movimentacoes"), QStringLiteral("Movimentacao_ID"));
    QList<int> touched;
    for (const MovementLine &line : lines)
        touched << line.produtoId;
    // Locks are taken before the header and lines are inserted.
    travaProdutos(touched);
    m_db.exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID, "
                             "Documento, Usuario) VALUES (:ID, :Emp, :Data, :Hora, :Tipo, :Pessoa, :Doc, :Usuario)"),
              headerParams(header));
    insereItens(header.id, lines);
    transaction.commit();
    return header.id;
}

void MovementService::alteraCabecalho(const MovementHeader &header)
{
    // A collision with another workstation runs the whole operation again.
    exigeCabecalhoValido(header);
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        // The stored header is both the audit's before-image and the base that mudaContagem
        // compares against.
        const std::optional<MovementHeader> before = cabecalho(header.id);
        if (!before)
            throw DatabaseError(QStringLiteral("A movimentação %1 não existe mais.").arg(header.id));
        // Its products before the header: the order of their lines changes with it.
        const QList<int> produtos = produtosDo(header.id);
        travaProdutos(produtos);
        std::optional<LedgerChange> change;
        // The LedgerChange is constructed before the update, while the old header is still stored.
        // It is built only when date, time, type or company change, so a new party or document
        // alone records no ledger change.
        if (mudaContagem(*before, header))
            change.emplace(m_db, header.id, produtos, LedgerChange::Scope::WholeMovement);
        gravaCabecalho(*before, header);
        if (change)
            change->aplica();
        transaction.commit();
    });
}

bool MovementService::mudaContagem(const MovementHeader &antes, const MovementHeader &depois)
{
    // Party, document and user stamp are not compared, so a change to them alone returns false.
    return antes.data != depois.data || antes.hora != depois.hora || antes.tipo != depois.tipo ||
           !sameVariant(antes.empresaId, depois.empresaId);
}

void MovementService::gravaCabecalho(const MovementHeader &antes, const MovementHeader &header)
{
    m_db.exec(QStringLiteral("UPDATE Movimentacoes SET Data = :Data, Hora = :Hora, Tipo = :Tipo, Pessoa_ID = :Pessoa, "
                             "Empresa_ID = :Emp, Documento = :Doc, Usuario = :Usuario WHERE Movimentacao_ID = :ID"),
              headerParams(header));
    // Audited after the update, inside the same transaction.
    MovementAudit(m_db).cabecalhoAlterado(antes, header);
}

void MovementService::gravaItem(int movimento, const MovementLine &line, std::optional<int> substitui)
{
    // A collision with another workstation runs the whole operation again.
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        // A line needs its header: say so rather than let the engine refuse the key.
        if (!cabecalho(movimento))
            throw DatabaseError(
                QStringLiteral("Não há movimentação gravada para este item: grave o cabeçalho da movimentação "
                               "antes de incluir itens."));
        // The replaced product is locked too, since its line is deleted when the edit changes the
        // product.
        QList<int> produtos{line.produtoId};
        if (substitui)
            produtos << *substitui;
        travaProdutos(produtos);
        // Constructed before gravaLinha writes, so it is built while the old line is still in
        // place.
        LedgerChange change(m_db, movimento, produtos);
        gravaLinha(movimento, line, substitui);
        change.aplica();
        transaction.commit();
    });
}

void MovementService::gravaLinha(int movimento, const MovementLine &line, std::optional<int> substitui)
{
    // A substitui equal to the new product is a plain edit of that line and is handled as if no
    // product were replaced.
    const bool replacesProduct = substitui && *substitui != line.produtoId;
    // The line as it was: the edited product's when the edit changed the product.
    std::optional<MovementLine> before;
    if (replacesProduct) {
        // An edited line turned into a product the movement already holds would silently
        // replace that product's own line.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes "
                                       "WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"),
                        {{QStringLiteral("ID"), movimento}, {QStringLiteral("Prod"), line.produtoId}})
                .toInt() > 0)
            throw DatabaseError(jaPossuiItem());
        // Read before the delete, so the audit records the replaced line as it was. If that line
        // was already gone, before stays empty and the change is audited as an inclusion.
        before = lineOf(m_db, movimento, *substitui);
        m_db.exec(QStringLiteral("DELETE FROM ItensMovimentacoes WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"),
                  {{QStringLiteral("ID"), movimento}, {QStringLiteral("Prod"), *substitui}});
    }
    const QVariantMap key{{QStringLiteral("ID"), movimento}, {QStringLiteral("Prod"), line.produtoId}};
    const std::optional<MovementLine> existing =
        replacesProduct ? std::nullopt : lineOf(m_db, movimento, line.produtoId);
    // Without a product replacement, an existing line of the product is updated in place instead
    // of inserted a second time.
    if (existing) {
        before = existing;
        confereFaixa(line);
        QVariantMap params = key;
        params.insert(QStringLiteral("Quant"), line.quantidade);
        params.insert(QStringLiteral("Preco"), moneyOrNull(line.preco));
        QString sql = QStringLiteral("UPDATE ItensMovimentacoes SET Quantidade = :Quant, Preco = :Preco");
        // An empty sector keeps the stored one. Insertion, by contrast, binds a null sector.
        if (!line.setorId.isNull() && line.setorId.isValid()) {
            sql += QStringLiteral(", Setor_ID = :Setor");
            params.insert(QStringLiteral("Setor"), line.setorId);
        }
        m_db.exec(sql + QStringLiteral(" WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"), params);
    } else {
        insereItens(movimento, {line});
    }
    // The trail keeps the line as stored (money rounded, the sector kept).
    const MovementLine stored = *lineOf(m_db, movimento, line.produtoId);
    if (before)
        MovementAudit(m_db).itemAlterado(movimento, *before, stored);
    else
        MovementAudit(m_db).itemIncluido(movimento, stored);
}

void MovementService::alteraMovimento(const MovementHeader &header, int produtoAnterior, const MovementLine &line)
{
    // A collision with another workstation runs the whole operation again.
    exigeCabecalhoValido(header);
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        // The line shown may have been deleted meanwhile (another window or workstation): an
        // edit of it must not bring it back.
        const std::optional<MovementHeader> before = cabecalho(header.id);
        if (!before)
            throw DatabaseError(QStringLiteral("A movimentação %1 não existe mais.").arg(header.id));
        // Checked against produtoAnterior, the product the line had when it was shown.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes "
                                       "WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"),
                        {{QStringLiteral("ID"), header.id}, {QStringLiteral("Prod"), produtoAnterior}})
                .toInt() == 0)
            throw DatabaseError(
                QStringLiteral("O item desta linha da movimentação %1 não existe mais.").arg(header.id));
        // When the edit changes the product to one the movement already holds, it is refused here,
        // before any lock, with the same message gravaLinha uses.
        if (line.produtoId != produtoAnterior &&
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes "
                                       "WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"),
                        {{QStringLiteral("ID"), header.id}, {QStringLiteral("Prod"), line.produtoId}})
                    .toInt() > 0)
            throw DatabaseError(jaPossuiItem());
        // One walk for both changes: a header that moves or recounts the lines takes them all.
        QList<int> produtos = produtosDo(header.id);
        // The new product is appended, so its row is locked too when the edit changes the product.
        produtos << line.produtoId;
        travaProdutos(produtos);
        const bool wholeMovement = mudaContagem(*before, header);
        // A change to date, time, type or company recomputes the ledger for every product of the
        // movement. Otherwise only the line's old and new products are recomputed.
        LedgerChange change(m_db, header.id, wholeMovement ? produtos : QList<int>{produtoAnterior, line.produtoId},
                            wholeMovement ? LedgerChange::Scope::WholeMovement : LedgerChange::Scope::Lines);
        // Header first, then the line, both in one transaction, so the audit writes the header
        // change before the line change.
        gravaCabecalho(*before, header);
        gravaLinha(header.id, line, produtoAnterior);
        change.aplica();
        transaction.commit();
    });
}

void MovementService::excluiItem(int movimento, int produto, bool removeCabecalhoVazio)
{
    // A collision with another workstation runs the whole operation again.
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        // Besides the movements table, only the deleted product's row is locked.
        travaProdutos({produto});
        LedgerChange change(m_db, movimento, {produto});
        const QVariantMap id{{QStringLiteral("ID"), movimento}};
        const MovementAudit audit(m_db);
        // A line that no longer exists leaves no audit entry, and the DELETE then removes nothing.
        if (const std::optional<MovementLine> line = lineOf(m_db, movimento, produto))
            audit.itemExcluido(movimento, *line);
        m_db.exec(QStringLiteral("DELETE FROM ItensMovimentacoes WHERE Movimentacao_ID = :ID AND Produto_ID = :Prod"),
                  {{QStringLiteral("ID"), movimento}, {QStringLiteral("Prod"), produto}});
        // With removeCabecalhoVazio set, deleting the last line also deletes the header, which is
        // audited with an empty line list.
        if (removeCabecalhoVazio &&
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ItensMovimentacoes WHERE Movimentacao_ID = :ID"), id)
                    .toInt() == 0) {
            if (const std::optional<MovementHeader> header = cabecalho(movimento))
                audit.excluido(*header, {});
            m_db.exec(QStringLiteral("DELETE FROM Movimentacoes WHERE Movimentacao_ID = :ID"), id);
        }
        change.aplica();
        transaction.commit();
    });
}

void MovementService::exclui(int movimento)
{
    // A collision with another workstation runs the whole operation again.
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        // This first read only decides which products to lock.
        const QList<MovementLine> lines = itens(movimento);
        QList<int> produtos;
        for (const MovementLine &line : lines)
            produtos << line.produtoId;
        travaProdutos(produtos);
        LedgerChange change(m_db, movimento, produtos, LedgerChange::Scope::WholeMovement);
        // Read again under the locks: what is deleted is what the trail keeps.
        if (const std::optional<MovementHeader> header = cabecalho(movimento))
            MovementAudit(m_db).excluido(*header, itens(movimento));
        const QVariantMap id{{QStringLiteral("ID"), movimento}};
        // Lines are deleted first, while their header still exists.
        m_db.exec(QStringLiteral("DELETE FROM ItensMovimentacoes WHERE Movimentacao_ID = :ID"), id);
        m_db.exec(QStringLiteral("DELETE FROM Movimentacoes WHERE Movimentacao_ID = :ID"), id);
        // Applied after both deletes, inside the same transaction.
        change.aplica();
        transaction.commit();
    });
}

std::optional<MovementHeader> MovementService::cabecalho(int movimento) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID, "
                                           "Documento, Usuario FROM Movimentacoes WHERE Movimentacao_ID = :ID"),
                            {{QStringLiteral("ID"), movimento}});
    if (!q.next())
        return std::nullopt;
    MovementHeader h;
    h.id = q.value(0).toInt();
    // A null company or party becomes an invalid QVariant.
    h.empresaId = q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toInt());
    // Only the first ten characters of the date text are parsed. The time must be exactly
    // "HH:mm:ss", otherwise it reads as invalid.
    h.data = QDate::fromString(q.value(2).toString().left(10), Qt::ISODate);
    h.hora = QTime::fromString(q.value(3).toString(), QStringLiteral("HH:mm:ss"));
    h.tipo = q.value(4).toString();
    h.pessoaId = q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toInt());
    h.documento = q.value(6).toString();
    h.usuario = q.value(7).toString();
    return h;
}

QList<MovementLine> MovementService::itens(int movimento) const
{
    QList<MovementLine> lines;
    // Lines come back in product-number order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Produto_ID, Quantidade, Preco, Setor_ID FROM ItensMovimentacoes\n"
                                           "WHERE Movimentacao_ID = :ID\nORDER BY Produto_ID"),
                            {{QStringLiteral("ID"), movimento}});
    while (q.next())
        lines.append(lineFrom(q));
    return lines;
}

QList<int> MovementService::produtosDo(int movimento) const
{
    QList<int> produtos;
    for (const MovementLine &line : itens(movimento))
        produtos << line.produtoId;
    return produtos;
}

void MovementService::insereItens(int movimento, const QList<MovementLine> &lines)
{
    // With no lines, nothing is prepared or run.
    if (lines.isEmpty())
        return;
    // Prepared once and run again for each line.
    QSqlQuery insert = m_db.prepare(
        QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Setor_ID, Produto_ID, Quantidade, "
                       "Preco) VALUES (:ID, :Setor, :Prod, :Quant, :Preco)"));
    for (const MovementLine &line : lines) {
        // A line out of range throws before its own insert, after earlier lines were already
        // inserted in the caller's transaction.
        confereFaixa(line);
        m_db.execPrepared(insert, {{QStringLiteral("ID"), movimento},
                                   {QStringLiteral("Setor"), orNull(line.setorId, QMetaType::Int)},
                                   {QStringLiteral("Prod"), line.produtoId},
                                   {QStringLiteral("Quant"), line.quantidade},
                                   {QStringLiteral("Preco"), moneyOrNull(line.preco)}});
    }
}

void MovementService::travaProdutos(const QList<int> &produtos)
{
    // The movements' table first, as a new movement takes it to draw its number: every writer
    // then meets the locks in one order and none waits for another in a circle.
    m_db.lockForNumbering(QStringLiteral("Movimentacoes"));
    m_db.lockRows(QStringLiteral("Produtos"), QStringLiteral("Produto_ID"), produtos);
}

} // namespace armavelo
