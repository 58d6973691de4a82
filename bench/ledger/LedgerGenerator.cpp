/*
 * Generates a benchmark ledger: it creates a fresh database, writes reference rows, then simulates
 * per-product histories into Movimentacoes and ItensMovimentacoes inside one transaction. history
 * draws every product's lines from m_random, seeded in the constructor. generate merges those
 * lines in recorded order, numbers movements 1, 2, … in that order and hands the rows to two
 * RowBatch writers that send up to 100 rows per INSERT. Header batches are always written before
 * their items, so every item's movement already exists when it is inserted.
 */
#include "LedgerGenerator.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/DatabaseError.h"
#include "app/Transaction.h"
#include "movements/MovementRules.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace armavelo {

namespace {

// Ids used below: companies 1 to 3, people 1 to 12 as suppliers and 13 to 312 as clients, and 25
// background products that get no history of their own but appear as second items.
constexpr int companies = 3;
constexpr int suppliers = 12;
constexpr int clients = 300;
constexpr int otherProducts = 25;
const QDate firstDay(2015, 1, 5);

// Rows of one table written many to an INSERT (one round trip to a server per batch, not per row),
// through one prepared statement for the full batch.
class RowBatch
{
public:
    // Prepares the 100-row statement once. Construction throws DatabaseError when that prepare
    // fails.
    RowBatch(Database &db, const QString &table, const QStringList &columns)
        : m_db(db), m_table(table), m_columns(columns), m_full(db.query())
    {
        if (!m_full.prepare(statement(size)))
            throw DatabaseError(db.dialect().errorText(m_full.lastError()));
    }
    void add(const QVariantList &row) { m_rows << row; }
    // generate flushes both batches each time headers reaches 100, so headers never holds more
    // than that.
    bool full() const { return m_rows.size() >= size; }
    // Writes the rows in full batches, or every row with `all`.
    void flush(bool all = false)
    {
        // With 250 rows queued, flush() writes two full batches and keeps 50. flush(true) then
        // prepares a 50-row statement just for those.
        qsizetype first = 0;
        for (; m_rows.size() - first >= size; first += size)
            write(first, size, m_full);
        if (all && first < m_rows.size()) {
            QSqlQuery rest = m_db.query();
            if (!rest.prepare(statement(int(m_rows.size() - first))))
                throw DatabaseError(m_db.dialect().errorText(rest.lastError()));
            write(first, m_rows.size() - first, rest);
            first = m_rows.size();
        }
        // Written rows are dropped from the front; leftovers wait for the next call.
        m_rows.remove(0, first);
    }

private:
    static constexpr int size = 100;

    // Each value is bound as v<row>_<column> to match the placeholders statement() makes, for
    // example row 2, column 3 as v2_3. Row r of the batch is m_rows[first + r].
    void write(qsizetype first, qsizetype count, QSqlQuery &statement)
    {
        QVariantMap values;
        for (qsizetype r = 0; r < count; ++r)
            for (qsizetype c = 0; c < m_columns.size(); ++c)
                values.insert(QStringLiteral("v%1_%2").arg(r).arg(c), m_rows[first + r][c]);
        m_db.execPrepared(statement, values);
    }

    // For columns A and B and 2 rows this gives "INSERT INTO T (A, B) VALUES (:v0_0, :v0_1),
    // (:v1_0, :v1_1)".
    QString statement(int rows) const
    {
        QStringList tuples;
        for (int r = 0; r < rows; ++r) {
            QStringList names;
            for (qsizetype c = 0; c < m_columns.size(); ++c)
                names << QStringLiteral(":v%1_%2").arg(r).arg(c);
            tuples << QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
    }

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    QSqlQuery m_full;
    // Queued rows, each with one value per column in m_columns order.
    QList<QVariantList> m_rows;
};

} // namespace

// The file is opened only if creation succeeded, at folder/databaseFileName().
bool LedgerGenerator::createDatabase(const QString &folder, Database &db, QString *error)
{
    return DatabaseCreator::create(folder, QStringLiteral("bench"), QStringLiteral("hash"), error) &&
           db.open(folder + QLatin1Char('/') + DatabaseCreator::databaseFileName(), error);
}

// One simulated ledger line. It becomes one movement with one item, or two items when extraProduto
// is set.
struct LedgerGenerator::Line
{
    QDateTime recorded; // when it was typed: movement numbers follow this
    QDateTime dated;    // the date and time written, now and then earlier than `recorded`
    QString tipo;
    int produto = 0;
    double quantidade = 0;
    // A QVariant so that an entry can carry a null price.
    QVariant preco;
    int extraProduto = 0; // a second product in the same movement, 0 for none
    double extraQuantidade = 0;
};

LedgerGenerator::LedgerGenerator(Database &db, unsigned seed) : m_db(db), m_random(seed) {}

// Company 1 is the default. Products get no explicit ID, so generate's ids otherProducts + 1 + i
// rely on the database numbering them 1, 2, … in insertion order.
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
    // Line i falls at start + span * i / lines; for example 1,000 lines over 4 years come about
    // every 1.46 days.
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
        // Keeps the day and picks a time between 08:00 and 18:00.
        line.recorded = QDateTime(moment.date(), QTime(8, 0).addSecs(int(unit(m_random) * 10 * 3600)));
        line.dated = line.recorded;
        // About 3% of lines are dated 1 to 20 days before they were recorded.
        if (unit(m_random) < 0.03) // typed days after the fact
            line.dated = line.recorded.addDays(-1 - int(unit(m_random) * 20));
        const double yearsIn = double(line.dated.date().toJulianDay() - firstDay.toJulianDay()) / 365.0;
        // Cost grows 5% a year from baseCost (2 to 42), then varies by ±8%. For example, base 10
        // two years in gives 11.025 before the noise.
        const double cost = baseCost * std::pow(1.05, yearsIn) * (0.92 + 0.16 * unit(m_random));
        const double r = unit(m_random);
        // Below 0.08 the line is O. Otherwise a low balance (under 30) forces an entry, as does r
        // under 0.16. D covers up to 0.21 and S the rest. Since the balance starts at 0, a
        // product's first non-O lines are entries.
        if (r < 0.08) {
            line.tipo = QStringLiteral("O");
            line.quantidade = 1 + int(unit(m_random) * 20);
            line.preco = std::round(cost * 1.6 * 100) / 100;
        } else if (balance < 30 || r < 0.16) {
            line.tipo = QStringLiteral("E");
            // Entries are 50 to 290 units in steps of 10.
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
            // D raises the balance just as an entry does.
            balance += line.quantidade;
        } else {
            line.tipo = QStringLiteral("S");
            // Some products sell by weight or length.
            line.quantidade =
                produto % 3 == 0 ? std::round(unit(m_random) * 1500) / 100 + 0.25 : 1 + int(unit(m_random) * 12);
            line.preco = std::round(cost * 1.6 * 100) / 100;
            balance -= line.quantidade;
        }
        // About a quarter of lines add one of the 25 background products, 1 to 10 units.
        if (unit(m_random) < 0.25) {
            line.extraProduto = 1 + int(unit(m_random) * otherProducts);
            line.extraQuantidade = 1 + int(unit(m_random) * 10);
        }
        result << line;
    }
    return result;
}

// Returns the history products' ids in the order of lineCounts.
QList<int> LedgerGenerator::generate(const QList<int> &lineCounts)
{
    // The whole ledger goes into one transaction, committed together at the end.
    Transaction transaction(m_db);
    // The 25 background products plus one per entry of lineCounts; history product i gets id 26 +
    // i.
    addReferenceRows(otherProducts + int(lineCounts.size()));
    QList<Line> all;
    QList<int> ids;
    for (qsizetype i = 0; i < lineCounts.size(); ++i) {
        const int produto = otherProducts + 1 + int(i);
        ids << produto;
        // Busier products have longer histories: 4, 7 and 10 years for 1,000, 10,000 and 100,000 lines.
        const int years =
            m_years > 0 ? m_years : qBound(3, int(std::round(3.5 * std::log10(lineCounts[i] / 100.0))), 10);
        // A positive m_years overrides the formula. Otherwise, for example, 300 lines give
        // round(1.67) = 2, which is raised to 3.
        all << history(produto, lineCounts[i], years);
    }
    // A stable sort keeps lines with equal recorded times in product order. Movement ids then
    // follow the recorded time, while the dated time can be earlier.
    std::stable_sort(all.begin(), all.end(), [](const Line &a, const Line &b) { return a.recorded < b.recorded; });

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    RowBatch headers(m_db, QStringLiteral("Movimentacoes"),
                     {QStringLiteral("Movimentacao_ID"), QStringLiteral("Empresa_ID"), QStringLiteral("Data"),
                      QStringLiteral("Hora"), QStringLiteral("Tipo"), QStringLiteral("Pessoa_ID"),
                      QStringLiteral("Documento"), QStringLiteral("Usuario")});
    RowBatch items(m_db, QStringLiteral("ItensMovimentacoes"),
                   {QStringLiteral("Movimentacao_ID"), QStringLiteral("Produto_ID"), QStringLiteral("Setor_ID"),
                    QStringLiteral("Quantidade"), QStringLiteral("Preco")});
    int id = 0;
    for (const Line &line : all) {
        ++id;
        const bool entry = line.tipo == QLatin1String("E");
        // Entries come from suppliers 1 to 12, other lines from clients 13 to 312, and 10% of
        // non-entries have no person.
        QVariant pessoa = entry ? 1 + int(unit(m_random) * suppliers) : suppliers + 1 + int(unit(m_random) * clients);
        if (!entry && unit(m_random) < 0.1)
            pessoa = QVariant(); // walk-in client
        // Entries get NF 10000 + id. About half of the other lines get REQ-id; the rest get an
        // empty string.
        const QString doc = entry ? QStringLiteral("NF %1").arg(10000 + id)
                                  : (unit(m_random) < 0.5 ? QStringLiteral("REQ-%1").arg(id) : QString());
        // The company is 1 + floor(u1 * u2 * 3). A product of two uniform draws leans toward 0, so
        // company 1 is the most frequent.
        headers.add({id, 1 + int(unit(m_random) * unit(m_random) * companies), line.dated.date(), line.dated.time(),
                     line.tipo, pessoa, doc, MovementRules::MontaUsuario(QStringLiteral("caixa"), line.recorded)});
        // The sector is 0 to 3. A second item uses sector 0 and price 5 plus its product id.
        items.add({id, line.produto, int(unit(m_random) * 4), line.quantidade, line.preco});
        if (line.extraProduto)
            items.add({id, line.extraProduto, 0, line.extraQuantidade, 5.0 + line.extraProduto});
        // A line goes in after its header: the foreign key is checked at once.
        if (headers.full()) {
            // After headers.flush() every queued header is written. items.flush() writes only full
            // batches, and the items it keeps belong to headers already written.
            headers.flush();
            items.flush();
        }
    }
    // The last headers go before the last items, for the same foreign-key reason.
    headers.flush(true);
    items.flush(true);
    // Nothing generated is committed before this line.
    transaction.commit();
    return ids;
}

} // namespace armavelo
