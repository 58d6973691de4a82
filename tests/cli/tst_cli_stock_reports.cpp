/*
 * Runs each stock position report of the CLI against a small seeded history, then checks the
 * written file, the handling of empty results and the refusal of wrong options. Every test reseeds
 * a fresh temporary database in init. It then runs relatorio with its arguments, with --saida
 * naming a file in one output folder that lasts as long as the test object, and with --banco. The
 * report format follows the extension of the --saida file. Each test checks the exit code, the
 * message on standard output or error, and whether the output file exists.
 */
#include "CliProcess.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using test::runCli;

// The stock position reports from the command line: armavelo-cli relatorio estoque|custo|resumo|
// fisico-financeiro, the file by its extension, exit code 3 and no file when nothing is listed.
class TstCliStockReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;
    // One output folder serves all tests, and emptyResult and refused each reuse one file name
    // across their rows, so each row's check that the file is absent depends on no earlier row
    // having left one.
    QTemporaryDir m_out;

    QStringList banco() const { return {QStringLiteral("--banco"), m_temp->folder()}; }

    // Product 10 (minimum 10, stock 4) and product 20 (minimum 1, stock 5), moved in March 2024.
    void seed()
    {
        Database db;
        QVERIFY(db.open(m_temp->file()));
        test::LedgerHistory history(db);
        history.seedParties();
        // The product with reference "10"; the returned id is used to set its minimum and to add
        // its movements.
        const int a = history.addProduto(QStringLiteral("10"), 99.0, 2.5);
        const int b = history.addProduto(QStringLiteral("20"), 99.0, 1.0);
        // A minimum of 10 against a final stock of 4 puts product 10 below its minimum; product
        // 20, with minimum 1 and stock 5, is not below.
        db.exec(QStringLiteral("UPDATE Produtos SET QuantidadeMinima = 10 WHERE Produto_ID = :P"), {{"P", a}});
        db.exec(QStringLiteral("UPDATE Produtos SET QuantidadeMinima = 1 WHERE Produto_ID = :P"), {{"P", b}});
        // Group 1 exists but holds no product, which the empty-group rows rely on.
        db.exec(QStringLiteral("INSERT INTO Grupos (Grupo_ID, Nome) VALUES (1, 'Vazio')"));
        // 10 in at 3,00 and then 6 out, both on 1 March 2024, leaving a stock of 4.
        history.add(a, QStringLiteral("E 10 3.00; S 6"), QDate(2024, 3, 1));
        // 5 in at 1,00 on 5 March 2024, for a stock of 5; this is the only movement inside a
        // period that starts on 2 March.
        history.add(b, QStringLiteral("E 5 1.00"), QDate(2024, 3, 5));
    }

private Q_SLOTS:
    void init()
    {
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
        // Seeding in init gives every row of every test the same two products.
        seed();
    }
    void cleanup() { m_temp.reset(); }

    void writesEachReport_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        // --ultima-entrada is accepted only together with --tipo abaixo-minimo, as a refused row
        // below shows.
        QTest::newRow("below minimum") << QStringList{"estoque", "--tipo", "abaixo-minimo", "--ultima-entrada"}
                                       << "abaixo.pdf";
        QTest::newRow("current stock") << QStringList{"estoque", "--ordem", "referencia", "--empresa", "1"}
                                       << "estoque.xlsx";
        QTest::newRow("cost") << QStringList{"custo"} << "custo.pdf";
        QTest::newRow("cost in a period")
            << QStringList{"custo", "--de", "01/03/2024", "--ate", "31/03/2024"} << "custo.xlsx";
        // Starting on 2 March leaves out product 10's moves of 1 March, so only product 20's entry
        // of 5 March is summarised.
        QTest::newRow("summary") << QStringList{"resumo",     "--de",    "02/03/2024", "--ate",
                                                "31/03/2024", "--ordem", "descricao"}
                                 << "resumo.pdf";
        // --produto takes a product reference, here "20", not an id.
        QTest::newRow("physical/financial")
            << QStringList{"fisico-financeiro", "--de", "01/03/2024", "--ate", "31/03/2024", "--produto", "20"}
            << "fisfin.pdf";
    }
    void writesEachReport()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        const QString path = m_out.filePath(file);
        const test::CliRun r = runCli(QStringList{QStringLiteral("relatorio")} + args +
                                      QStringList{QStringLiteral("--saida"), path} + banco());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Of the file's contents, only a nonzero size is checked.
        QVERIFY(QFileInfo(path).size() > 0);
        // Every report of this small seed fits on one page, and the CLI prints the page count.
        QVERIFY2(r.out.contains(QStringLiteral("1 página(s)")), qPrintable(r.out));
    }

    // Nothing to list: the report's message, exit code 3, no file.
    void emptyResult_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Both products hold stock (4 and 5), so the listing of products without stock is empty.
        QTest::newRow("without stock") << QStringList{"estoque", "--tipo", "sem-estoque"}
                                       << "Não existem registros para os parâmetros informados!";
        // Group 1 has no products, so the summary finds nothing moved and reports it with a
        // message of its own, different from the other reports'.
        QTest::newRow("empty group") << QStringList{"resumo",     "--de",    "01/03/2024", "--ate",
                                                    "31/03/2024", "--grupo", "1"}
                                     << "Não foram movimentados Produtos no período indicado!";
        QTest::newRow("cost of an empty group")
            << QStringList{"custo", "--grupo", "1"} << "Não existem registros para os parâmetros informados!";
    }
    void emptyResult()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString path = m_out.filePath(QStringLiteral("vazio.pdf"));
        const test::CliRun r = runCli(QStringList{QStringLiteral("relatorio")} + args +
                                      QStringList{QStringLiteral("--saida"), path} + banco());
        // Exit code 3 marks an empty result, kept apart from 1 for failures and 2 for wrong use.
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No empty file is left at the --saida path.
        QVERIFY(!QFileInfo::exists(path));
    }

    // Wrong use is refused before anything is written.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each row gives its code: 2 for options refused as wrong use, 1 for a reference that was
        // looked up and not found.
        QTest::newRow("last entry with another type") << QStringList{"estoque", "--tipo", "atual", "--ultima-entrada"}
                                                      << 2 << "--ultima-entrada só se aplica com --tipo abaixo-minimo.";
        QTest::newRow("unknown type") << QStringList{"estoque", "--tipo", "todos"} << 2
                                      << "--tipo: abaixo-minimo, sem-estoque, atual.";
        QTest::newRow("summary without period")
            << QStringList{"resumo", "--de", "01/03/2024"} << 2 << "Informe o período";
        QTest::newRow("group in physical/financial")
            << QStringList{"fisico-financeiro", "--de", "01/03/2024", "--ate", "31/03/2024", "--grupo", "1"} << 2
            << "--grupo não se aplica ao relatório fisico-financeiro.";
        // Reference 99 passes the option checks, but no product has it, so this refusal comes with
        // code 1.
        QTest::newRow("unknown product") << QStringList{"fisico-financeiro", "--de",      "01/03/2024", "--ate",
                                                        "31/03/2024",        "--produto", "99"}
                                         << 1 << "Produto de referência 99 não encontrado.";
        // 31 February does not exist, so --de is refused as an invalid date.
        QTest::newRow("bad date") << QStringList{"custo", "--de", "31/02/2024", "--ate", "01/03/2024"} << 2
                                  << "data inválida";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString path = m_out.filePath(QStringLiteral("recusado.pdf"));
        const test::CliRun r = runCli(QStringList{QStringLiteral("relatorio")} + args +
                                      QStringList{QStringLiteral("--saida"), path} + banco());
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The refusal comes before any file is created at the --saida path.
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_MAIN(TstCliStockReports)
#include "tst_cli_stock_reports.moc"
