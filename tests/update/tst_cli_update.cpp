// armavelo-cli atualizar, run from a copy of the tool in a temporary program folder against a
// loopback server: it reports, installs over its own folder, and refuses what is not signed.

#include "FolderSnapshot.h"
#include "LoopbackHttpServer.h"
#include "TestRelease.h"
#include "ThrowawayKey.h"

#include "update/ChecaVersao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// The outcome of one run of the tool; exitCode stays -1 when the tool did not start, did not
// finish in time or crashed.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A missing or unreadable file reads as "<missing>", which compares unequal to any expected
// contents.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// init gives each test a new server and a new temporary program folder, while the key and the
// copied tool bytes last the whole run.
class TestCliUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_root;
    ThrowawayKey m_key;
    QByteArray m_tool;

    QString programDir() const { return m_root->filePath(QStringLiteral("programa")); }
    QString tool() const { return QDir(programDir()).filePath(QStringLiteral("armavelo-cli")); }
    // The version that every test expecting an update publishes.
    static QString newer() { return QStringLiteral("99.0.0.0"); }

    // The server lives in this process, so the tool runs while this event loop turns.
    Run run(const QStringList &args)
    {
        QProcess process;
        process.setProgram(tool());
        process.setArguments(QStringList{QStringLiteral("atualizar")} + args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // ARMAVELO_CONF points the tool at the configuration that init writes, which names this
        // server and this key.
        env.insert(QStringLiteral("ARMAVELO_CONF"), QDir(programDir()).filePath(QStringLiteral("armavelo.conf")));
        process.setProcessEnvironment(env);
        // QSignalSpy::wait keeps the event loop turning while it waits, unlike waitForFinished, so
        // the in-process server can answer.
        QSignalSpy finished(&process, &QProcess::finished);
        process.start();
        Run result;
        // The tool gets 10 s to start and 60 s to finish; on a timeout the result keeps exitCode
        // -1 and empty output.
        if (!process.waitForStarted(10000) || !finished.wait(60000))
            return result;
        // A crash also gives -1, apart from the tool's own exit codes 0, 1 and 2 checked below.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private slots:
    void initTestCase()
    {
        // ARMAVELO_CLI names the built tool; its bytes are copied into each program folder.
        m_tool = contents(QStringLiteral(ARMAVELO_CLI));
        // More than 1000 bytes rules out a missing file, which reads as the short "<missing>".
        QVERIFY(m_tool.size() > 1000);
    }

    void init()
    {
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen());
        m_root = std::make_unique<QTemporaryDir>();
        auto files = TestRelease::installedFiles();
        files.insert(QStringLiteral("armavelo-cli"), m_tool);
        // The real tool replaces the script from installedFiles, and the configuration names this
        // test's server and public key.
        files.insert(QStringLiteral("armavelo.conf"), "[Atualizacao]\nServidor=" + m_server->baseUrl().toLatin1() +
                                                          "\nChavePublica=" + m_key.publicKeyLine().toLatin1() + "\n");
        FolderSnapshot::write(programDir(), files);
        // write only marks "#!" scripts executable, so the copied tool gets the built tool's
        // permissions here.
        QVERIFY(QFile::setPermissions(tool(), QFile::permissions(QStringLiteral(ARMAVELO_CLI))));
    }
    void cleanup()
    {
        // The server and the folder go before the next init; removing the folder deletes
        // everything the tool wrote.
        m_server.reset();
        m_root.reset();
    }

    void onlyReports_data()
    {
        QTest::addColumn<QString>("serverVersion");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("newer") << newer() << 0 << "nova versão 99.0.0.0 disponível\n"
                               << "";
        QTest::newRow("same") << QStringLiteral(ARMAVELO_VERSION) << 0 << "versão atualizada\n"
                              << "";
        QTest::newRow("older") << "1.0.0.0" << 0 << "versão atualizada\n"
                               << "";
        // A version text with no digits makes the tool exit with 1 and print the ChecaVersao
        // failure message on stderr.
        QTest::newRow("no digits") << "indisponível" << 1 << "" << ChecaVersao::mensagemFalha;
    }
    void onlyReports()
    {
        QFETCH(QString, serverVersion);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TestRelease::publish(*m_server, m_key, serverVersion, TestRelease::zipOf(TestRelease::releaseFiles()));
        // The snapshot covers the whole temporary root, so a file written next to the program
        // folder also counts as a change.
        const auto before = FolderSnapshot::take(m_root->path());
        const Run result = run({QStringLiteral("--verificar")});
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.out, out);
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
        // Checking only must never download the package.
        QVERIFY(!m_server->requests().contains(QStringLiteral("GET ") + TestRelease::packagePath));
    }

    void serverFromTheCommandLine()
    {
        LoopbackHttpServer other;
        QVERIFY(other.listen());
        other.setBody(TestRelease::versionPath, newer().toLatin1());
        // The address ends in a slash; the requests checked below show the tool still asks for
        // /pub/armavelo/versao.txt.
        const Run result =
            run({QStringLiteral("--servidor"), other.baseUrl() + QStringLiteral("/"), QStringLiteral("--verificar")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("nova versão 99.0.0.0 disponível\n"));
        QCOMPARE(m_server->requestCount(), 0);
        // The tool sends a HEAD for the root and then fetches the version, while m_server, which
        // the configuration names, is never asked.
        QCOMPARE(other.requests(), (QStringList{"HEAD /", "GET /pub/armavelo/versao.txt"}));
    }

    void unreachableServerFails()
    {
        // closedPort gives a port with no listener, so the connection is refused.
        const Run result = run({QStringLiteral("--verificar"), QStringLiteral("--servidor"),
                                QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("Não foi possível conectar")), qPrintable(result.err));
    }

    void installsOverItsOwnFolder()
    {
        auto files = TestRelease::releaseFiles();
        // The package carries a new tool script, so replacing the running tool is tested too.
        files.insert(QStringLiteral("armavelo-cli"), "#!/bin/sh\necho ferramenta nova\n");
        TestRelease::publish(*m_server, m_key, newer(), TestRelease::zipOf(files));
        const Run result = run({});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(QStringLiteral("nova versão 99.0.0.0 disponível\n")), qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("Armavelo atualizado para a versão 99.0.0.0")),
                 qPrintable(result.out));
        const QDir dir(programDir());
        // Every file of the release, the new tool included, must now hold the packaged bytes.
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            QCOMPARE(contents(dir.filePath(it.key())), it.value());
        // The running tool was replaced; the old one is kept.
        QCOMPARE(contents(dir.filePath(QStringLiteral("armavelo-cli.ant"))), m_tool);
        // The old program is kept as "armavelo.ant", just as the old tool is kept as
        // "armavelo-cli.ant".
        QCOMPARE(contents(dir.filePath(QStringLiteral("armavelo.ant"))),
                 TestRelease::installedFiles().value(QStringLiteral("armavelo")));
        // The configuration is not in the package, so it survives with the test's key.
        QVERIFY(contents(dir.filePath(QStringLiteral("armavelo.conf"))).contains("ChavePublica="));
        // The package gives the tool no execute permission; it keeps the mode of the one it replaced.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("armavelo-cli"))).isExecutable());
    }

    // A program that does not start is never left installed, nor reported as installed.
    void programThatCannotStartIsRolledBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("program");
        // The new tool exits with 3, so it counts as a program that cannot start.
        QTest::newRow("tool fails") << "armavelo-cli" << QByteArray("#!/bin/sh\nexit 3\n");
        // Bytes that the system cannot run as a program.
        QTest::newRow("program is no executable") << "armavelo"
                                                  << QByteArray("\x7f"
                                                                "ELF garbage");
    }
    void programThatCannotStartIsRolledBack()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, program);
        auto files = TestRelease::releaseFiles();
        files.insert(name, program);
        TestRelease::publish(*m_server, m_key, newer(), TestRelease::zipOf(files));
        const auto before = FolderSnapshot::take(m_root->path());
        const Run result = run({});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("não pôde ser iniciado")) && result.err.contains(name),
                 qPrintable(result.err));
        QVERIFY2(!result.out.contains(QStringLiteral("atualizado")), qPrintable(result.out));
        // After the rollback the tree matches the snapshot byte for byte and mode for mode.
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
    }

    void refusesWhatIsNotSigned_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered") << "tampered"
                                  << "não confere";
        QTest::newRow("another key") << "otherKey"
                                     << "outra chave";
        QTest::newRow("entry leaving the folder") << "parentEntry"
                                                  << "item inválido";
    }
    void refusesWhatIsNotSigned()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto files = TestRelease::releaseFiles();
        // An entry named "../fora.txt" would land outside the program folder.
        if (kind == "parentEntry")
            files.insert(QStringLiteral("../fora.txt"), "escaped");
        QByteArray zip = TestRelease::zipOf(files);
        // The release is published correctly first; each kind then spoils one part of it.
        TestRelease::publish(*m_server, m_key, newer(), zip);
        if (kind == "tampered") {
            // Flipping the lowest bit of the middle byte makes the served package differ from the
            // signed one.
            zip[zip.size() / 2] = char(zip.at(zip.size() / 2) ^ 1);
            m_server->setBody(TestRelease::packagePath, zip);
        } else if (kind == "otherKey") {
            // A valid signature of the same package and comment, but made by a new key that the
            // configuration does not name.
            m_server->setBody(TestRelease::signaturePath,
                              ThrowawayKey().sign(zip, TestRelease::signedComment(newer())));
        }
        const auto before = FolderSnapshot::take(m_root->path());
        const Run result = run({});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // A refusal writes nothing, not even the escaping file.
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
    }

    void badArguments()
    {
        // Exit code 2 is expected both for an unknown option and for --servidor without its
        // address, with no request made.
        QCOMPARE(run({QStringLiteral("--forcar")}).exitCode, 2);
        QCOMPARE(run({QStringLiteral("--servidor")}).exitCode, 2);
        QCOMPARE(m_server->requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
