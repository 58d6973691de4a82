/*
 * Runs stock counts (inventários) for a company. A count is opened with an optional scope of
 * groups and sectors, collects counted quantities, is compared against the ledger at its moment,
 * and is closed by posting one entry and one exit movement for the differences. Every write runs
 * inside m_db.retrying with its own Transaction and calls exigeAberta first, so only an open count
 * changes and writers to one count run one after another. While a count is open, calcula derives
 * each product's system quantity and average cost from the ledger. fecha freezes them into
 * InventariosSaldos, and afterwards produtos reads that frozen copy through gravados. Counted rows
 * only accumulate in InventariosItens and are summed per product, so corrections add a line
 * instead of editing one.
 */
#include "Stocktake.h"

#include "MovementRules.h"
#include "MovementService.h"
#include "MovementType.h"
#include "StockBalance.h"
#include "StocktakeInput.h"
#include "app/AnsiCodec.h"
#include "app/Database.h"
#include "app/DateRange.h"
#include "app/Rotinas.h"
#include "app/Transaction.h"
#include "app/ValueRange.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace armavelo {

namespace {

// Rounds every quantity that is compared or stored, so float residue from a subtraction becomes
// exactly zero before the sign tests in fecha.
double arredonda(double value)
{
    return Money::roundDouble(value, Money::decimals, Money::Rounding::HalfAwayFromZero);
}

// A null date gives an invalid moment. A null or unreadable hour falls back to midnight, so a date
// alone still yields a moment at 00:00.
QDateTime momentoDe(const QVariant &data, const QVariant &hora)
{
    if (data.isNull())
        return {};
    const QTime time = hora.isNull() ? QTime(0, 0) : hora.toTime();
    return QDateTime(data.toDate(), time.isValid() ? time : QTime(0, 0));
}

// An invalid moment binds a null typed as QDate (horaDe uses QTime), so the column is written as
// NULL and momentoDe reads it back as invalid.
QVariant dataDe(const QDateTime &moment)
{
    return moment.isValid() ? QVariant(moment.date()) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant horaDe(const QDateTime &moment)
{
    return moment.isValid() ? QVariant(moment.time()) : QVariant(QMetaType(QMetaType::QTime));
}

// Local time with the milliseconds dropped: 10:15:30.742 becomes 10:15:30.
QDateTime agora()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

// The products of a count's scope (`:Inv`, `:Emp`): in one of its groups when it names any, and
// moved by the company in one of its sectors when it names any.
QString escopoSql()
{
    // Each condition holds trivially when the count has no rows of that kind, so a count with
    // neither groups nor sectors covers every product.
    return QStringLiteral(
        "SELECT P.Produto_ID FROM Produtos P\n"
        "WHERE (NOT EXISTS (SELECT 1 FROM InventariosGrupos G WHERE G.Inventario_ID = :Inv)\n"
        "  OR P.Grupo_ID IN (SELECT G.Grupo_ID FROM InventariosGrupos G WHERE G.Inventario_ID = :Inv))\n"
        "AND (NOT EXISTS (SELECT 1 FROM InventariosSetores S WHERE S.Inventario_ID = :Inv)\n"
        "  OR EXISTS (SELECT 1 FROM ItensMovimentacoes IM\n"
        "    INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
        "    INNER JOIN InventariosSetores S ON S.Setor_ID = IM.Setor_ID\n"
        "    WHERE S.Inventario_ID = :Inv AND IM.Produto_ID = P.Produto_ID AND M.Empresa_ID = :Emp))");
}

// Both :Inv and :Emp are bound wherever escopoSql is embedded, although :Emp only matters when the
// count names sectors.
QVariantMap escopoParams(const Stocktake::Contagem &contagem)
{
    return {{QStringLiteral("Inv"), contagem.id}, {QStringLiteral("Emp"), contagem.empresa}};
}

// Sorts and drops repeats: {3, 1, 3} gives {1, 3}. abre compares scopes in this form, and fecha
// locks products in this ascending order.
QList<int> ordenados(QList<int> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

// Counted minus system, rounded. A product that was not counted has no difference. For example, 8
// counted against 10.5 in the system gives -2.5.
double Stocktake::Produto::diferenca() const
{
    return contado ? arredonda(*contado - sistema) : 0.0;
}

// The difference times the average cost, rounded to cents. For example, -2.5 at 4.1234 gives
// -10.3085, which becomes -10.31.
Money Stocktake::Produto::valor() const
{
    const double value = custo.multiplied(diferenca()).toDouble();
    return Money::fromDouble(Money::roundDouble(value, 2, Money::Rounding::HalfAwayFromZero));
}

// Positive values add to sobras and the rest to faltas. A zero value changes neither, so liquido
// is surplus plus (negative) shortage.
Stocktake::Totais Stocktake::totais(const QList<Produto> &produtos)
{
    Totais t;
    for (const Produto &p : produtos) {
        const Money value = p.valor();
        if (value > Money())
            t.sobras += value;
        else
            t.faltas += value;
    }
    t.liquido = t.sobras + t.faltas;
    return t;
}

Stocktake::Stocktake(Database &db, const QString &usuario, const QString &estacao)
    : m_db(db), m_usuario(usuario), m_estacao(estacao)
{
}

// A code other than A, F or C comes back unchanged.
QString Stocktake::situacaoTexto(const QString &situacao)
{
    if (situacao == QLatin1String("A"))
        return QStringLiteral("Aberto");
    if (situacao == QLatin1String("F"))
        return QStringLiteral("Fechado");
    if (situacao == QLatin1String("C"))
        return QStringLiteral("Cancelado");
    return situacao;
}

QString Stocktake::documento(int inventario)
{
    return QStringLiteral("Inventário %1").arg(inventario);
}

// A missing moment means now, checked by DateRange before any transaction opens. The scope is
// normalised so that the same groups and sectors, in any order or with repeats, match an already
// open count.
int Stocktake::abre(int empresa, const QDateTime &momento, const Escopo &escopo)
{
    const QDateTime moment = momento.isValid() ? momento : agora();
    if (const QString problem = DateRange::problem(moment.date()); !problem.isEmpty())
        throw DatabaseError(problem);
    const Escopo wanted{ordenados(escopo.grupos), ordenados(escopo.setores)};
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        // Numbering also serialises the check for an open count of the same scope.
        const int id = Rotinas::ProximoCodigo(m_db, QStringLiteral("Inventarios"), QStringLiteral("Inventario_ID"));
        // The company is checked inside the transaction, after the numbering.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Empresa WHERE Empresa_ID = :Emp"), {{"Emp", empresa}})
                .toInt() == 0)
            throw DatabaseError(QStringLiteral("A empresa %1 não existe.").arg(empresa));
        // contagem reads groups and sectors in ascending order, and `wanted` is sorted the same
        // way. Equal sets therefore compare equal, and the check refuses a second open count with
        // them.
        for (const Contagem &other : lista()) {
            if (other.aberta() && other.empresa == empresa && other.escopo == wanted)
                throw DatabaseError(QStringLiteral("O inventário %1 já está aberto para esta empresa com o mesmo "
                                                   "escopo: feche-o ou cancele-o antes de abrir outro.")
                                        .arg(other.id));
        }
        const QDateTime now = agora();
        // Data/Hora is the moment the ledger is read up to, while DataAbertura/HoraAbertura record
        // when the count was opened. The user name is cut to 40 characters.
        m_db.exec(QStringLiteral("INSERT INTO Inventarios (Inventario_ID, Empresa_ID, Data, Hora, Situacao, Usuario, "
                                 "DataAbertura, HoraAbertura) VALUES (:ID, :Emp, :Data, :Hora, 'A', :Usuario, "
                                 ":DataAb, :HoraAb)"),
                  {{"ID", id},
                   {"Emp", empresa},
                   {"Data", dataDe(moment)},
                   {"Hora", horaDe(moment)},
                   {"Usuario", m_usuario.left(40)},
                   {"DataAb", dataDe(now)},
                   {"HoraAb", horaDe(now)}});
        for (const int grupo : wanted.grupos)
            m_db.exec(QStringLiteral("INSERT INTO InventariosGrupos (Inventario_ID, Grupo_ID) VALUES (:ID, :G)"),
                      {{"ID", id}, {"G", grupo}});
        for (const int setor : wanted.setores)
            m_db.exec(QStringLiteral("INSERT INTO InventariosSetores (Inventario_ID, Setor_ID) VALUES (:ID, :S)"),
                      {{"ID", id}, {"S", setor}});
        transaction.commit();
        return id;
    });
}

// Gives nullopt for an unknown id. Entrada and Saida stay QVariant, so a count closed without a
// movement keeps its null.
std::optional<Stocktake::Contagem> Stocktake::contagem(int inventario) const
{
    const QVariantMap params{{QStringLiteral("ID"), inventario}};
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Inventario_ID, Empresa_ID, Data, Hora, Situacao, Usuario, "
                                           "DataAbertura, HoraAbertura, DataEncerramento, HoraEncerramento, "
                                           "Entrada_ID, Saida_ID FROM Inventarios WHERE Inventario_ID = :ID"),
                            params);
    if (!q.next())
        return std::nullopt;
    Contagem c;
    c.id = q.value(0).toInt();
    c.empresa = q.value(1).toInt();
    c.momento = momentoDe(q.value(2), q.value(3));
    c.situacao = q.value(4).toString();
    c.usuario = q.value(5).toString();
    c.abertura = momentoDe(q.value(6), q.value(7));
    c.encerramento = momentoDe(q.value(8), q.value(9));
    c.entrada = q.value(10);
    c.saida = q.value(11);
    QSqlQuery grupos = m_db.exec(
        QStringLiteral("SELECT Grupo_ID FROM InventariosGrupos WHERE Inventario_ID = :ID ORDER BY Grupo_ID"), params);
    while (grupos.next())
        c.escopo.grupos << grupos.value(0).toInt();
    QSqlQuery setores = m_db.exec(
        QStringLiteral("SELECT Setor_ID FROM InventariosSetores WHERE Inventario_ID = :ID ORDER BY Setor_ID"), params);
    while (setores.next())
        c.escopo.setores << setores.value(0).toInt();
    return c;
}

// The ids are read to the end before each count runs its own queries. Counts come newest first.
QList<Stocktake::Contagem> Stocktake::lista() const
{
    QList<int> ids;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Inventario_ID FROM Inventarios ORDER BY Inventario_ID DESC"));
    while (q.next())
        ids << q.value(0).toInt();
    QList<Contagem> all;
    for (const int id : ids) {
        if (auto c = contagem(id))
            all << *c;
    }
    return all;
}

// Locks the count's row before reading it, and every caller runs this inside its Transaction. This
// lets a close or cancel wait for a pending count, or the reverse. Any situation other than F or C
// is taken as open.
Stocktake::Contagem Stocktake::exigeAberta(int inventario)
{
    m_db.lockRows(QStringLiteral("Inventarios"), QStringLiteral("Inventario_ID"), {inventario});
    const std::optional<Contagem> c = contagem(inventario);
    if (!c)
        throw DatabaseError(QStringLiteral("O inventário %1 não existe.").arg(inventario));
    if (c->situacao == QLatin1String("F"))
        throw DatabaseError(
            QStringLiteral("O inventário %1 já foi fechado: não pode mais ser alterado.").arg(inventario));
    if (c->situacao == QLatin1String("C"))
        throw DatabaseError(
            QStringLiteral("O inventário %1 foi cancelado: não pode mais ser alterado.").arg(inventario));
    return *c;
}

// Runs the scope query filtered to one product. The result is true when that product is in the
// scope.
bool Stocktake::noEscopo(const Contagem &contagem, int produto) const
{
    QVariantMap params = escopoParams(contagem);
    params.insert(QStringLiteral("Prod"), produto);
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) E WHERE E.Produto_ID = :Prod").arg(escopoSql()),
                       params)
               .toInt() > 0;
}

// An unknown count has no products, so this gives false.
bool Stocktake::noEscopo(int inventario, int produto) const
{
    const std::optional<Contagem> c = contagem(inventario);
    return c && noEscopo(*c, produto);
}

void Stocktake::exigeNoEscopo(const Contagem &contagem, int produto) const
{
    if (!noEscopo(contagem, produto))
        throw DatabaseError(
            QStringLiteral("O produto %1 não faz parte do inventário %2.").arg(produto).arg(contagem.id));
}

// Each call adds a row and never updates one. The counted quantity is therefore the sum of a
// product's rows. Code, user and station are cut to 60, 40 and 60 characters.
void Stocktake::insereLinha(int inventario, int produto, double quantidade, const QString &codigo)
{
    if (const auto outOfRange = ValueRange::confereQuantidade(quantidade))
        throw DatabaseError(*outOfRange);
    const QDateTime now = agora();
    m_db.exec(QStringLiteral("INSERT INTO InventariosItens (Inventario_ID, Produto_ID, Quantidade, Codigo, Usuario, "
                             "Estacao, Data, Hora) VALUES (:Inv, :Prod, :Qtd, :Cod, :Usuario, :Estacao, :Data, :Hora)"),
              {{"Inv", inventario},
               {"Prod", produto},
               {"Qtd", quantidade},
               {"Cod", codigo.left(60)},
               {"Usuario", m_usuario.left(40)},
               {"Estacao", m_estacao.left(60)},
               {"Data", dataDe(now)},
               {"Hora", horaDe(now)}});
}

// `!(x >= 0)` also refuses NaN, because any comparison with NaN is false.
void Stocktake::conta(int inventario, int produto, double quantidade, const QString &codigo)
{
    if (!(quantidade >= 0))
        throw DatabaseError(QStringLiteral("A quantidade contada não pode ser negativa."));
    m_db.retrying([&] {
        Transaction transaction(m_db);
        const Contagem c = exigeAberta(inventario);
        exigeNoEscopo(c, produto);
        insereLinha(inventario, produto, quantidade, codigo);
        transaction.commit();
    });
}

// Every quantity is checked before the transaction opens. One product outside the scope then
// rejects the whole batch, since all lines share one commit.
void Stocktake::contaLote(int inventario, const QList<Contada> &linhas)
{
    for (const Contada &line : linhas) {
        if (!(line.quantidade >= 0))
            throw DatabaseError(QStringLiteral("A quantidade contada não pode ser negativa."));
    }
    m_db.retrying([&] {
        Transaction transaction(m_db);
        const Contagem c = exigeAberta(inventario);
        for (const Contada &line : linhas) {
            exigeNoEscopo(c, line.produtoId);
            insereLinha(inventario, line.produtoId, line.quantidade, line.codigo);
        }
        transaction.commit();
    });
}

// `total` is the amount the counter wants, and `visto` is the sum they saw. Only the difference is
// added. For example, saw 10, wants 7, and someone else added 2 meanwhile: the sum is 12, the
// delta is -3, and the result is 9.
void Stocktake::corrige(int inventario, int produto, double total, double visto)
{
    if (!(total >= 0))
        throw DatabaseError(QStringLiteral("A quantidade contada não pode ser negativa."));
    m_db.retrying([&] {
        Transaction transaction(m_db);
        const Contagem c = exigeAberta(inventario);
        exigeNoEscopo(c, produto);
        const double sum = m_db.scalar(QStringLiteral("SELECT SUM(Quantidade) FROM InventariosItens "
                                                      "WHERE Inventario_ID = :Inv AND Produto_ID = :Prod"),
                                       {{"Inv", inventario}, {"Prod", produto}})
                               .toDouble();
        // What others added since the counter looked stays; a total that would fall below zero is not.
        const double delta = arredonda(total - visto);
        // For example, a stored sum of 2 with total 0 and visto 5 gives a delta of -5 and a result
        // of -3, which is refused.
        if (arredonda(sum + delta) < 0)
            throw DatabaseError(QStringLiteral("A quantidade contada não pode ser negativa."));
        insereLinha(inventario, produto, delta, QString());
        transaction.commit();
    });
}

// Writes nothing. Each file line is refused if the parser refused it, if its code is unknown, or
// if the product is outside the count. Accepted lines come back as Contada for contaLote, and
// refusals carry the file's own line number.
Stocktake::Arquivo Stocktake::confereArquivo(int inventario, const QByteArray &bytes) const
{
    Arquivo result;
    for (const StocktakeInput::LinhaArquivo &line : StocktakeInput::arquivo(AnsiCodec::decodeTextFile(bytes))) {
        QString problem = line.leitura.recusa;
        std::optional<int> produto;
        if (problem.isEmpty()) {
            produto = produtoDoCodigo(line.leitura.codigo);
            if (!produto)
                problem = QStringLiteral("código desconhecido: %1").arg(line.leitura.codigo);
            else if (!noEscopo(inventario, *produto))
                problem = QStringLiteral("o produto %1 não faz parte do inventário.").arg(line.leitura.codigo);
        }
        if (problem.isEmpty())
            result.conhecidas << Contada{*produto, line.leitura.quantidade, line.leitura.codigo};
        else
            result.recusas << QStringLiteral("Linha %1: %2").arg(line.numero).arg(problem);
    }
    return result;
}

// GTIN codes are tried before Referencia. MIN takes the lowest id when several products share a
// code, and MIN over no rows is NULL, which is how "not found" shows.
std::optional<int> Stocktake::produtoDoCodigo(const QString &codigo) const
{
    const QString code = codigo.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    QVariant found =
        m_db.scalar(QStringLiteral("SELECT MIN(Produto_ID) FROM ProdutosCodigos WHERE GTIN = :Cod"), {{"Cod", code}});
    if (found.isNull())
        found = m_db.scalar(QStringLiteral("SELECT MIN(Produto_ID) FROM Produtos WHERE Referencia = :Cod"),
                            {{"Cod", code}});
    if (found.isNull())
        return std::nullopt;
    return found.toInt();
}

// Rows come in insertion order. corrige's deltas appear as their own rows, with an empty code and
// possibly a negative quantity.
QList<Stocktake::Linha> Stocktake::linhas(int inventario) const
{
    QList<Linha> result;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Item_ID, Produto_ID, Quantidade, Codigo, Usuario, Estacao, Data, "
                                           "Hora FROM InventariosItens WHERE Inventario_ID = :Inv ORDER BY Item_ID"),
                            {{"Inv", inventario}});
    while (q.next())
        result << Linha{q.value(0).toInt(),
                        q.value(1).toInt(),
                        q.value(2).toDouble(),
                        q.value(3).toString(),
                        q.value(4).toString(),
                        q.value(5).toString(),
                        momentoDe(q.value(6), q.value(7))};
    return result;
}

// Products in scope are sorted by reference in the dialect's text order. `index` maps a product id
// to its position in `result` for the ledger and count passes.
QList<Stocktake::Produto> Stocktake::calcula(const Contagem &contagem) const
{
    const QVariantMap params = escopoParams(contagem);
    QList<Produto> result;
    QHash<int, qsizetype> index;
    QSqlQuery products =
        m_db.exec(QStringLiteral("SELECT P.Produto_ID, P.Referencia, P.Descricao, P.Unidade, P.Localizacao\n"
                                 "FROM Produtos P WHERE P.Produto_ID IN (\n%1\n)\nORDER BY %2, P.Produto_ID")
                      .arg(escopoSql(), m_db.dialect().textOrder(QStringLiteral("P.Referencia"))),
                  params);
    while (products.next()) {
        Produto p;
        p.produtoId = products.value(0).toInt();
        p.referencia = products.value(1).toString();
        p.descricao = products.value(2).toString();
        p.unidade = products.value(3).toString();
        p.localizacao = products.value(4).toString();
        index.insert(p.produtoId, result.size());
        result << p;
    }

    // The ledger up to the moment, in the order the arithmetic takes it: the average cost counts
    // every company's lines, the quantity only this company's. Lines dated at the moment count
    // (those posted at closing come after them, having higher numbers).
    QVariantMap ledgerParams = params;
    ledgerParams.insert(QStringLiteral("Data"), dataDe(contagem.momento));
    ledgerParams.insert(QStringLiteral("Hora"), horaDe(contagem.momento));
    // A movement with a null Hora counts as at or before any hour of its day. The ordering keeps
    // each product's lines contiguous and in time order, as settle needs.
    QSqlQuery ledger =
        m_db.exec(QStringLiteral("SELECT IM.Produto_ID, IM.Quantidade, IM.Preco, M.Tipo, M.Empresa_ID\n"
                                 "FROM ItensMovimentacoes IM\n"
                                 "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                 "WHERE IM.Produto_ID IN (\n%1\n)\n"
                                 "AND (M.Data < :Data OR (M.Data = :Data AND (M.Hora IS NULL OR M.Hora <= :Hora)))\n"
                                 "ORDER BY IM.Produto_ID, M.Data, M.Hora, M.Movimentacao_ID")
                      .arg(escopoSql()),
                  ledgerParams);
    int current = -1;
    QList<StockBalance::LedgerLine> lines;
    double companyBalance = 0;
    // Stores the totals of the product just finished. The first call, when current is -1, does
    // nothing. A product without ledger lines keeps sistema 0 and the default cost.
    const auto settle = [&] {
        if (current < 0 || !index.contains(current))
            return;
        Produto &p = result[index.value(current)];
        p.sistema = arredonda(companyBalance);
        // The cost comes from every company's lines, while the quantity comes from this company's
        // only.
        p.custo = StockBalance::calcula(lines).preco;
    };
    while (ledger.next()) {
        const int produto = ledger.value(0).toInt();
        if (produto != current) {
            settle();
            current = produto;
            lines.clear();
            companyBalance = 0;
        }
        const QString tipo = ledger.value(3).toString();
        const double quantidade = ledger.value(1).toDouble();
        lines << StockBalance::LedgerLine{tipo, quantidade, ledger.value(2)};
        // Lines of other companies affect only the average cost.
        if (ledger.value(4).toInt() == contagem.empresa)
            companyBalance += MovementType::sign(tipo) * quantidade;
    }
    settle();

    // Counted rows of products no longer in scope are ignored. A product with no rows keeps an
    // empty `contado`.
    QSqlQuery counted = m_db.exec(QStringLiteral("SELECT Produto_ID, SUM(Quantidade) FROM InventariosItens "
                                                 "WHERE Inventario_ID = :Inv GROUP BY Produto_ID"),
                                  {{"Inv", contagem.id}});
    while (counted.next()) {
        const int produto = counted.value(0).toInt();
        if (index.contains(produto))
            result[index.value(produto)].contado = arredonda(counted.value(1).toDouble());
    }
    return result;
}

// Reads the copy frozen at closing. A null QuantidadeContada comes back as not counted.
QList<Stocktake::Produto> Stocktake::gravados(int inventario) const
{
    QList<Produto> result;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT P.Produto_ID, P.Referencia, P.Descricao, P.Unidade, P.Localizacao, S.QuantidadeSistema, "
                       "S.QuantidadeContada, S.Custo\n"
                       "FROM InventariosSaldos S INNER JOIN Produtos P ON P.Produto_ID = S.Produto_ID\n"
                       "WHERE S.Inventario_ID = :Inv\nORDER BY %1, P.Produto_ID")
            .arg(m_db.dialect().textOrder(QStringLiteral("P.Referencia"))),
        {{"Inv", inventario}});
    while (q.next()) {
        Produto p;
        p.produtoId = q.value(0).toInt();
        p.referencia = q.value(1).toString();
        p.descricao = q.value(2).toString();
        p.unidade = q.value(3).toString();
        p.localizacao = q.value(4).toString();
        p.sistema = q.value(5).toDouble();
        if (!q.value(6).isNull())
            p.contado = q.value(6).toDouble();
        p.custo = StockBalance::toMoney(q.value(7).toDouble());
        result << p;
    }
    return result;
}

// A closed count uses its frozen figures. An open or cancelled one is recalculated from the
// current ledger.
QList<Stocktake::Produto> Stocktake::produtos(int inventario) const
{
    const std::optional<Contagem> c = contagem(inventario);
    if (!c)
        throw DatabaseError(QStringLiteral("O inventário %1 não existe.").arg(inventario));
    return c->situacao == QLatin1String("F") ? gravados(inventario) : calcula(*c);
}

Stocktake::Fechamento Stocktake::fecha(int inventario, bool zerarNaoContados)
{
    return m_db.retrying([&] {
        Transaction transaction(m_db);
        const Contagem c = exigeAberta(inventario);
        MovementService service(m_db);
        // The products' locks before their balances are read, as every writer of movements takes
        // them: no save is half-way through their lines, and none starts until this commits.
        QList<int> scope;
        QSqlQuery ids = m_db.exec(escopoSql(), escopoParams(c));
        while (ids.next())
            scope << ids.value(0).toInt();
        // Locked in ascending id order, as ordenados leaves them.
        service.travaProdutos(ordenados(scope));

        // Computed only after the locks, so the balances cannot change before the movements are
        // posted.
        QList<Produto> produtos = calcula(c);
        QList<MovementLine> sobras;
        QList<MovementLine> faltas;
        for (Produto &p : produtos) {
            // Zeroing turns a product's whole system balance into a shortage. If the balance was
            // negative, it becomes a surplus.
            if (!p.contado && zerarNaoContados)
                p.contado = 0.0;
            const double diferenca = p.diferenca();
            // A surplus becomes an entry line and a shortage an exit line, each for the absolute
            // difference at the average cost. A zero difference posts nothing.
            if (diferenca > 0)
                sobras << MovementLine{p.produtoId, diferenca, p.custo.toVariant(), {}};
            else if (diferenca < 0)
                faltas << MovementLine{p.produtoId, -diferenca, p.custo.toVariant(), {}};
        }
        // An empty list posts nothing and returns 0. Both movements are dated at the count's
        // moment, so they come after the lines calcula counted at that moment.
        const auto posta = [&](char tipo, const QList<MovementLine> &lines) {
            if (lines.isEmpty())
                return 0;
            MovementHeader header;
            header.empresaId = c.empresa;
            header.data = c.momento.date();
            header.hora = c.momento.time();
            header.tipo = MovementType::code(tipo);
            header.documento = documento(c.id);
            header.usuario = MovementRules::MontaUsuario(m_usuario);
            return service.cria(header, lines);
        };
        // A braced initialiser evaluates left to right, so the entry is posted before the exit.
        Fechamento result{posta(MovementType::Entrada, sobras), posta(MovementType::Saida, faltas)};

        // Every product in scope is frozen, including those uncounted or without a difference, so
        // gravados lists the same products calcula did.
        for (const Produto &p : produtos)
            m_db.exec(QStringLiteral("INSERT INTO InventariosSaldos (Inventario_ID, Produto_ID, QuantidadeSistema, "
                                     "QuantidadeContada, Custo) VALUES (:Inv, :Prod, :Sis, :Cont, :Custo)"),
                      {{"Inv", c.id},
                       {"Prod", p.produtoId},
                       {"Sis", p.sistema},
                       {"Cont", p.contado ? QVariant(*p.contado) : QVariant(QMetaType(QMetaType::Double))},
                       {"Custo", p.custo.toVariant()}});
        const QDateTime now = agora();
        // An id of 0 (nothing posted) is written as NULL.
        const auto numero = [](int id) { return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int)); };
        m_db.exec(
            QStringLiteral("UPDATE Inventarios SET Situacao = 'F', DataEncerramento = :Data, "
                           "HoraEncerramento = :Hora, Entrada_ID = :Ent, Saida_ID = :Sai WHERE Inventario_ID = :ID"),
            {{"ID", c.id},
             {"Data", dataDe(now)},
             {"Hora", horaDe(now)},
             {"Ent", numero(result.entrada)},
             {"Sai", numero(result.saida)}});
        transaction.commit();
        return result;
    });
}

// Only an open count can be cancelled. Its counted rows stay, and nothing is posted.
void Stocktake::cancela(int inventario)
{
    m_db.retrying([&] {
        Transaction transaction(m_db);
        exigeAberta(inventario);
        const QDateTime now = agora();
        m_db.exec(QStringLiteral("UPDATE Inventarios SET Situacao = 'C', DataEncerramento = :Data, "
                                 "HoraEncerramento = :Hora WHERE Inventario_ID = :ID"),
                  {{"ID", inventario}, {"Data", dataDe(now)}, {"Hora", horaDe(now)}});
        transaction.commit();
    });
}

} // namespace armavelo
