#include "TestSupport.h"

#include "app/Database.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

class TstCliRelatorio : public QObject
{
    Q_OBJECT

    static int cli(const QStringList &args, QString *err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(ARMAVELO_CLI), args);
        if (!p.waitForFinished(60000))
            return -1;
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

private Q_SLOTS:
    void writesEachReport_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("extension");
        QTest::newRow("products pdf") << QStringList{"produtos", "--ordem", "descricao"} << "pdf";
        QTest::newRow("products xlsx") << QStringList{"produtos"} << "xlsx";
        QTest::newRow("people") << QStringList{"pessoas", "--selecao", "clientes", "--ordem", "nome"} << "pdf";
        QTest::newRow("groups") << QStringList{"grupos"} << "xlsx";
        QTest::newRow("sectors") << QStringList{"setores"} << "pdf";
    }
    void writesEachReport()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, extension);
        test::TempDatabase temp;
        {
            Database db;
            QVERIFY(db.open(temp.file()));
            db.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Fantasia, ImpFantasia) "
                                   "VALUES (1, 'Loja', 'Loja', 1)"));
            db.exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente) VALUES (1, 'Ana', 1)"));
            db.exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES ('1', 'Prego')"));
        }
        const QString output = temp.root() + QStringLiteral("/saida.") + extension;
        QString err;
        QCOMPARE(cli(QStringList{"relatorio"} + args + QStringList{"--saida", output, "--banco", temp.folder()}, &err),
                 0);
        QVERIFY2(QFileInfo(output).size() > 0, qPrintable(err));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown report") << QStringList{"estoque", "--saida", "x.pdf"} << 2;
        QTest::newRow("no output") << QStringList{"produtos"} << 2;
        QTest::newRow("other extension") << QStringList{"produtos", "--saida", "x.txt"} << 2;
        QTest::newRow("bad selection") << QStringList{"pessoas", "--saida", "x.pdf", "--selecao", "x"} << 2;
        QTest::newRow("no person") << QStringList{"pessoas", "--saida", "x.pdf"} << 1;
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        test::TempDatabase temp;
        QString err;
        QCOMPARE(cli(QStringList{"relatorio"} + args + QStringList{"--banco", temp.folder()}, &err), code);
        QVERIFY(!err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCliRelatorio)
#include "tst_cli_relatorio.moc"
