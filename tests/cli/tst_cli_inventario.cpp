/*
 * Drives the CLI's inventario actions (abrir, contar, diferencas, fechar, listar, cancelar) and
 * then conferir-estoque against a temporary database whose stock history is built by seed before
 * each test. Known stored balances let each test predict the counted differences: A 6, B 4, CAÇA 0
 * and D 5. Count files are written by write with raw bytes, so encoding and line endings are
 * exactly as given. numero reads the inventory number that abrir prints, and linhas counts stored
 * count lines to show whether a contar run wrote anything.
 */
#include "CliProcess.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/StockLedger.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace armavelo;
using test::runCli;

class TstCliInventario : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;

    QStringList banco() const { return {QStringLiteral("--banco"), m_temp->folder()}; }
    // Appends --banco and the current database folder after the action's own arguments.
    test::CliRun inventario(const QStringList &args) { return runCli(QStringList{"inventario"} + args + banco()); }

    // Products A (6 at 2.00), B (4 at 1.25), CAÇA (never moved) and D, read by its GTIN; stored
    // values recomputed, so the stock check passes before the count.
    void seed()
    {
        Database db;
        QVERIFY(db.open(m_temp->file()));
        test::LedgerHistory history(db);
        history.seedParties();
        for (const QString &ref :
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("CAÇA"), QStringLiteral("D")})
            history.addProduto(ref);
        history.add(1, QStringLiteral("E 10 2; S 4"));
        history.add(2, QStringLiteral("E 3 1; E 1 2"));
        history.add(4, QStringLiteral("E 5 3"));
        db.exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN) VALUES (4, '7891234567895')"));
        // All four products are recomputed, including CAÇA, which has no movements.
        StockLedger(db).RecalculaSaldos({1, 2, 3, 4});
    }

    // Writes the bytes unconverted, which is how the tests choose Windows-1252, UTF-8 with a
    // byte-order mark, or CRLF. Returns an empty string if the file cannot be created.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_temp->root() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }

    // Takes the last line of trimmed standard output as the number, so output ending in "\n1\n"
    // gives 1. A last line that is not a number gives 0, which the id > 0 check in bomAndZeroing
    // catches.
    int numero(const test::CliRun &r) { return r.out.trimmed().split(QLatin1Char('\n')).last().toInt(); }

    // Returns -1 when the database cannot be opened, so that case never matches an expected count
    // such as 0 or 5.
    int linhas()
    {
        Database db;
        if (!db.open(m_temp->file()))
            return -1;
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM InventariosItens")).toInt();
    }

private Q_SLOTS:
    void init()
    {
        // Default engine, unlike the file engine the note-import tests ask for.
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
        seed();
    }
    void cleanup() { m_temp.reset(); }

    // Open, count from a collector's file (Windows-1252, CRLF, an unknown code), see the
    // differences, close, and the stock check passes.
    void countAndClose()
    {
        test::CliRun r = inventario({"abrir", "--empresa", "1", "--data", "10/01/2024", "--hora", "12:00"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The first inventory in a fresh database is number 1.
        const int id = numero(r);
        QCOMPARE(id, 1);

        // "CA\xC7A" is CAÇA in Windows-1252.
        const QString file = write(QStringLiteral("contagem.txt"), QByteArray("A;8\r\nB;2\r\nB;1\r\nCA\xC7"
                                                                              "A;0\r\nXYZ;4\r\n7891234567895;5\r\n"));
        r = inventario({"contar", QString::number(id), "--arquivo", file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Linha 5: código desconhecido: XYZ")), qPrintable(r.err));
        QCOMPARE(linhas(), 0);
        // With --parcial, the five known lines (A, B twice, CAÇA, D) are stored, but the exit code
        // is still 1 because of the unknown code. The differences below show B's two lines adding
        // up to 3.
        r = inventario({"contar", QString::number(id), "--arquivo", file, "--parcial"});
        QCOMPARE(r.code, 1);
        QCOMPARE(linhas(), 5);

        // A: 8 against 6 = +2 at 2.00 = 4.00; B: 3 against 4 = -1 at 1.25 = -1.25; CAÇA: 0 against
        // 0; D: 5 against 5.
        const QString pdf = m_temp->root() + QStringLiteral("/diferencas.pdf");
        // The same action is run once with a .pdf path and once with a .xlsx path; each must
        // produce a non-empty file.
        r = inventario({"diferencas", QString::number(id), "--saida", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Sobras 4,00; faltas -1,25; líquido 2,75.")), qPrintable(r.out));
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString xlsx = m_temp->root() + QStringLiteral("/diferencas.xlsx");
        QCOMPARE(inventario({"diferencas", QString::number(id), "--saida", xlsx}).code, 0);
        QVERIFY(QFileInfo(xlsx).size() > 0);

        r = inventario({"fechar", QString::number(id)});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Inventário 1 fechado. Entrada: 6; saída: 7.")), qPrintable(r.out));
        // Closing twice is refused, and so is counting into a closed inventory: the stored lines
        // stay at 5.
        r = inventario({"fechar", QString::number(id)});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("já foi fechado")), qPrintable(r.err));
        QCOMPARE(inventario({"contar", QString::number(id), "--arquivo", file, "--parcial"}).code, 1);
        QCOMPARE(linhas(), 5);

        // After closing, the stock check passes and the stored quantities equal the counts, 8 for
        // A and 3 for B.
        r = runCli(QStringList{QStringLiteral("conferir-estoque")} + banco());
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        Database db;
        QVERIFY(db.open(m_temp->file()));
        QCOMPARE(db.scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = 1")).toDouble(), 8.0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = 2")).toDouble(), 3.0);

        // The listing line is tab-separated: number, date and time, company, state, and number of
        // count lines.
        r = inventario({"listar"});
        QVERIFY2(r.out.startsWith(QStringLiteral("1\t10/01/2024 12:00\tempresa 1\tFechado\t5 linha(s)")),
                 qPrintable(r.out));
    }

    // A file with a byte-order mark is read as UTF-8; the uncounted are zeroed only when asked.
    void bomAndZeroing()
    {
        // Opened without --data or --hora.
        const int id = numero(inventario({"abrir", "--empresa", "1"}));
        QVERIFY(id > 0);
        const QString file = write(QStringLiteral("utf8.txt"), QByteArray("\xEF\xBB\xBF"
                                                                          "CA\xC3\x87"
                                                                          "A;1\n"));
        // The byte-order mark makes the file read as UTF-8, so the code matches CAÇA and the run
        // exits 0.
        QCOMPARE(inventario({"contar", QString::number(id), "--arquivo", file}).code, 0);
        // --zerar-nao-contados zeroes A, B and D, the three products never counted. The total
        // stock then drops from 6 + 4 + 0 + 5 to CAÇA's counted 1.
        test::CliRun r = inventario({"fechar", QString::number(id), "--zerar-nao-contados"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("3 produto(s) não contado(s) zerado(s).")), qPrintable(r.out));
        Database db;
        QVERIFY(db.open(m_temp->file()));
        QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(Quantidade) FROM Produtos")).toDouble(), 1.0);
    }

    // Exit 2 marks missing or malformed arguments, exit 1 a company or inventory that does not
    // exist. No inventory is open in these rows, so "no output" exiting 2 shows --saida is checked
    // before inventory 1 is looked up.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no action") << QStringList{} << 2 << "Informe a ação";
        QTest::newRow("no company") << QStringList{"abrir"} << 2 << "Informe a empresa";
        QTest::newRow("bad date") << QStringList{"abrir", "--empresa", "1", "--data", "32/01/2024"} << 2
                                  << "Data ou hora inválida";
        QTest::newRow("unknown company") << QStringList{"abrir", "--empresa", "7"} << 1 << "A empresa 7 não existe.";
        QTest::newRow("no number") << QStringList{"fechar"} << 2 << "Informe o número do inventário.";
        QTest::newRow("unknown count") << QStringList{"cancelar", "9"} << 1 << "O inventário 9 não existe.";
        QTest::newRow("no output") << QStringList{"diferencas", "1"} << 2 << "--saida";
        QTest::newRow("unknown option") << QStringList{"listar", "--x"} << 2 << "--x";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const test::CliRun r = inventario(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstCliInventario)
#include "tst_cli_inventario.moc"
