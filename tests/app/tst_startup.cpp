/*
 * Tests Startup::run, the program's start sequence. It finds the database folder through the
 * workstation configuration, a system-wide configuration, a Dados folder beside the program, or by
 * asking the user. It then opens the database at the current layout, checks for updates when due
 * and logs in. Each case builds a Session on a fresh temporary database and a ScriptedStartupUi,
 * whose callbacks play the user's answers and whose counters record what was asked. Results are
 * read from the StartupResult, the Session's location, the configuration files and the dialogs
 * recorded by DialogService.
 */
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/IniFile.h"
#include "app/ProgramInfo.h"
#include "app/SchemaUpgrade.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/ui/SharedLists.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

class TstStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;
    // The program folder lives for the whole test object and is shared by every test. The
    // database, by contrast, is a new temporary one for each test through m_temp.
    QTemporaryDir m_programDir;

    QString systemConf() const { return m_programDir.filePath(QStringLiteral("system.conf")); }

private Q_SLOTS:
    void init()
    {
        test::scriptDialogs();
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_programDir.isValid());
        // The program folder and the system-wide configuration path are static settings. They
        // point into this temporary folder, so Startup looks for the system file and the Dados
        // folder there.
        ProgramInfo::setProgramDir(m_programDir.path());
        ConfigFile::setSystemPath(systemConf());
        // Removing the system file and the Dados folder stops the systemWideFallback and
        // dadosBesideTheProgram cases from steering the location search of later tests.
        QFile::remove(systemConf());
        QDir(m_programDir.filePath(QStringLiteral("Dados"))).removeRecursively();
    }

    void configNamesTheFolder()
    {
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        // The windows' settings are read once the database is at the current layout.
        SharedLists listas(dados);
        ui.onReadSettings = [&](Session &) { listas.abreCabecalho(); };
        QCOMPARE(startup.run(), StartupResult::Ok);
        QCOMPARE(dados.location().folderPath(), m_temp->folder());
        // The configured folder exists, so the user is never asked for it and no dialog is shown.
        QCOMPARE(ui.locationAsked, 0);
        QCOMPARE(startup.versaoBanco(), SchemaUpgrade::currentVersionNumber);
        QVERIFY(dados.Conexao.isOpen());
        QCOMPARE(listas.MascaraDecimais(), QStringLiteral("0.00"));
        QCOMPARE(DialogService::instance().shown().size(), 0);
    }

    void systemWideFallback()
    {
        // Only the system-wide file names the folder. It is written with IniFile under the section
        // Dados and key Banco, the same place the workstation configuration uses.
        IniFile(systemConf()).setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QCOMPARE(startup.run(), StartupResult::Ok);
        QCOMPARE(dados.location().folderPath(), m_temp->folder());
        // Copied to the workstation's own file; the system-wide one is never written by us.
        QCOMPARE(ConfigFile(m_temp->configPath()).banco(), m_temp->folder());
    }

    void dadosBesideTheProgram()
    {
        // No configuration names a folder, but a Dados folder holding Dados.mdb sits beside the
        // program. It must be found without asking and saved to the workstation file.
        const QString beside = m_programDir.filePath(QStringLiteral("Dados"));
        QVERIFY(QDir().mkpath(beside));
        QVERIFY(QFile::copy(m_temp->file(), beside + QStringLiteral("/Dados.mdb")));
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QCOMPARE(startup.run(), StartupResult::Ok);
        QCOMPARE(dados.location().folderPath(), beside);
        QCOMPARE(ui.locationAsked, 0);
        QCOMPARE(DialogService::instance().shown().size(), 0);
        QCOMPARE(ConfigFile(m_temp->configPath()).banco(), beside);
        // The configuration file holds the service password only as a hash, readable by its owner.
        const QString hash =
            ConfigFile(m_temp->configPath()).value(QStringLiteral("Seguranca"), QStringLiteral("SenhaServico"));
        // The stored value is an Argon2id hash string, recognised by its prefix.
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QFile conf(m_temp->configPath());
        QVERIFY(conf.open(QIODevice::ReadOnly));
        // The plain literal must not appear anywhere in the file's bytes.
        QVERIFY(!conf.readAll().contains("r8b3x6p2d9v4"));
        // Group and other read bits must both be clear.
        QCOMPARE(conf.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    void staleFolderAsksForTheLocation()
    {
        // The folder antigo is never created, so the configured path is stale.
        const QString stale = m_programDir.filePath(QStringLiteral("antigo"));
        ConfigFile(m_temp->configPath()).setBanco(stale);
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QString prefilled;
        // Plays the user's answer: it records the path offered, which must be the stale one, and
        // then chooses the temporary folder.
        ui.onAskLocation = [&](ConfigFile &config) {
            prefilled = config.banco();
            config.setBanco(m_temp->folder());
        };
        QCOMPARE(startup.run(), StartupResult::Ok);
        QCOMPARE(prefilled, stale);
        QCOMPARE(ui.locationAsked, 1);
        // The first dialog is the prompt shown before asking; it carries the Aviso caption but the
        // error icon.
        const ShownDialog box = DialogService::instance().shown().value(0);
        QCOMPARE(box.text, QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
        QCOMPARE(box.caption, QStringLiteral("Aviso"));
        QCOMPARE(box.icon, MessageIcon::Error);
        QCOMPARE(dados.location().folderPath(), m_temp->folder());
    }

    // A folder holding only "dados.mdb", as an old backup restores it: the file takes the program's
    // name once, and the user is told.
    void lowerCaseDatabaseTakesTheName()
    {
        // Renaming the file leaves only the lower-case dados.mdb in the folder.
        QVERIFY(QFile::rename(m_temp->file(), m_temp->folder() + QStringLiteral("/dados.mdb")));
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QCOMPARE(startup.run(), StartupResult::Ok);
        QCOMPARE(ui.locationAsked, 0);
        // Only Dados.mdb remains, so the file was renamed, not copied.
        QCOMPARE(QDir(m_temp->folder()).entryList(QDir::Files), QStringList{QStringLiteral("Dados.mdb")});
        const ShownDialog box = DialogService::instance().shown().value(0);
        QCOMPARE(box.caption, QStringLiteral("Aviso"));
        QVERIFY2(box.text.contains(QStringLiteral("dados.mdb foi renomeado para Dados.mdb")), qPrintable(box.text));
        // The rename notice is the only dialog.
        QCOMPARE(DialogService::instance().shown().size(), 1);
    }

    void cancelledLocationEndsTheProgram()
    {
        // With no workstation setting and, after init, no Dados folder beside the program, the
        // user is asked. This test leaves onAskLocation unset, and run ends with NoDatabase before
        // login.
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        bool loginShown = false;
        ui.onLogin = [&](Session &) { return loginShown = true; };
        QCOMPARE(startup.run(), StartupResult::NoDatabase);
        QCOMPARE(ui.locationAsked, 1);
        QVERIFY(!loginShown);
        // Step 4 wrote the key even though it is still empty.
        bool found = false;
        // value reports through found whether the key exists, which tells an empty stored value
        // apart from a missing key.
        IniFile(m_temp->configPath()).value(QStringLiteral("Dados"), QStringLiteral("Banco"), &found);
        QVERIFY(found);
    }

    void updateCheckWhenDue_data()
    {
        QTest::addColumn<QVariant>("dataSite");
        QTest::addColumn<int>("checks");
        // A null date and today's date each lead to one update check, and a date three days ahead
        // leads to none.
        QTest::newRow("empty date counts as past") << QVariant() << 1;
        QTest::newRow("today") << QVariant(QDate::currentDate()) << 1;
        QTest::newRow("future") << QVariant(QDate::currentDate().addDays(3)) << 0;
    }
    void updateCheckWhenDue()
    {
        QFETCH(QVariant, dataSite);
        QFETCH(int, checks);
        {
            Database db;
            QVERIFY(db.open(m_temp->file()));
            db.exec(QStringLiteral("UPDATE Versao SET DataSite = :D"),
                    {{"D", dataSite.isValid() ? dataSite : QVariant(QMetaType(QMetaType::QDate))}});
        }
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QCOMPARE(startup.run(), StartupResult::Ok);
        QCOMPARE(ui.updateChecks, checks);
    }

    void versionWithoutDigitsIsZero_data()
    {
        QTest::addColumn<QString>("statement");
        // A Versao value with no digits and an empty Versao table both read as version 0, which
        // ends run with UpgradeFailed.
        QTest::newRow("no digits") << "UPDATE Versao SET Versao = 'abc'";
        QTest::newRow("no row") << "DELETE FROM Versao";
    }
    void versionWithoutDigitsIsZero()
    {
        QFETCH(QString, statement);
        {
            Database db;
            QVERIFY(db.open(m_temp->file()));
            db.exec(statement);
        }
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QCOMPARE(startup.run(), StartupResult::UpgradeFailed);
        QCOMPARE(startup.versaoBanco(), 0);
    }

    void failedLoginEnds()
    {
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        // A login answer of false ends run with LoginFailed.
        ui.onLogin = [](Session &) { return false; };
        QCOMPARE(startup.run(), StartupResult::LoginFailed);
    }

    void unreadableDatabaseShowsTheEngineMessage()
    {
        QFile file(m_temp->file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwriting the database with 4096 bytes of z leaves a file the engine cannot read.
        file.write(QByteArray(4096, 'z'));
        file.close();
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        const StartupResult result = startup.run();
        // Either result is accepted, depending on whether opening or the first query fails. Both
        // must show an Erro dialog with non-empty text.
        QVERIFY(result == StartupResult::ConnectionFailed || result == StartupResult::QueryFailed);
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Erro"));
        QVERIFY(!DialogService::instance().last().text.isEmpty());
    }

    void sharedListsAndCompanyHeader()
    {
        ConfigFile(m_temp->configPath()).setBanco(m_temp->folder());
        Session dados(m_temp->configPath());
        test::ScriptedStartupUi ui;
        Startup startup(dados, ui);
        QCOMPARE(startup.run(), StartupResult::Ok);
        SharedLists listas(dados);
        // The first company has a full address and e-mail; the second has only a district, to
        // check how missing parts are left out.
        dados.Conexao.exec(QStringLiteral(
            "INSERT INTO Empresa (Empresa_ID, RazaoSocial, Endereco, Nro, Bairro, Municipio, UF_ID, CEP, email) "
            "VALUES (1, 'Loja', 'Rua A', 12, 'Centro', 'Campinas', 26, '13.000-000', 'a@b.com')"));
        dados.Conexao.exec(
            QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, Bairro) VALUES (2, 'B', 'X')"));
        listas.abreCabecalho();
        // abreCabecalho reads every Empresa row together with the computed EnderecoCompleto and
        // emailCompleto columns.
        QCOMPARE(listas.qryEmpresa->rowCount(), 2);
        QCOMPARE(listas.qryEmpresa->record(0).value("EnderecoCompleto").toString(),
                 QStringLiteral("Rua A, 12 - Centro - Campinas/SP CEP: 13.000-000"));
        QCOMPARE(listas.qryEmpresa->record(0).value("emailCompleto").toString(), QStringLiteral("e-mail: a@b.com"));
        // No street: number and complement are left out, the district starts with " - ".
        QCOMPARE(listas.qryEmpresa->record(1).value("EnderecoCompleto").toString(), QStringLiteral(" - X"));
        // An empty e-mail leaves emailCompleto empty, without the e-mail: prefix.
        QCOMPARE(listas.qryEmpresa->record(1).value("emailCompleto").toString(), QString());
        listas.abre(listas.qrPesqCidades);
        QCOMPARE(listas.qrPesqCidades->rowCount(), 5571);
        // qrPesqEmpresa is opened before the third insert. Seeing three rows afterwards shows that
        // atualizaListas reloads lists that are already open.
        listas.abre(listas.qrPesqEmpresa);
        dados.Conexao.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (3, 'A')"));
        listas.atualizaListas();
        QCOMPARE(listas.qrPesqEmpresa->rowCount(), 3);
        // A sorts first even though its Empresa_ID 3 is the highest, so the list is not in
        // ascending Empresa_ID order.
        QCOMPARE(listas.qrPesqEmpresa->record(0).value("RazaoSocial").toString(), QStringLiteral("A"));
        QCOMPARE(dados.QuantidadeEmpresas(), 3);
    }
};

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
