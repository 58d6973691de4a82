#include "StockLedger.h"

#include "app/Database.h"
#include "app/DialogService.h"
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

void StockLedger::RecalculaSaldo(int produtoId)
{
    const QVariantMap product{{QStringLiteral("Prod"), produtoId}};
    Transaction transaction(m_db);
    double balance = 0;
    double average = 0;
    {
        QSqlQuery ledger = m_db.exec(ledgerQuery(), product);
        while (ledger.next()) {
            const QString tipo = ledger.value(2).toString();
            if (tipo.size() != 1)
                continue;
            const double quantity = ledger.value(0).toDouble();
            switch (tipo.at(0).unicode()) {
            case 'E': {
                const QVariant stored = ledger.value(1);
                if (!stored.isNull()) {
                    // The price takes part as a money value, the quantity as it is.
                    const double price = toMoney(stored.toDouble()).toDouble();
                    if (balance < 0) {
                        average = price;
                    } else if (balance + quantity != 0) {
                        average = (price * quantity + balance * average) / (balance + quantity);
                    }
                    // An entry bringing a non-negative balance to exactly zero keeps the average.
                }
                balance += quantity;
                break;
            }
            case 'D':
                balance += quantity;
                break;
            case 'S':
                balance -= quantity;
                break;
            default:
                break;
            }
        }
    }
    const Money cost = toMoney(average);
    m_db.exec(QStringLiteral("UPDATE Produtos SET Quantidade = :Qtd, Preco = :Preco\nWHERE Produto_ID = :Prod"),
              {{QStringLiteral("Qtd"), Money::roundDouble(balance, 2, Money::Rounding::HalfAwayFromZero)},
               {QStringLiteral("Preco"), cost.toVariant()},
               {QStringLiteral("Prod"), produtoId}});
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
    const QVariant count = m_db.scalar(lines({
                                           "SELECT COUNT(Documento) AS Qtd FROM Movimentacoes",
                                           "WHERE Documento = :Docto AND Pessoa_ID = :Pessoa",
                                       }),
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

bool StockLedger::ConfereSaldo(double emEstoque, double quantidade, const QString &quantidadeDigitada)
{
    if (!(quantidade > emEstoque))
        return true;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = QStringLiteral("Você tem ") + locale.toString(emEstoque, 'g', 15) +
                         QStringLiteral(" itens em estoque e quer dar saída em ") + quantidadeDigitada +
                         QStringLiteral("!\rDeseja continuar mesmo assim?");
    return DialogService::instance().question(QStringLiteral("Atenção"), text, false, MessageIcon::Information);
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
