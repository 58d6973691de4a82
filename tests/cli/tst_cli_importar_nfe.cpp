// armavelo-cli importar-nfe: notes from files and folders, one entry each, refusals and exit codes.

#include "CliProcess.h"
#include "TestSupport.h"

#include "app/Database.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

using namespace armavelo;
using test::runCli;

// Test class run by QTest, which calls init before each test slot and cleanup after it, so every
// test gets a fresh file-engine temporary database seeded by init and discarded afterwards.
class TstCliImportarNfe : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;

    // Recomputed from m_temp on each call, so it always points inside the current test's database
    // root.
    QString notes() const { return m_temp->root() + QStringLiteral("/notas"); }
    // The sample notes `names` copied into the notes folder.
    void copy(const QStringList &names)
    {
        // Each test has a new temporary root, so the folder starts empty; QFile::copy refuses to
        // overwrite, and a leftover file would fail the QVERIFY.
        QDir().mkpath(notes());
        for (const QString &name : names)
            QVERIFY(QFile::copy(QStringLiteral(ARMAVELO_NFE_SAMPLES "/") + name, notes() + QLatin1Char('/') + name));
    }
    // Takes args by value so it can prepend the command name and append --banco with the current
    // database folder without touching the caller's list; every CLI call in the class goes through
    // here.
    test::CliRun run(QStringList args)
    {
        args.prepend(QStringLiteral("importar-nfe"));
        args << QStringLiteral("--banco") << m_temp->folder();
        return runCli(args);
    }
    // Opens a new connection on each call so it reads what the child process committed. Columns
    // are joined by '|' and rows by ';', so two rows of two columns give "1|1;2|3". If the
    // database cannot be opened, it returns a text that no expected value matches, so the test
    // fails without crashing.
    QString query(const QString &sql)
    {
        Database db;
        if (!db.open(m_temp->file()))
            return QStringLiteral("not opened");
        QStringList rows;
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    }

private Q_SLOTS:
    // Leaves exactly one company, because Empresa is emptied before inserting company 1 with its
    // CNPJ. It also adds sector 3 and product 1 with a GTIN. The results below show product 1
    // receiving items from both sample notes, while their other products are not found.
    void init()
    {
        m_temp = std::make_unique<test::TempDatabase>(test::TempDatabase::Engine::File);
        QVERIFY(m_temp->isValid());
        Database db;
        QVERIFY(db.open(m_temp->file()));
        db.exec(QStringLiteral("DELETE FROM Empresa"));
        db.exec(
            QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, CNPJ) VALUES (1, 'Loja', '11222333000181')"));
        db.exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (3, 'Loja')"));
        db.exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Quantidade, Preco) "
                               "VALUES (1, 'P1', 'Parafuso', 0, 0)"));
        db.exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN) VALUES (1, '7891000000014')"));
    }
    void cleanup() { m_temp.reset(); }

    // The first run has no --criar-produtos, so both notes are refused with exit 1. The zero
    // counts show the refusal comes before any write, including the supplier in Pessoas.
    void folderOfNotes()
    {
        copy({QStringLiteral("pequena.xml"), QStringLiteral("acrescimos.xml")});
        // ARRUELA and PORCA are nowhere: both notes refused, nothing written.
        test::CliRun r = run({notes()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(
                     QStringLiteral("acrescimos.xml: A nota NF 1003/1 (35260312345678000195550010000010031102030405) "
                                    "tem 1 produto(s) não encontrado(s): item 2: C-30 - PORCA SEXTAVADA 6MM.")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("pequena.xml: A nota NF 1001/1")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("use --criar-produtos")), qPrintable(r.err));
        QCOMPARE(query(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")), QStringLiteral("0"));
        QCOMPARE(query(QStringLiteral("SELECT COUNT(*) FROM Pessoas")), QStringLiteral("0"));

        // Files are imported in name order, so acrescimos.xml becomes movement 1 and pequena.xml
        // movement 2; --setor 3 puts sector 3 on every item.
        r = run({notes(), QStringLiteral("--criar-produtos"), QStringLiteral("--setor"), QStringLiteral("3")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("acrescimos.xml: NF 1003/1 importada na movimentação 1.\n"
                                       "pequena.xml: NF 1001/1 importada na movimentação 2.\n"));
        QVERIFY2(r.err.contains(QStringLiteral("acrescimos.xml: Fornecedor Distribuidora Ficticia de Ferragens Ltda")),
                 qPrintable(r.err));
        // (100 + 10 + 2 + 1 - 5 + 5 + 3.37) / 4 = 29.0925; (9.99 - 0.99 + 1.00) / 3 = 3.3333;
        // 25.00 / 10 = 2.50; 12.30 / 3 = 4.10.
        QCOMPARE(query(QStringLiteral("SELECT Movimentacao_ID, Produto_ID, Setor_ID, Quantidade, Preco FROM "
                                      "ItensMovimentacoes ORDER BY Movimentacao_ID, Produto_ID")),
                 QStringLiteral("1|1|3|4|29.0925;1|2|3|3|3.3333;2|1|3|10|2.5;2|3|3|3|4.1"));
        // Created products take IDs in import order: PORCA from acrescimos.xml gets 2, then
        // ARRUELA from pequena.xml gets 3.
        QCOMPARE(query(QStringLiteral("SELECT Descricao FROM Produtos WHERE Produto_ID > 1 ORDER BY Produto_ID")),
                 QStringLiteral("PORCA SEXTAVADA 6MM;ARRUELA LISA 6MM"));

        // Again: the folder lists what was imported before; a file named alone is refused.
        r = run({notes()});
        // Over a folder, notes already imported are only reported on standard output with exit 0,
        // while a single file named alone is an error with exit 1.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out,
                 QStringLiteral("acrescimos.xml: A nota 35260312345678000195550010000010031102030405 já foi "
                                "importada na movimentação 1.\npequena.xml: A nota "
                                "35260312345678000195550010000010011102030400 já foi importada na movimentação 2.\n"));
        r = run({notes() + QStringLiteral("/pequena.xml")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("já foi importada na movimentação 2")), qPrintable(r.err));
        // Still two movements, so neither repeated run wrote anything.
        QCOMPARE(query(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")), QStringLiteral("2"));
    }

    // A note without an authorisation protocol is refused unless --sem-autorizacao is given.
    // --data then sets the movement date, stored as 2026-03-20, with type E and the document
    // written as NF number/series.
    void authorisationAndDate()
    {
        copy({QStringLiteral("sem-autorizacao.xml")});
        const QString file = notes() + QStringLiteral("/sem-autorizacao.xml");
        test::CliRun r = run({file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("não traz o protocolo de autorização")), qPrintable(r.err));
        r = run({file, QStringLiteral("--sem-autorizacao"), QStringLiteral("--data"), QStringLiteral("20/03/2026")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(query(QStringLiteral("SELECT Tipo, Data, Documento FROM Movimentacoes")),
                 QStringLiteral("E|2026-03-20|NF 1005/1"));
    }

    // The firm's setting "unit price alone" leaves freight, discount, IPI and ST out of the cost.
    void unitPriceAloneSetting()
    {
        {
            Database db;
            QVERIFY(db.open(m_temp->file()));
            // The setting is written through a connection scoped to this block, which is closed
            // before the CLI opens the database.
            db.exec(QStringLiteral("UPDATE Configuracoes SET CustoNotaPrecoUnitario = 1"));
        }
        copy({QStringLiteral("acrescimos.xml")});
        // No --setor here, and the run still succeeds with exit 0.
        const test::CliRun r = run({notes(), QStringLiteral("--criar-produtos")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // 4 × 25.00 / 4 = 25.00; 3 × 3.33 / 3 = 3.33.
        QCOMPARE(
            query(QStringLiteral("SELECT Produto_ID, Quantidade, Preco FROM ItensMovimentacoes ORDER BY Produto_ID")),
            QStringLiteral("1|4|25;2|3|3.33"));
    }

    // Exit code 2 marks command-line mistakes (no file, unknown option, bad date); exit code 1
    // marks notes that are rejected or lookups that fail against the database.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString samples = QStringLiteral(ARMAVELO_NFE_SAMPLES "/");
        // Sample files are passed straight from the samples folder, not copied into the notes
        // folder.
        QTest::newRow("truncated") << QStringList{samples + "truncada.xml"} << 1
                                   << "truncada.xml: está truncado (o XML termina antes do fim da nota).";
        QTest::newRow("entities") << QStringList{samples + "bilhao-de-risos.xml"} << 1
                                  << "bilhao-de-risos.xml: declara um tipo de documento ou entidades";
        QTest::newRow("no file") << QStringList{} << 2 << "Informe os arquivos XML das notas ou a pasta deles.";
        QTest::newRow("unknown option") << QStringList{samples + "pequena.xml", "--todas"} << 2 << "--todas";
        QTest::newRow("bad date") << QStringList{samples + "pequena.xml", "--data", "32/01/2026"} << 2
                                  << "Data inválida: 32/01/2026";
        QTest::newRow("no such sector") << QStringList{samples + "pequena.xml", "--setor", "9"} << 1
                                        << "Setor 9 não cadastrado.";
        QTest::newRow("another company") << QStringList{samples + "pequena.xml", "--empresa", "2"} << 1
                                         << "que não é o número da empresa 2.";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const test::CliRun r = run(args);
        // QTEST compares r.code with the row's "code" column without a QFETCH of its own.
        QTEST(r.code, "code");
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Every refusal must leave Movimentacoes empty, since init starts with no movements.
        QCOMPARE(query(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TstCliImportarNfe)
#include "tst_cli_importar_nfe.moc"
