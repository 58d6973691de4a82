#include "ContainerBytes.h"
#include "SampleDatabase.h"
#include "SqliteShell.h"
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "security/LoginService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

class TstCliDatabase : public QObject
{
    Q_OBJECT

    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    static Run cli(const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
        p.start(QStringLiteral(ARMAVELO_CLI), args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return {-1, {}, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void init() { test::scriptDialogs(); }

    void help()
    {
        const Run r = cli({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("criar-banco PASTA --usuario NOME")));
        QCOMPARE(cli({QStringLiteral("inexistente")}).code, 2);
    }

    void createdDatabaseOpensAndLogsIn()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Dados"));
        const Run r = cli({QStringLiteral("criar-banco"), folder, QStringLiteral("--usuario"), QStringLiteral("maria")},
                          "Senha Forte 1\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("Banco de dados criado")));

        const QString conf = dir.filePath(QStringLiteral("a.conf"));
        ConfigFile(conf).setBanco(folder);
        Session dados(conf);
        test::ScriptedStartupUi ui;
        LoginService::Result result = LoginService::Result::UnknownUser;
        ui.onLogin = [&](Session &d) {
            result = LoginService(d).attempt(QStringLiteral("maria"), QStringLiteral("Senha Forte 1"));
            return result == LoginService::Result::Registered;
        };
        QCOMPARE(Startup(dados, ui).run(), StartupResult::Ok);
        QCOMPARE(result, LoginService::Result::Registered);
    }

    // The layout and the first user created in an empty database of a server, which the program
    // then opens through [Dados] Servidor; a database that already has tables is refused.
    void createdOnServerOpensAndLogsIn()
    {
        if (!test::testServer().isValid())
            QSKIP("ARMAVELO_TEST_PG is not set");
        test::TempDatabase empty(test::TempDatabase::Engine::EmptyServer);
        QVERIFY(empty.isValid());
        const QString uri = empty.location().uri();
        const QStringList create{QStringLiteral("criar-banco"), QStringLiteral("--servidor"), uri,
                                 QStringLiteral("--usuario"), QStringLiteral("maria")};
        Run r = cli(create, "Senha Forte 1\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("Banco de dados criado em ") + uri));
        r = cli(create, "Senha Forte 1\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("já tem tabelas")), qPrintable(r.err));

        const QString conf = empty.configPath();
        ConfigFile(conf).setBanco(QStringLiteral("/nonexistent/Dados")); // ignored beside Servidor
        ConfigFile(conf).setServidor(uri);
        Session dados(conf);
        test::ScriptedStartupUi ui;
        LoginService::Result result = LoginService::Result::UnknownUser;
        ui.onLogin = [&](Session &d) {
            result = LoginService(d).attempt(QStringLiteral("maria"), QStringLiteral("Senha Forte 1"));
            return result == LoginService::Result::Registered;
        };
        QCOMPARE(Startup(dados, ui).run(), StartupResult::Ok);
        QCOMPARE(result, LoginService::Result::Registered);
        QCOMPARE(ui.locationAsked, 0);
        QCOMPARE(dados.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM Municipios")).toInt(), 5571);
    }

    void serverOptionRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("password in the address")
            << QStringList{"estoque", "--servidor", "postgresql://ana:segredo@localhost/armavelo"}
            << "a senha não vai no endereço";
        QTest::newRow("other scheme") << QStringList{"estoque", "--servidor", "mysql://ana@localhost/armavelo"}
                                      << "use postgresql://";
        QTest::newRow("no database name")
            << QStringList{"estoque", "--servidor", "postgresql://ana@localhost"} << "falta o nome do banco de dados";
        QTest::newRow("folder and server")
            << QStringList{"estoque", "--banco", "X", "--servidor", "postgresql://ana@localhost/armavelo"}
            << "não os dois";
        QTest::newRow("no server answers")
            << QStringList{"conferir-estoque", "--servidor", "postgresql://ana@127.0.0.1:1/armavelo"}
            << "Não foi possível falar com o servidor do banco de dados";
        QTest::newRow("criar-banco with a folder too")
            << QStringList{"criar-banco", "X", "--servidor", "postgresql://ana@localhost/armavelo", "--usuario", "ana"}
            << "Uso:";
    }
    void serverOptionRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = cli(args, "Senha Forte 1\n");
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("no user") << QStringList{"criar-banco", "X"} << QByteArray("a\n") << "Uso:";
        QTest::newRow("no password") << QStringList{"criar-banco", "X", "--usuario", "ana"} << QByteArray()
                                     << "entrada padrão";
        QTest::newRow("long name") << QStringList{"criar-banco", "X", "--usuario", "nome_longo_demais"}
                                   << QByteArray("a\n") << "no máximo 10";
        QTest::newRow("blank password") << QStringList{"criar-banco", "X", "--usuario", "ana"} << QByteArray("   \n")
                                        << "espaços";
        QTest::newRow("control character in the password") << QStringList{"criar-banco", "X", "--usuario", "ana"}
                                                           << QByteArray("ab\x01"
                                                                         "cd\n")
                                                           << "controle";
        QTest::newRow("name with a trailing space")
            << QStringList{"criar-banco", "X", "--usuario", "ana "} << QByteArray("senha\n") << "espaços";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QTemporaryDir dir;
        args.replaceInStrings(QStringLiteral("X"), dir.filePath(QStringLiteral("Dados")));
        const Run r = cli(args, input);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Dados/Dados.mdb"))));
    }

    void nameCountedInCharacters()
    {
        QTemporaryDir dir;
        const Run r = cli({QStringLiteral("criar-banco"), dir.filePath(QStringLiteral("Dados")),
                           QStringLiteral("--usuario"), QString::fromUtf8("\U0001F600").repeated(6)},
                          "senha\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void existingDatabaseIsKept()
    {
        test::TempDatabase temp;
        const Run r = cli(
            {QStringLiteral("criar-banco"), temp.folder(), QStringLiteral("--usuario"), QStringLiteral("x")}, "abc\n");
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("Já existe")));
    }

    void staleFilesAreReported_data()
    {
        QTest::addColumn<QString>("stale");   // the file found in the folder
        QTest::addColumn<QString>("message"); // what the refusal names
        QTest::newRow("journal of a crashed writer") << "Dados.mdb-journal"
                                                     << "Dados.mdb-journal";
        QTest::newRow("half-made database") << "Dados.mdb.novo"
                                            << "Dados.mdb.novo";
        QTest::newRow("database in lower case") << "dados.mdb"
                                                << "Já existe";
    }
    // A journal left by a crashed writer would be rolled into the new file the first time it is
    // opened, and a half-made database may be someone's; both are reported and left as they are.
    // A lone lower-case database takes the program's name instead of getting a second one beside it.
    void staleFilesAreReported()
    {
        QFETCH(QString, stale);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Dados"));
        QVERIFY(QDir().mkpath(folder));
        if (stale.endsWith(QLatin1String("-journal"))) {
            const QString other = dir.filePath(QStringLiteral("outro.mdb"));
            {
                test::SampleDatabase db(other);
                QVERIFY(db.addProducts(3000));
            }
            QVERIFY(test::SqliteShell::leaveHotJournal(
                other, QStringLiteral("UPDATE Produtos SET Descricao = Descricao || hex(randomblob(300))")));
            QVERIFY(QFile::rename(other + QStringLiteral("-journal"), folder + QLatin1Char('/') + stale));
        } else {
            QVERIFY(test::writeFile(folder + QLatin1Char('/') + stale, test::randomBytes(8192)));
        }
        const QByteArray before = test::readFile(folder + QLatin1Char('/') + stale);
        const Run r =
            cli({QStringLiteral("criar-banco"), folder, QStringLiteral("--usuario"), QStringLiteral("ana")}, "abc\n");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        if (stale == QLatin1String("dados.mdb")) {
            QVERIFY2(r.err.contains(QStringLiteral("dados.mdb foi renomeado para Dados.mdb")), qPrintable(r.err));
            QCOMPARE(test::entriesOf(folder), QStringList{QStringLiteral("Dados.mdb")});
            QCOMPARE(test::readFile(folder + QStringLiteral("/Dados.mdb")), before);
        } else {
            QCOMPARE(test::entriesOf(folder), QStringList{stale});
            QCOMPARE(test::readFile(folder + QLatin1Char('/') + stale), before);
        }
    }
};

QTEST_GUILESS_MAIN(TstCliDatabase)
#include "tst_cli_database.moc"
