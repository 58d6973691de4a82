/*
 * Keeps table SaldosItens in step with the ledger, one row per line holding the product's
 * unrounded balance and average cost after that line. Full passes read each line beside its stored
 * row using stateColumns, stateJoin and ledgerOrder, turn each into a Line with lineFrom, and hand
 * them to reconcilia. reconcilia queues missing rows in the batch insert and updates rows that
 * moved or differ; flush or concluiPassagem must follow to send what is queued. A save calls
 * avanca instead, which starts from the stored state before a date and walks only the later rows.
 */
#include "RunningState.h"

#include "app/Database.h"

#include <tuple>

namespace armavelo {

// Every placeholder carries %1. queue keys its values by the bare letters M, P, D, H, S and C,
// which match these names without that suffix.
RunningState::RunningState(Database &db)
    : m_db(db),
      m_inserts(
          db, QStringLiteral("INSERT INTO SaldosItens (Movimentacao_ID, Produto_ID, Data, Hora, Saldo, Custo) VALUES "),
          QStringLiteral(":M%1, :P%1, :D%1, :H%1, :S%1, :C%1"))
{
}

RunningState::~RunningState() = default;

QString RunningState::stateColumns()
{
    // The order is what lineFrom expects. S.Produto_ID sits fourth because, under the left join,
    // it is null exactly when the line has no state row.
    return QStringLiteral("IM.Movimentacao_ID, COALESCE(M.Data, ''), COALESCE(M.Hora, ''), S.Produto_ID, S.Data, "
                          "S.Hora, S.Saldo, S.Custo");
}

QString RunningState::stateJoin()
{
    return QStringLiteral("LEFT JOIN SaldosItens S ON S.Movimentacao_ID = IM.Movimentacao_ID AND S.Produto_ID = "
                          "IM.Produto_ID");
}

QString RunningState::ledgerOrder()
{
    // Text dates and times sort as they read; '' puts a header without one first on both engines
    // (a bare NULL would go first on one and last on the other).
    return QStringLiteral("COALESCE(M.Data, ''), COALESCE(M.Hora, ''), M.Movimentacao_ID");
}

// `c` is the index of the first state column, after the caller's own columns. StockLedger, for
// example, passes 3 after quantity, price and type.
RunningState::Line RunningState::lineFrom(const RowStream &row, int c)
{
    Line line;
    line.movimento = row.toInt(c);
    line.data = row.toString(c + 1);
    line.hora = row.toString(c + 2);
    // A missing row leaves dataRow, horaRow, saldo and custo empty, so the other fields mean
    // nothing when hasRow is false.
    line.hasRow = !row.isNull(c + 3);
    if (line.hasRow) {
        line.dataRow = row.toString(c + 4);
        line.horaRow = row.toString(c + 5);
        // A stored null stays a null QVariant rather than 0, so sameState later sees it as
        // differing and the row is rewritten.
        line.saldo = row.isNull(c + 6) ? QVariant() : QVariant(row.toDouble(c + 6));
        line.custo = row.isNull(c + 7) ? QVariant() : QVariant(row.toDouble(c + 7));
    }
    return line;
}

bool RunningState::sameState(const QVariant &saldo, const QVariant &custo, const StockBalance::Running &state)
{
    // This is exact double equality. Any difference, even in the last bit, counts as a change and
    // causes a rewrite.
    return !saldo.isNull() && !custo.isNull() && saldo.toDouble() == state.saldo && custo.toDouble() == state.custo;
}

QSqlQuery &RunningState::prepared(std::optional<QSqlQuery> &slot, const QString &sql)
{
    // Preparation happens on the first call only. Later calls return the kept query and ignore
    // `sql`, so each slot must always be used with the same statement.
    if (!slot)
        slot.emplace(m_db.prepare(sql));
    return *slot;
}

void RunningState::queue(int movimento, int produto, const QString &data, const QString &hora,
                         const StockBalance::Running &state)
{
    // The row is only queued in the batch, not written here. flush sends whatever is still queued.
    m_inserts.add({{QStringLiteral("M"), movimento},
                   {QStringLiteral("P"), produto},
                   {QStringLiteral("D"), data},
                   {QStringLiteral("H"), hora},
                   {QStringLiteral("S"), state.saldo},
                   {QStringLiteral("C"), state.custo}});
}

void RunningState::update(int movimento, int produto, const QString *data, const QString *hora,
                          const StockBalance::Running &state)
{
    QVariantMap params{{QStringLiteral("Saldo"), state.saldo},
                       {QStringLiteral("Custo"), state.custo},
                       {QStringLiteral("Mov"), movimento},
                       {QStringLiteral("Prod"), produto}};
    // A non-null `data` means the line's place changed, and `hora` must then be non-null too. Each
    // of the two statements keeps its own prepared slot because their parameter sets differ.
    if (data) {
        params.insert(QStringLiteral("Data"), *data);
        params.insert(QStringLiteral("Hora"), *hora);
        m_db.execPrepared(
            prepared(m_updatePlace, QStringLiteral("UPDATE SaldosItens SET Data = :Data, Hora = :Hora, "
                                                   "Saldo = :Saldo, Custo = :Custo\n"
                                                   "WHERE Movimentacao_ID = :Mov AND Produto_ID = :Prod")),
            params);
    } else {
        m_db.execPrepared(prepared(m_update, QStringLiteral("UPDATE SaldosItens SET Saldo = :Saldo, Custo = :Custo\n"
                                                            "WHERE Movimentacao_ID = :Mov AND Produto_ID = :Prod")),
                          params);
    }
    // Only updates are counted here; escritas adds the inserts the batch reports as sent.
    ++m_written;
}

// `places` must be at least as long as `lines` and aligned with it, since places.at(i) describes
// lines.at(i). The state starts at zero balance and zero cost.
StockBalance::Balance RunningState::reconcilia(int produto, const QList<StockBalance::LedgerLine> &lines,
                                               const QList<Line> &places)
{
    StockBalance::Running state;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        StockBalance::aplica(state, lines.at(i));
        const Line &place = places.at(i);
        // There are three outcomes that write: no row (insert), a row stored at another date or
        // time (rewrite its place and values), or the same place with a different state (values
        // only). A row matching in all four fields is left alone.
        if (!place.hasRow) {
            queue(place.movimento, produto, place.data, place.hora, state);
        } else if (place.dataRow != place.data || place.horaRow != place.hora) {
            update(place.movimento, produto, &place.data, &place.hora, state);
        } else if (!sameState(place.saldo, place.custo, state)) {
            update(place.movimento, produto, nullptr, nullptr, state);
        }
    }
    return StockBalance::fecha(state);
}

void RunningState::flush()
{
    m_inserts.flush();
}

// This is a correlated condition on the unaliased SaldosItens. StockCheck uses the same text to
// count orphans per product.
QString RunningState::orphanCondition()
{
    // A line without its header counts for nothing and has no place: its row goes too.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM ItensMovimentacoes IM\n"
                          "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                          "WHERE IM.Movimentacao_ID = SaldosItens.Movimentacao_ID\n"
                          "AND IM.Produto_ID = SaldosItens.Produto_ID)");
}

void RunningState::removeOrfaos(std::optional<int> produto)
{
    QString sql = QStringLiteral("DELETE FROM SaldosItens\nWHERE ") + orphanCondition();
    QVariantMap params;
    // Without a product, the delete examines every row of the table.
    if (produto) {
        sql += QStringLiteral("\nAND Produto_ID = :Prod");
        params.insert(QStringLiteral("Prod"), *produto);
    }
    m_db.exec(sql, params);
}

void RunningState::concluiPassagem(qint64 linhas)
{
    // Flushing first makes the queued inserts part of the count. After a pass each line read has
    // one row, so a count equal to `linhas` proves there are no orphans and the table-wide search
    // is skipped.
    flush();
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SaldosItens")).toLongLong() > linhas)
        removeOrfaos();
}

std::optional<StockBalance::Balance> RunningState::avanca(int produto, const QString &desde,
                                                          const std::optional<Placed> &novo)
{
    // The state before `desde` (kind 0, at most one row) and the lines from there on (kind 1), in
    // one statement: a save dated after the rest costs one seek. Read whole before any row is
    // written: a read still stepping through a table the same connection writes sees an undefined mix.
    QSqlQuery &walk =
        prepared(m_walk, QStringLiteral("SELECT 0, Movimentacao_ID, Data, Hora, Saldo, Custo, NULL, NULL, NULL\n"
                                        "FROM (SELECT Movimentacao_ID, Data, Hora, Saldo, Custo FROM SaldosItens\n"
                                        "WHERE Produto_ID = :Prod AND Data < :Data\n"
                                        "ORDER BY Data DESC, Hora DESC, Movimentacao_ID DESC\n"
                                        "LIMIT 1) B\n"
                                        "UNION ALL\n"
                                        "SELECT 1, S.Movimentacao_ID, S.Data, S.Hora, S.Saldo, S.Custo, IM.Quantidade, "
                                        "IM.Preco, M.Tipo\n"
                                        "FROM SaldosItens S\n"
                                        "INNER JOIN ItensMovimentacoes IM ON IM.Movimentacao_ID = S.Movimentacao_ID "
                                        "AND IM.Produto_ID = S.Produto_ID\n"
                                        "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = S.Movimentacao_ID\n"
                                        "WHERE S.Produto_ID = :Prod2 AND S.Data >= :Data2\n"
                                        "ORDER BY 1, 3, 4, 2"));
    // The same values are bound twice because each half of the union has its own placeholder
    // names. ORDER BY 1, 3, 4, 2 puts the single kind-0 row first, then the later rows in ledger
    // order.
    m_db.execPrepared(walk, {{QStringLiteral("Prod"), produto},
                             {QStringLiteral("Data"), desde},
                             {QStringLiteral("Prod2"), produto},
                             {QStringLiteral("Data2"), desde}});
    struct Step
    {
        int movimento;
        QString data;
        QString hora;
        StockBalance::LedgerLine line;
        QVariant saldo;
        QVariant custo;
    };
    std::optional<StockBalance::Running> before;
    QList<Step> steps;
    while (walk.next()) {
        // A kind-0 row with a null balance or cost leaves `before` empty, just like no row at all,
        // so the caller rebuilds the product whole.
        if (walk.value(0).toInt() == 0) {
            if (!walk.value(4).isNull() && !walk.value(5).isNull())
                before = StockBalance::Running{walk.value(4).toDouble(), walk.value(5).toDouble()};
            continue;
        }
        // Only lines that still have a state row appear here, because the inner join on
        // SaldosItens drops the rest; `novo` is placed separately.
        steps.append(Step{walk.value(1).toInt(), walk.value(2).toString(), walk.value(3).toString(),
                          StockBalance::LedgerLine{walk.value(8).toString(), walk.value(6).toDouble(), walk.value(7)},
                          walk.value(4), walk.value(5)});
    }
    walk.finish();
    if (!before)
        return std::nullopt;

    StockBalance::Running state = *before;
    // With no `novo` this starts true, so placeNovo never dereferences an empty optional.
    bool novoPlaced = !novo;
    const auto placeNovo = [&] {
        StockBalance::aplica(state, novo->line);
        queue(novo->movimento, produto, novo->data, novo->hora, state);
        novoPlaced = true;
    };
    for (const Step &step : std::as_const(steps)) {
        // `novo` goes before the first step whose (data, hora, movimento) is greater. For steps at
        // 10:00 and 12:00 and novo at 11:00, the order is step, novo (queued), then the 12:00 step
        // from the state after novo. A tie with a step places novo after it.
        if (!novoPlaced &&
            std::tie(novo->data, novo->hora, novo->movimento) < std::tie(step.data, step.hora, step.movimento))
            placeNovo();
        StockBalance::aplica(state, step.line);
        // Stored states after the change come from the old history, so only those that now differ
        // are written.
        if (!sameState(step.saldo, step.custo, state))
            update(step.movimento, produto, nullptr, nullptr, state);
    }
    // This catches a `novo` that sorts after every remaining step, or one whose steps list is
    // empty.
    if (!novoPlaced)
        placeNovo();
    return StockBalance::fecha(state);
}

} // namespace armavelo
