#include "StockLedger.h"

#include "MovementType.h"
#include "app/Database.h"
#include "app/Rotinas.h"
#include "app/SchemaDefinition.h"
#include "app/Transaction.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>

#include <stdexcept>

namespace armavelo {

namespace {

QString lines(std::initializer_list<const char *> fragments)
{
    QStringList result;
    for (const char *fragment : fragments)
        result << QString::fromLatin1(fragment);
    return result.join(QLatin1Char('\n'));
}

// Only the first row is read, so no row-limit clause (each engine has its own) is needed.
const QString &lastEntrySql()
{
    static const QString sql = lines({
        "SELECT IM.Preco",
        "FROM ItensMovimentacoes IM",
        "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID",
        "WHERE IM.Produto_ID = :Prod",
        "AND M.Empresa_ID = :Emp",
        "AND M.Tipo = 'E'",
        "ORDER BY M.Data DESC, M.Hora DESC, M.Movimentacao_ID DESC",
    });
    return sql;
}

int stampWidth()
{
    static const int width = [] {
        if (const TableDef *table = SchemaDefinition::table(QStringLiteral("Movimentacoes"))) {
            for (const ColumnDef &column : table->columns) {
                if (column.name == QLatin1String("Usuario"))
                    return column.width;
            }
        }
        return 0;
    }();
    return width;
}

// A stored value that no money value can hold stops the work with the engine-style error the
// windows already show.
Money toMoney(double value)
{
    try {
        return Money::fromDouble(value, Money::Rounding::HalfEven);
    } catch (const std::range_error &) {
        throw DatabaseError(QStringLiteral("Valor fora da faixa dos valores monetários: %1").arg(value));
    }
}

bool fitsMoney(double value)
{
    try {
        Money::fromDouble(value);
        return true;
    } catch (const std::range_error &) {
        return false;
    }
}

} // namespace

// Only the columns the arithmetic needs. Lines without a header count for nothing, so the inner
// join loses nothing; the movement number after date and time makes the order of lines stamped
// with the same second the same on every run.
const QString &StockLedger::ledgerQuery()
{
    static const QString sql = lines({
        "SELECT IM.Quantidade, IM.Preco, M.Tipo",
        "FROM ItensMovimentacoes IM",
        "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID",
        "WHERE IM.Produto_ID = :Prod",
        "ORDER BY M.Data, M.Hora, M.Movimentacao_ID",
    });
    return sql;
}

StockLedger::StockLedger(Database &db) : m_db(db) {}

StockLedger::Balance StockLedger::calcula(const QList<LedgerLine> &lines)
{
    double balance = 0;
    double average = 0;
    for (const LedgerLine &line : lines) {
        const int sign = MovementType::sign(line.tipo);
        if (sign == 0)
            continue;
        if (MovementType::reaverages(line.tipo) && !line.preco.isNull()) {
            // The price takes part as a money value, the quantity as it is.
            const double price = toMoney(line.preco.toDouble()).toDouble();
            // Zero is judged on the balance as the program keeps it (four decimals): 0.1 + 0.2 - 0.3
            // leaves about 5.6e-17 in binary, and dividing by it would give an average no money
            // value holds.
            const double after = balance + line.quantidade;
            if (balance < 0) {
                average = price;
            } else if (Money::roundDouble(after, Money::decimals, Money::Rounding::HalfAwayFromZero) != 0) {
                const double candidate = (price * line.quantidade + balance * average) / after;
                // A correction leaving a sliver of stock may still give an average beyond any
                // money value; keeping the previous one never stops a save or a deletion.
                if (fitsMoney(candidate))
                    average = candidate;
            }
            // An entry bringing a non-negative balance to zero keeps the average.
        }
        balance += sign * line.quantidade;
    }
    return Balance{Money::roundDouble(balance, 2, Money::Rounding::HalfAwayFromZero), toMoney(average)};
}

void StockLedger::RecalculaSaldo(int produtoId)
{
    const QVariantMap product{{QStringLiteral("Prod"), produtoId}};
    Transaction transaction(m_db);
    QList<LedgerLine> lines;
    {
        QSqlQuery ledger = m_db.exec(ledgerQuery(), product);
        while (ledger.next())
            lines.append(LedgerLine{ledger.value(2).toString(), ledger.value(0).toDouble(), ledger.value(1)});
    }
    const Balance result = calcula(lines);
    m_db.exec(QStringLiteral("UPDATE Produtos SET Quantidade = :Qtd, Preco = :Preco\nWHERE Produto_ID = :Prod"),
              {{QStringLiteral("Qtd"), result.quantidade},
               {QStringLiteral("Preco"), result.preco.toVariant()},
               {QStringLiteral("Prod"), produtoId}});
    transaction.commit();
}

void StockLedger::RecalculaSaldos(const QList<int> &produtos)
{
    Transaction transaction(m_db);
    // The products' rows, lowest key first, before their histories are read: two workstations
    // recomputing the same product wait for each other instead of writing a stale average.
    m_db.lockRows(QStringLiteral("Produtos"), QStringLiteral("Produto_ID"), produtos);
    QList<int> seen;
    for (int produto : produtos) {
        if (seen.contains(produto))
            continue;
        seen << produto;
        RecalculaSaldo(produto);
    }
    transaction.commit();
}

Money StockLedger::UltimoPrecoEntrada(int produtoId, const QVariant &empresaId) const
{
    if (empresaId.isNull())
        return Money();
    QSqlQuery q = m_db.exec(lastEntrySql(), {{QStringLiteral("Prod"), produtoId}, {QStringLiteral("Emp"), empresaId}});
    if (!q.next() || q.value(0).isNull())
        return Money();
    return toMoney(q.value(0).toDouble());
}

bool StockLedger::ExisteRequisicao(const QString &documento, const QVariant &pessoaId) const
{
    const QVariant count =
        m_db.scalar(QStringLiteral("SELECT COUNT(Documento) AS Qtd FROM Movimentacoes\nWHERE ") +
                        m_db.dialect().textEquals(QStringLiteral("Documento"), QStringLiteral(":Docto")) +
                        QStringLiteral(" AND Pessoa_ID = :Pessoa"),
                    {{QStringLiteral("Docto"), documento}, {QStringLiteral("Pessoa"), pessoaId}});
    return count.toInt() > 0;
}

QList<int> StockLedger::produtosMovimentados(const QVariant &empresaId) const
{
    QList<int> produtos;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DISTINCT IM.Produto_ID FROM ItensMovimentacoes IM\n"
                                           "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                                           "WHERE M.Empresa_ID = :Emp"),
                            {{"Emp", empresaId}});
    while (q.next())
        produtos << q.value(0).toInt();
    return produtos;
}

int StockLedger::proximoMovimento() const
{
    return Rotinas::ProximoCodigo(m_db, QStringLiteral("Movimentacoes"), QStringLiteral("Movimentacao_ID"));
}

bool StockLedger::mostraEmpresa() const
{
    return Rotinas::QuantidadeEmpresas(m_db) > 1;
}

QVariant StockLedger::empresaMovimento(bool escolhaVisivel, const QVariant &escolhida, const QSqlQueryModel *qryEmpresa)
{
    if (escolhaVisivel)
        return escolhida;
    if (qryEmpresa && qryEmpresa->rowCount() > 0)
        return qryEmpresa->record(0).value(QStringLiteral("Empresa_ID"));
    return QVariant();
}

std::optional<QString> StockLedger::faltaSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada)
{
    if (!(quantidade > emEstoque))
        return std::nullopt;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Você tem ") + locale.toString(emEstoque, 'g', 15) +
           QStringLiteral(" itens em estoque e quer dar saída em ") + quantidadeDigitada +
           QStringLiteral("!\rDeseja continuar mesmo assim?");
}

QString StockLedger::MontaUsuario(const QString &usuario, const QDateTime &agora)
{
    // The user pane's caption "Usuário: <login>" with its label taken out leaves the leading space.
    const QString stamp =
        QLatin1Char(' ') + usuario + QStringLiteral(" às ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    // Logins fit (10 characters give 31); should a longer one come, a cut stamp beats a refused save.
    return stampWidth() > 0 ? stamp.left(stampWidth()) : stamp;
}

} // namespace armavelo
