/*
 * Checks MovementSearch, which turns a set of filters into two SQL statements for the database's
 * dialect: linhas lists ledger lines and cabecalhos lists movement headers. init writes six
 * movements through MovementService; each data row names its filters, search() copies them into a
 * MovementSearch, and the helpers run the statement with its bound parameters and list the rows in
 * the order returned. Further tests check that typed filter values travel only as parameters and
 * how aplicaReferencia turns a typed reference into a product filter.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementSearch.h"
#include "movements/MovementService.h"

#include <QTest>

using namespace armavelo;

namespace {

using Filters = QVariantMap;

// Which filter a table row sets, by name, on a search.
MovementSearch search(const Filters &filters)
{
    // Absent keys leave the dates invalid and the texts empty; produto and pessoa are set only
    // when their key is present, so an absent one stays unset rather than 0.
    MovementSearch s;
    s.de = filters.value(QStringLiteral("de")).toDate();
    s.ate = filters.value(QStringLiteral("ate")).toDate();
    s.tipo = filters.value(QStringLiteral("tipo")).toString();
    if (filters.contains(QStringLiteral("produto")))
        s.produto = filters.value(QStringLiteral("produto")).toLongLong();
    if (filters.contains(QStringLiteral("pessoa")))
        s.pessoa = filters.value(QStringLiteral("pessoa")).toLongLong();
    s.documento = filters.value(QStringLiteral("documento")).toString();
    return s;
}

QDate march(int day)
{
    return QDate(2024, 3, day);
}

} // namespace

class TstMovementSearch : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Database &db() { return m_f.db(); }

    // Products: 10 "Parafuso"; XY-20 "Porca"; xy-20 "Arruela" (the same reference but for the
    // letter case, first in the product list's order).
    static constexpr qint64 kParafuso = 1;
    // Like kParafuso, these equal the Produto_ID values init inserts explicitly.
    static constexpr qint64 kPorca = 2;
    static constexpr qint64 kArruela = 3;

    int movimento(const QDate &data, const QTime &hora, const QString &tipo, int pessoa, const QString &documento,
                  const QList<MovementLine> &lines)
    {
        // The header's id is 0 and the returned number is what init compares against, 1 to 6 in
        // the order of writing; every movement goes to company 1 with the same user stamp.
        return MovementService(db()).cria(
            MovementHeader{0, 1, data, hora, tipo, pessoa, documento, QStringLiteral(" admin")}, lines);
    }
    // "movement/reference" of each row of the ledger lines the search lists, in its order.
    QStringList linhas(const MovementSearch &s)
    {
        // The statement carries its SQL and its parameters separately, and both are passed to
        // exec.
        const SqlStatement statement = s.linhas(db().dialect());
        QStringList rows;
        QSqlQuery q = db().exec(statement.sql(), statement.params());
        while (q.next())
            rows << q.value(QStringLiteral("Movimentacao_ID")).toString() + QLatin1Char('/') +
                        q.value(QStringLiteral("Referencia")).toString();
        return rows;
    }
    QStringList cabecalhos(const MovementSearch &s)
    {
        const SqlStatement statement = s.cabecalhos(db().dialect());
        QStringList rows;
        QSqlQuery q = db().exec(statement.sql(), statement.params());
        while (q.next())
            rows << q.value(QStringLiteral("Movimentacao_ID")).toString();
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES "
                                 "(1, 'Ana', 1, 0), (2, 'Ferragens Sul', 0, 1)"));
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao) VALUES "
                                 "(1, '10', 'Parafuso'), (2, 'XY-20', 'Porca'), (3, 'xy-20', 'Arruela')"));
        // Numbers are drawn in the order written, which is not the order of date and time:
        // movement 2 is earlier on the same day than movement 1.
        QCOMPARE(movimento(march(1), QTime(9, 0), "E", 2, "NF 1",
                           {{int(kParafuso), 10, 2.0, {}}, {int(kPorca), 5, 1.0, {}}}),
                 1);
        // Movement 2 at 08:00 comes before movement 1 at 09:00 on 1 March in both lists.
        QCOMPARE(movimento(march(1), QTime(8, 0), "S", 1, "d'Avila", {{int(kParafuso), 3, {}, {}}}), 2);
        QCOMPARE(movimento(march(5), QTime(10, 0), "D", 1, "R-3", {{int(kParafuso), 1, {}, {}}}), 3);
        QCOMPARE(movimento(march(5), QTime(10, 0), "S", 2, QString(), {{int(kArruela), 2, {}, {}}}), 4);
        // Movement 5 is a quote with the same document as movement 2; only the header search lists
        // it.
        QCOMPARE(movimento(march(10), QTime(11, 0), "O", 1, "d'Avila", {{int(kParafuso), 4, {}, {}}}), 5);
        // Movement 6 has no lines, so only the header search can list it.
        QCOMPARE(movimento(QDate(2024, 4, 1), QTime(12, 0), "E", 2, "NF 2", {}), 6);
    }
    void cleanup() { m_f.stop(); }

    void lines_data()
    {
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QStringList>("rows");
        // Movements 5 (a quote) and 6 (no lines) are missing; 3 and 4 share date and time and
        // follow their numbers.
        const QStringList all{"2/10", "1/10", "1/XY-20", "3/10", "4/xy-20"};
        QTest::newRow("no filter: quotes left out, by date, time and number") << Filters{} << all;
        QTest::newRow("period") << Filters{{"de", march(2)}, {"ate", march(31)}} << QStringList{"3/10", "4/xy-20"};
        // Até is inclusive: a one-day period on 5 March lists both movements of that day.
        QTest::newRow("period of one day")
            << Filters{{"de", march(5)}, {"ate", march(5)}} << QStringList{"3/10", "4/xy-20"};
        QTest::newRow("only De") << Filters{{"de", march(5)}} << QStringList{"3/10", "4/xy-20"};
        QTest::newRow("only Até") << Filters{{"ate", march(1)}} << QStringList{"2/10", "1/10", "1/XY-20"};
        // Nothing between 6 and 31 March: 5 is a quote and 6 falls in April.
        QTest::newRow("period with no line") << Filters{{"de", march(6)}, {"ate", march(31)}} << QStringList{};
        QTest::newRow("entries") << Filters{{"tipo", "E"}} << QStringList{"1/10", "1/XY-20"};
        QTest::newRow("returns") << Filters{{"tipo", "D"}} << QStringList{"3/10"};
        QTest::newRow("exits") << Filters{{"tipo", "S"}} << QStringList{"2/10", "4/xy-20"};
        QTest::newRow("quotes are never listed") << Filters{{"tipo", "O"}} << QStringList{};
        QTest::newRow("product") << Filters{{"produto", kParafuso}} << QStringList{"2/10", "1/10", "3/10"};
        QTest::newRow("party") << Filters{{"pessoa", 2}} << QStringList{"1/10", "1/XY-20", "4/xy-20"};
        QTest::newRow("document") << Filters{{"documento", "NF 1"}} << QStringList{"1/10", "1/XY-20"};
        QTest::newRow("quote in the document, matched literally")
            << Filters{{"documento", "d'Avila"}} << QStringList{"2/10"};
        QTest::newRow("document in other letter case") << Filters{{"documento", "D'AVILA"}} << QStringList{"2/10"};
        // The document must match whole, letter case aside; d' is not enough.
        QTest::newRow("document is no prefix") << Filters{{"documento", "d'"}} << QStringList{};
        // The text is compared as a value, so it matches no document; typedValuesAreBound checks
        // that the table is left as it was.
        QTest::newRow("document as SQL") << Filters{{"documento", "x' OR '1'='1"}} << QStringList{};
        QTest::newRow("type, party and day")
            << Filters{{"tipo", "S"}, {"pessoa", 1}, {"de", march(1)}, {"ate", march(1)}} << QStringList{"2/10"};
        QTest::newRow("product, type and document")
            << Filters{{"produto", kParafuso}, {"tipo", "E"}, {"documento", "NF 1"}} << QStringList{"1/10"};
        // Filters combine: Arruela is only on movement 4, whose party is 2.
        QTest::newRow("product and party of other movements")
            << Filters{{"produto", kArruela}, {"pessoa", 1}} << QStringList{};
    }
    void lines()
    {
        QFETCH(Filters, filters);
        QFETCH(QStringList, rows);
        QCOMPARE(linhas(search(filters)), rows);
    }

    void headers_data()
    {
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<QStringList>("rows");
        // Unlike the line search, the quote 5 and the line-less 6 are listed.
        QTest::newRow("no filter: quotes and headers without lines too")
            << Filters{} << QStringList{"2", "1", "3", "4", "5", "6"};
        QTest::newRow("quotes") << Filters{{"tipo", "O"}} << QStringList{"5"};
        QTest::newRow("entries") << Filters{{"tipo", "E"}} << QStringList{"1", "6"};
        QTest::newRow("only De") << Filters{{"de", march(10)}} << QStringList{"5", "6"};
        QTest::newRow("only Até") << Filters{{"ate", march(5)}} << QStringList{"2", "1", "3", "4"};
        QTest::newRow("period") << Filters{{"de", march(2)}, {"ate", march(10)}} << QStringList{"3", "4", "5"};
        QTest::newRow("party") << Filters{{"pessoa", 1}} << QStringList{"2", "3", "5"};
        QTest::newRow("quote in the document") << Filters{{"documento", "d'Avila"}} << QStringList{"2", "5"};
        // A header is listed when one of its lines is of the product: Parafuso is on 1, 2, 3 and
        // 5.
        QTest::newRow("headers with a line of the product")
            << Filters{{"produto", kParafuso}} << QStringList{"2", "1", "3", "5"};
        QTest::newRow("type and party") << Filters{{"tipo", "S"}, {"pessoa", 2}} << QStringList{"4"};
        QTest::newRow("nothing matches") << Filters{{"tipo", "D"}, {"pessoa", 2}} << QStringList{};
    }
    void headers()
    {
        QFETCH(Filters, filters);
        QFETCH(QStringList, rows);
        QCOMPARE(cabecalhos(search(filters)), rows);
    }

    void typedValuesAreBound()
    {
        MovementSearch s = search({{"documento", "x'; DROP TABLE Movimentacoes; --"}, {"tipo", "S"}});
        // Both statements are checked: the text never enters the SQL, and both it and the type
        // appear among the parameters.
        for (const SqlStatement &statement : {s.linhas(db().dialect()), s.cabecalhos(db().dialect())}) {
            QVERIFY(!statement.sql().contains(QStringLiteral("DROP")));
            QVERIFY(statement.params().values().contains(QVariant(s.documento)));
            QVERIFY(statement.params().values().contains(QVariant(QStringLiteral("S"))));
        }
        QCOMPARE(linhas(s), QStringList{});
        // Six movements still exist after the search ran.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(), 6);
    }

    // A typed reference selects a product by its reference with letter case ignored; one that
    // matches nothing leaves the product as it was; an empty one removes the product filter.
    void typedReference_data()
    {
        QTest::addColumn<qint64>("before"); // 0: no product
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("lines");
        // changed tells whether the product filter moved; lines counts what linhas then lists, 5
        // being every line.
        QTest::newRow("empty removes the product") << qint64(kParafuso) << "" << qint64(0) << true << 5;
        QTest::newRow("empty without a product") << qint64(0) << "" << qint64(0) << false << 5;
        QTest::newRow("exact") << qint64(0) << "10" << qint64(kParafuso) << true << 3;
        QTest::newRow("same product again") << qint64(kParafuso) << "10" << qint64(kParafuso) << false << 3;
        // "Xy-20" matches XY-20 (Porca) and xy-20 (Arruela); Arruela comes first in the product
        // list and its only line is 4/xy-20.
        QTest::newRow("letter case ignored, first in the list")
            << qint64(kParafuso) << "Xy-20" << qint64(kArruela) << true << 1;
        // No partial match: xy-2 leaves Parafuso with its three lines.
        QTest::newRow("a part of a reference matches nothing")
            << qint64(kParafuso) << "xy-2" << qint64(kParafuso) << false << 3;
        QTest::newRow("no match keeps no product") << qint64(0) << "zz" << qint64(0) << false << 5;
        QTest::newRow("quote") << qint64(kPorca) << "d'a" << qint64(kPorca) << false << 1;
    }
    void typedReference()
    {
        QFETCH(qint64, before);
        QFETCH(QString, typed);
        QFETCH(qint64, after);
        QFETCH(bool, changed);
        QFETCH(int, lines);
        MovementSearch s;
        // before 0 leaves produto unset instead of setting it to 0.
        if (before)
            s.produto = before;
        QCOMPARE(s.aplicaReferencia(db(), typed), changed);
        QCOMPARE(s.produto.value_or(0), after);
        QCOMPARE(linhas(s).size(), lines);
    }
};

QTEST_MAIN(TstMovementSearch)
#include "tst_movement_search.moc"
