#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/Transaction.h"
#include "movements/MovementRules.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace armavelo {

namespace {

constexpr int companies = 3;
constexpr int suppliers = 12;
constexpr int clients = 300;
constexpr int otherProducts = 25;
const QDate firstDay(2015, 1, 5);

} // namespace

bool LedgerGenerator::createDatabase(const QString &folder, Database &db, QString *error)
{
    return DatabaseCreator::create(folder, QStringLiteral("bench"), QStringLiteral("hash"), error) &&
           db.open(folder + QLatin1Char('/') + DatabaseCreator::databaseFileName(), error);
}

struct LedgerGenerator::Line
{
    QDateTime recorded; // when it was typed: movement numbers follow this
    QDateTime dated;    // the date and time written, now and then earlier than `recorded`
    QString tipo;
    int produto = 0;
    double quantidade = 0;
    QVariant preco;
    int extraProduto = 0; // a second product in the same movement, 0 for none
    double extraQuantidade = 0;
};

LedgerGenerator::LedgerGenerator(Database &db, unsigned seed) : m_db(db), m_random(seed) {}

void LedgerGenerator::addReferenceRows(int products)
{
    for (int e = 1; e <= companies; ++e)
        m_db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Padrao) VALUES (:ID, :Nome, :P)"),
                  {{"ID", e}, {"Nome", QStringLiteral("Loja %1 Ltda").arg(e)}, {"P", e == 1}});
    QSqlQuery person = m_db.query();
    person.prepare(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor, Municipio_ID) "
                                  "VALUES (:ID, :Nome, :C, :F, 5583)"));
    for (int p = 1; p <= suppliers + clients; ++p) {
        const bool supplier = p <= suppliers;
        m_db.execPrepared(person,
                          {{"ID", p},
                           {"Nome", (supplier ? QStringLiteral("Fornecedor %1") : QStringLiteral("Cliente %1")).arg(p)},
                           {"C", !supplier},
                           {"F", supplier}});
    }
    QSqlQuery product = m_db.query();
    product.prepare(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao, Unidade, QtdPacote, PrecoVenda) "
                                   "VALUES (:Ref, :Desc, 'UN', 1, :Venda)"));
    for (int p = 1; p <= products; ++p)
        m_db.execPrepared(
            product,
            {{"Ref", QString::number(1000 + p)}, {"Desc", QStringLiteral("Produto %1").arg(p)}, {"Venda", 10.0 + p}});
}

// One product's lines, one a movement, spread evenly over `years` with some noise. The balance is
// simulated so that entries come when stock runs low, as a buyer would order.
QList<LedgerGenerator::Line> LedgerGenerator::history(int produto, int lines, int years)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double baseCost = 2.0 + 40.0 * unit(m_random);
    const double spanSeconds = double(years) * 365 * 86400;
    const QDateTime start(firstDay, QTime(8, 0));
    QList<Line> result;
    result.reserve(lines);
    double balance = 0;
    for (int i = 0; i < lines; ++i) {
        Line line;
        line.produto = produto;
        // Business hours only: the day from the even spread, the second at random.
        const QDateTime moment = start.addSecs(qint64(spanSeconds * i / lines));
        line.recorded = QDateTime(moment.date(), QTime(8, 0).addSecs(int(unit(m_random) * 10 * 3600)));
        line.dated = line.recorded;
        if (unit(m_random) < 0.03) // typed days after the fact
            line.dated = line.recorded.addDays(-1 - int(unit(m_random) * 20));
        const double yearsIn = double(line.dated.date().toJulianDay() - firstDay.toJulianDay()) / 365.0;
        const double cost = baseCost * std::pow(1.05, yearsIn) * (0.92 + 0.16 * unit(m_random));
        const double r = unit(m_random);
        if (r < 0.08) {
            line.tipo = QStringLiteral("O");
            line.quantidade = 1 + int(unit(m_random) * 20);
            line.preco = std::round(cost * 1.6 * 100) / 100;
        } else if (balance < 30 || r < 0.16) {
            line.tipo = QStringLiteral("E");
            line.quantidade = 50 + 10 * int(unit(m_random) * 25);
            const double p = unit(m_random);
            // Mostly invoice prices in cents; some unit costs from a package price; a few missing.
            if (p < 0.03)
                line.preco = QVariant();
            else if (p < 0.25)
                line.preco = std::round(cost * 12 * 100) / 100 / 12;
            else
                line.preco = std::round(cost * 100) / 100;
            balance += line.quantidade;
        } else if (r < 0.21) {
            line.tipo = QStringLiteral("D");
            line.quantidade = 1 + int(unit(m_random) * 3);
            line.preco = std::round(cost * 1.6 * 100) / 100;
            balance += line.quantidade;
        } else {
            line.tipo = QStringLiteral("S");
            // Some products sell by weight or length.
            line.quantidade =
                produto % 3 == 0 ? std::round(unit(m_random) * 1500) / 100 + 0.25 : 1 + int(unit(m_random) * 12);
            line.preco = std::round(cost * 1.6 * 100) / 100;
            balance -= line.quantidade;
        }
        if (unit(m_random) < 0.25) {
            line.extraProduto = 1 + int(unit(m_random) * otherProducts);
            line.extraQuantidade = 1 + int(unit(m_random) * 10);
        }
        result << line;
    }
    return result;
}

QList<int> LedgerGenerator::generate(const QList<int> &lineCounts)
{
    Transaction transaction(m_db);
    addReferenceRows(otherProducts + int(lineCounts.size()));
    QList<Line> all;
    QList<int> ids;
    for (qsizetype i = 0; i < lineCounts.size(); ++i) {
        const int produto = otherProducts + 1 + int(i);
        ids << produto;
        // Busier products have longer histories: 4, 7 and 10 years for 1,000, 10,000 and 100,000 lines.
        const int years =
            m_years > 0 ? m_years : qBound(3, int(std::round(3.5 * std::log10(lineCounts[i] / 100.0))), 10);
        all << history(produto, lineCounts[i], years);
    }
    std::stable_sort(all.begin(), all.end(), [](const Line &a, const Line &b) { return a.recorded < b.recorded; });

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QSqlQuery header = m_db.query();
    header.prepare(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, "
                                  "Pessoa_ID, Documento, Usuario) "
                                  "VALUES (:ID, :Emp, :Data, :Hora, :Tipo, :Pessoa, :Doc, :Usuario)"));
    QSqlQuery item = m_db.query();
    item.prepare(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Setor_ID, Quantidade, "
                                "Preco) VALUES (:ID, :Prod, :Setor, :Qtd, :Preco)"));
    int id = 0;
    for (const Line &line : all) {
        ++id;
        const bool entry = line.tipo == QLatin1String("E");
        QVariant pessoa = entry ? 1 + int(unit(m_random) * suppliers) : suppliers + 1 + int(unit(m_random) * clients);
        if (!entry && unit(m_random) < 0.1)
            pessoa = QVariant(); // walk-in client
        const QString doc = entry ? QStringLiteral("NF %1").arg(10000 + id)
                                  : (unit(m_random) < 0.5 ? QStringLiteral("REQ-%1").arg(id) : QString());
        m_db.execPrepared(header, {{"ID", id},
                                   {"Emp", 1 + int(unit(m_random) * unit(m_random) * companies)},
                                   {"Data", line.dated.date()},
                                   {"Hora", line.dated.time()},
                                   {"Tipo", line.tipo},
                                   {"Pessoa", pessoa},
                                   {"Doc", doc},
                                   {"Usuario", MovementRules::MontaUsuario(QStringLiteral("caixa"), line.recorded)}});
        m_db.execPrepared(item, {{"ID", id},
                                 {"Prod", line.produto},
                                 {"Setor", int(unit(m_random) * 4)},
                                 {"Qtd", line.quantidade},
                                 {"Preco", line.preco}});
        if (line.extraProduto)
            m_db.execPrepared(item, {{"ID", id},
                                     {"Prod", line.extraProduto},
                                     {"Setor", 0},
                                     {"Qtd", line.extraQuantidade},
                                     {"Preco", 5.0 + line.extraProduto}});
    }
    transaction.commit();
    return ids;
}

} // namespace armavelo
