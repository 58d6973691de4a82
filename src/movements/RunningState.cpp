#include "RunningState.h"

#include "app/Database.h"

#include <QSqlError>

namespace armavelo {

namespace {

// Rows per insert of a full pass: one statement for many rows saves a round trip each on a server.
constexpr qsizetype batchRows = 200;

QVariant stored(double value)
{
    return QVariant(value);
}

} // namespace

RunningState::RunningState(Database &db) : m_db(db) {}

RunningState::~RunningState() = default;

QString RunningState::stateColumns()
{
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

RunningState::Line RunningState::lineFrom(const RowStream &row, int c)
{
    Line line;
    line.movimento = row.toInt(c);
    line.data = row.toString(c + 1);
    line.hora = row.toString(c + 2);
    line.hasRow = !row.isNull(c + 3);
    if (line.hasRow) {
        line.dataRow = row.toString(c + 4);
        line.horaRow = row.toString(c + 5);
        line.saldo = row.isNull(c + 6) ? QVariant() : QVariant(row.toDouble(c + 6));
        line.custo = row.isNull(c + 7) ? QVariant() : QVariant(row.toDouble(c + 7));
    }
    return line;
}

bool RunningState::sameState(const QVariant &saldo, const QVariant &custo, const StockBalance::Running &state)
{
    return !saldo.isNull() && !custo.isNull() && saldo.toDouble() == state.saldo && custo.toDouble() == state.custo;
}

QSqlQuery &RunningState::prepared(std::optional<QSqlQuery> &slot, const QString &sql)
{
    if (!slot) {
        slot.emplace(m_db.query());
        if (!slot->prepare(sql))
            throw DatabaseError(m_db.dialect().errorText(slot->lastError()),
                                m_db.dialect().isTransient(slot->lastError()));
    }
    return *slot;
}

void RunningState::update(int movimento, int produto, const QString *data, const QString *hora,
                          const StockBalance::Running &state)
{
    QVariantMap params{{QStringLiteral("Saldo"), stored(state.saldo)},
                       {QStringLiteral("Custo"), stored(state.custo)},
                       {QStringLiteral("Mov"), movimento},
                       {QStringLiteral("Prod"), produto}};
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
    ++m_written;
}

StockBalance::Balance RunningState::reconcilia(int produto, const QList<StockBalance::LedgerLine> &lines,
                                               const QList<Line> &places)
{
    StockBalance::Running state;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        StockBalance::aplica(state, lines.at(i));
        const Line &place = places.at(i);
        if (!place.hasRow) {
            m_pending.append(Pending{place.movimento, produto, place.data, place.hora, state});
            if (m_pending.size() >= batchRows)
                flush();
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
    if (m_pending.isEmpty())
        return;
    QString sql = QStringLiteral("INSERT INTO SaldosItens (Movimentacao_ID, Produto_ID, Data, Hora, Saldo, Custo) "
                                 "VALUES ");
    QVariantMap params;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const Pending &row = m_pending.at(i);
        const QString n = QString::number(i);
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += QStringLiteral("(:M%1, :P%1, :D%1, :H%1, :S%1, :C%1)").arg(n);
        params.insert(QStringLiteral("M") + n, row.movimento);
        params.insert(QStringLiteral("P") + n, row.produto);
        params.insert(QStringLiteral("D") + n, row.data);
        params.insert(QStringLiteral("H") + n, row.hora);
        params.insert(QStringLiteral("S") + n, stored(row.state.saldo));
        params.insert(QStringLiteral("C") + n, stored(row.state.custo));
    }
    m_db.exec(sql, params);
    m_written += m_pending.size();
    m_pending.clear();
}

void RunningState::removeOrfaos(std::optional<int> produto)
{
    QString sql = QStringLiteral("DELETE FROM SaldosItens\n"
                                 "WHERE NOT EXISTS (SELECT 1 FROM ItensMovimentacoes IM\n"
                                 "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                 "WHERE IM.Movimentacao_ID = SaldosItens.Movimentacao_ID\n"
                                 "AND IM.Produto_ID = SaldosItens.Produto_ID)");
    QVariantMap params;
    if (produto) {
        sql += QStringLiteral("\nAND Produto_ID = :Prod");
        params.insert(QStringLiteral("Prod"), *produto);
    }
    m_db.exec(sql, params);
}

std::optional<StockBalance::Balance> RunningState::avanca(int produto, const QString &desde)
{
    const QVariantMap params{{QStringLiteral("Prod"), produto}, {QStringLiteral("Data"), desde}};
    StockBalance::Running state;
    {
        QSqlQuery &before = prepared(m_before, QStringLiteral("SELECT Saldo, Custo FROM SaldosItens\n"
                                                              "WHERE Produto_ID = :Prod AND Data < :Data\n"
                                                              "ORDER BY Data DESC, Hora DESC, Movimentacao_ID DESC\n"
                                                              "LIMIT 1"));
        m_db.execPrepared(before, params);
        if (!before.next() || before.value(0).isNull() || before.value(1).isNull()) {
            before.finish();
            return std::nullopt;
        }
        state = StockBalance::Running{before.value(0).toDouble(), before.value(1).toDouble()};
        before.finish();
    }
    // The lines from `desde` on, read whole before any is written: a read still stepping through
    // a table the same connection writes sees an undefined mix.
    struct Step
    {
        int movimento;
        StockBalance::LedgerLine line;
        QVariant saldo;
        QVariant custo;
    };
    QList<Step> steps;
    {
        QSqlQuery &walk = prepared(
            m_walk, QStringLiteral("SELECT S.Movimentacao_ID, S.Saldo, S.Custo, IM.Quantidade, IM.Preco, M.Tipo\n"
                                   "FROM SaldosItens S\n"
                                   "INNER JOIN ItensMovimentacoes IM ON IM.Movimentacao_ID = S.Movimentacao_ID "
                                   "AND IM.Produto_ID = S.Produto_ID\n"
                                   "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = S.Movimentacao_ID\n"
                                   "WHERE S.Produto_ID = :Prod AND S.Data >= :Data\n"
                                   "ORDER BY S.Data, S.Hora, S.Movimentacao_ID"));
        m_db.execPrepared(walk, params);
        while (walk.next())
            steps.append(
                Step{walk.value(0).toInt(),
                     StockBalance::LedgerLine{walk.value(5).toString(), walk.value(3).toDouble(), walk.value(4)},
                     walk.value(1), walk.value(2)});
        walk.finish();
    }
    for (const Step &step : std::as_const(steps)) {
        StockBalance::aplica(state, step.line);
        if (!sameState(step.saldo, step.custo, state))
            update(step.movimento, produto, nullptr, nullptr, state);
    }
    return StockBalance::fecha(state);
}

} // namespace armavelo
