#include "CliProcess.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "exchange/LumidraxFile.h"
#include "exchange/LumidraxInventory.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace armavelo;
using test::runCli;

class TstCliExportar : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;

    QString saida() const { return m_temp->root() + QStringLiteral("/Lumidrax.txt"); }
    QStringList args(const QString &data, const QString &empresa = QStringLiteral("1")) const
    {
        return {QStringLiteral("exportar-contabil"),
                QStringLiteral("--empresa"),
                empresa,
                QStringLiteral("--data"),
                data,
                QStringLiteral("--saida"),
                saida(),
                QStringLiteral("--banco"),
                m_temp->folder()};
    }
    void change(const QString &sql)
    {
        Database db;
        QVERIFY(db.open(m_temp->file()));
        db.exec(sql);
    }
    // Products A (10 in, 4 out) and B (1 in, 3 out: negative) of company 1 from 30/12/2023.
    void seed()
    {
        Database db;
        QVERIFY(db.open(m_temp->file()));
        test::LedgerHistory history(db);
        history.seedParties();
        db.exec(QStringLiteral("UPDATE Empresa SET CNPJ = '12345678000195'"));
        history.add(history.addProduto(QStringLiteral("A")), QStringLiteral("E 10 2; S 4 2.5"));
        history.add(history.addProduto(QStringLiteral("B")), QStringLiteral("E 1 3; S 3 3"));
    }
    QByteArray written() const
    {
        QFile file(saida());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
    }
    void cleanup() { m_temp.reset(); }

    // A stored quantity no money value holds stops the export with the products named, not a crash.
    void storedValueOutOfRange()
    {
        seed();
        change(QStringLiteral("UPDATE ItensMovimentacoes SET Quantidade = 10000000000000000 WHERE Quantidade = 10"));
        const test::CliRun r = runCli(args(QStringLiteral("31/12/2023")));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("fora da faixa")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("A - Produto A")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("B - Produto B: estoque")), qPrintable(r.err));
    }

    // An export named like the open database or one of its files is refused, the database kept.
    void refusesTheDatabaseFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the database") << QStringLiteral("Dados.mdb");
        QTest::newRow("another spelling") << QStringLiteral("./Dados.mdb");
        QTest::newRow("its WAL file") << QStringLiteral("Dados.mdb-wal");
        QTest::newRow("the previous copy") << QStringLiteral("Dados.anterior.mdb");
    }
    void refusesTheDatabaseFiles()
    {
        QFETCH(QString, name);
        seed();
        QFile database(m_temp->file());
        QVERIFY(database.open(QIODevice::ReadOnly));
        const QByteArray before = database.readAll();
        database.close();
        QStringList arguments = args(QStringLiteral("31/12/2023"));
        arguments[arguments.indexOf(QStringLiteral("--saida")) + 1] = m_temp->folder() + QLatin1Char('/') + name;
        const test::CliRun r = runCli(arguments);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("não pode ser gravado")), qPrintable(r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("concluída")), qPrintable(r.out));
        QVERIFY(database.open(QIODevice::ReadOnly));
        QCOMPARE(database.readAll(), before);
    }

    // The file the window writes, with a warning for the negative stock on standard error.
    void writesTheFile()
    {
        seed();
        const test::CliRun r = runCli(args(QStringLiteral("31/12/2023")));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Geração concluída com sucesso!")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("estoque negativo")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("B - Produto B: -2,00")), qPrintable(r.err));

        Database db;
        QVERIFY(db.open(m_temp->file()));
        const QDate per(2023, 12, 31);
        const QList<InventoryRow> rows = LumidraxInventory::qrInventario(db, 1, per);
        const QByteArray file = written();
        // The same bytes as the core writes, but for the moment of generation in the header.
        const QDateTime generated =
            QDateTime::fromString(QString::fromLatin1(file.mid(63, 14)), QStringLiteral("ddMMyyyyhhmmss"));
        QVERIFY(generated.isValid());
        QCOMPARE(file, LumidraxFile::conteudo(rows, per, generated));
        QCOMPARE(file.count("\r\n"), 4);
    }

    void helpNamesTheServerOption()
    {
        const test::CliRun r = runCli({QStringLiteral("exportar-contabil"), QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("--servidor URI")), qPrintable(r.out));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments"); // replaced in the standard set when not empty
        QTest::addColumn<QString>("sql");           // run before the export
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no movements up to the date") << QStringList{"--data", "29/12/2023"} << QString() << 3
                                                     << "Não existem lançamentos da empresa selecionada";
        QTest::newRow("company without movements")
            << QStringList{"--empresa", "2"} << "INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'F')" << 3
            << "Não existem lançamentos";
        QTest::newRow("company not registered")
            << QStringList{"--empresa", "7"} << QString() << 1 << "Empresa 7 não cadastrada";
        QTest::newRow("CNPJ without 14 digits")
            << QStringList() << "UPDATE Empresa SET CNPJ = '123'" << 1 << "não tem 14 dígitos";
        QTest::newRow("value too large") << QStringList()
                                         << "UPDATE ItensMovimentacoes SET Preco = 100000000 WHERE Produto_ID = 1" << 1
                                         << "O valor unitário do produto A - Produto A";
        QTest::newRow("date not a date") << QStringList{"--data", "31/02/2023"} << QString() << 2 << "--data";
        QTest::newRow("company not a number") << QStringList{"--empresa", "um"} << QString() << 2 << "--empresa";
    }

    // Refused or empty exports write nothing: an earlier file of the name stays.
    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        seed();
        if (!sql.isEmpty())
            change(sql);
        QStringList all = args(QStringLiteral("31/12/2023"));
        for (int i = 0; i + 1 < arguments.size(); i += 2)
            all[all.indexOf(arguments.at(i)) + 1] = arguments.at(i + 1);
        QFile old(saida());
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("anterior") == 8);
        old.close();
        const test::CliRun r = runCli(all);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(written(), QByteArray("anterior"));
        // The warning about negative stock is about a file written; none was.
        QVERIFY2(!r.err.contains(QStringLiteral("estoque negativo")), qPrintable(r.err));
        QCOMPARE(QDir(m_temp->root()).entryList({QStringLiteral(".armavelo-temp-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TstCliExportar)
#include "tst_cli_exportar.moc"
