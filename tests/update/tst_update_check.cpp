// The version check and the installer against a loopback server: outcomes, the next check date,
// the proxy, and every way a package is refused with the program folder left as it was.

#include "FolderSnapshot.h"
#include "LoopbackHttpServer.h"
#include "TestRelease.h"
#include "TestSupport.h"
#include "ThrowawayKey.h"

#include "app/Rotinas.h"
#include "update/ChecaVersao.h"
#include "update/UpdateInstaller.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

// Registers the outcome enum with Qt's meta-type system, so QTest::addColumn and QFETCH can carry
// it as a column in data-driven tests.
Q_DECLARE_METATYPE(ChecaVersao::Outcome)

namespace {

// init writes this date into Versao.DataSite before each test. A test can then tell whether a
// check moved the date to today plus 25 days or left it alone.
const QDate kOldDataSite(2020, 1, 1);

// Reads a whole file for comparison. A file that cannot be opened yields the text "<missing>", so
// an absent file cannot pass for an empty expected value.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test gets a fresh database fixture, loopback server and temporary root from init. m_before
// is the snapshot of that root taken just after the program folder is written, so a test can show
// that nothing on disk changed.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    DadosFixture m_fixture;
    // Made anew in init and released in cleanup, so no route or recorded request carries over from
    // one test to the next.
    std::unique_ptr<LoopbackHttpServer> m_server;
    // A new temporary root for each test. Both the plain program folder and the package-style
    // layout are created under it.
    std::unique_ptr<QTemporaryDir> m_root;
    // Its public key line goes into every UpdateSettings from settings(), and TestRelease::publish
    // signs releases with it. Anything signed by another ThrowawayKey therefore counts as foreign.
    ThrowawayKey m_key;
    QMap<QString, QByteArray> m_before;

    // The 3000 ms connect and transfer timeouts stay well inside the 15 s that runCheck and
    // runInstaller wait. A stalled request therefore ends in a failed outcome, not in a test
    // timeout.
    UpdateSettings settings() const
    {
        UpdateSettings s;
        s.servidor = m_server->baseUrl();
        s.chavePublica = m_key.publicKeyLine();
        s.connectTimeoutMs = 3000;
        s.transferTimeoutMs = 3000;
        return s;
    }
    // A plain folder holding the installed files, written in init. It is not laid out as a system
    // package.
    QString programDir() const { return m_root->filePath(QStringLiteral("programa")); }
    // The program's files laid out as the package installs them (usr/bin, usr/share/armavelo), all
    // writable by this user.
    QString installedProgramDir() const
    {
        const QString bin = m_root->filePath(QStringLiteral("usr/bin"));
        FolderSnapshot::write(bin, TestRelease::installedFiles());
        // The share folder is created empty. Only its presence next to usr/bin is part of the
        // package-style layout.
        QDir().mkpath(m_root->filePath(QStringLiteral("usr/share/armavelo")));
        return bin;
    }

    QDate dataSite()
    {
        // The column is read as text and cut to its first 10 characters before ISO parsing. For
        // example, "2020-01-01T00:00:00" becomes 2020-01-01, so a stored time part never makes the
        // date fail to parse.
        return QDate::fromString(
            m_fixture.db().scalar(QStringLiteral("SELECT DataSite FROM Versao")).toString().left(10), Qt::ISODate);
    }

    // Runs a check to its end; the number of finished() signals it gave.
    int runCheck(ChecaVersao &check)
    {
        // The spy exists before start(), so a finished() emitted inside start() is still counted.
        // Returning the count, not a bool, lets callers demand exactly one signal.
        QSignalSpy finished(&check, &ChecaVersao::finished);
        check.start();
        if (!finished.wait(15000))
            return 0;
        return int(finished.size());
    }

    bool runInstaller(UpdateInstaller &installer)
    {
        QSignalSpy finished(&installer, &UpdateInstaller::finished);
        installer.start();
        // If finished() was already emitted inside start(), for example on a refusal before any
        // download, the spy is non-empty. In that case wait() is skipped, since it would block for
        // 15 s on a signal that has already come.
        return !finished.isEmpty() || finished.wait(15000);
    }

private slots:
    void init()
    {
        // Every test starts from a freshly started fixture, with DataSite set back to the old
        // date.
        QVERIFY(m_fixture.start());
        m_fixture.db().exec(QStringLiteral("UPDATE Versao SET DataSite = :D"), {{QStringLiteral("D"), kOldDataSite}});
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen());
        m_root = std::make_unique<QTemporaryDir>();
        FolderSnapshot::write(programDir(), TestRelease::installedFiles());
        // Taken after the program folder is written, so the snapshot holds the installed files as
        // the baseline.
        m_before = FolderSnapshot::take(m_root->path());
    }
    void cleanup()
    {
        // The server and temporary folder are dropped before the fixture is stopped.
        m_server.reset();
        m_root.reset();
        m_fixture.stop();
    }

    void outcomes_data()
    {
        // Each row gives the local version, the server's reply for the version file, the expected
        // outcome, the version text the check reports, and whether DataSite moves.
        QTest::addColumn<QString>("local");
        QTest::addColumn<LoopbackHttpServer::Reply>("versionFile");
        QTest::addColumn<ChecaVersao::Outcome>("outcome");
        QTest::addColumn<QString>("serverVersion");
        QTest::addColumn<bool>("dataSiteMoved");
        using R = LoopbackHttpServer::Reply;
        using O = ChecaVersao::Outcome;
        QTest::newRow("newer offered") << "5.2.3.0" << R{200, "5.2.4.0\r\n"} << O::Newer << "5.2.4.0" << true;
        QTest::newRow("same not offered") << "5.2.3.0" << R{200, "5.2.3.0\r\n"} << O::Current << "5.2.3.0" << true;
        QTest::newRow("older not offered") << "5.2.3.0" << R{200, "5.2.2.0"} << O::Current << "5.2.2.0" << true;
        QTest::newRow("5.3.0.0 newer than 5.2.10.0")
            << "5.2.10.0" << R{200, "5.3.0.0\n"} << O::Newer << "5.3.0.0" << true;
        QTest::newRow("5.2.10.0 not newer than 5.3.0.0")
            << "5.3.0.0" << R{200, "5.2.10.0"} << O::Current << "5.2.10.0" << true;
        // The first line has no digits, so the check fails even though a valid newer version
        // follows on the next line.
        QTest::newRow("line without digits fails")
            << "5.2.3.0" << R{200, "em breve\n5.9.0.0"} << O::Failed << "" << false;
        QTest::newRow("empty file fails") << "5.2.3.0" << R{200, ""} << O::Failed << "" << false;
        QTest::newRow("missing file fails") << "5.2.3.0" << R{404, "not found"} << O::Failed << "" << false;
        QTest::newRow("server error fails") << "5.2.3.0" << R{500, "oops"} << O::Failed << "" << false;
        // The third value cuts the reply after 3 bytes, so the body arrives incomplete and the
        // check must report Failed, not a version.
        QTest::newRow("answer cut short fails") << "5.2.3.0" << R{200, "5.2.4.0\r\n", 3} << O::Failed << "" << false;
    }
    void outcomes()
    {
        QFETCH(QString, local);
        QFETCH(LoopbackHttpServer::Reply, versionFile);
        QFETCH(ChecaVersao::Outcome, outcome);
        QFETCH(QString, serverVersion);
        QFETCH(bool, dataSiteMoved);
        // Only the version path gets this row's reply.
        m_server->setRoute(TestRelease::versionPath, versionFile);
        ChecaVersao check(settings());
        check.setDatabase(&m_fixture.db());
        check.setLocalVersion(local);
        check.setProgramDir(programDir());
        QCOMPARE(runCheck(check), 1);
        QCOMPARE(check.outcome(), outcome);
        QCOMPARE(check.serverVersion(), serverVersion);
        // DataSite moves to today plus 25 days for Newer and Current. Every Failed row leaves it
        // at kOldDataSite.
        QCOMPARE(dataSite(), dataSiteMoved ? QDate::currentDate().addDays(25) : kOldDataSite);
        // canInstall holds in every row, including Failed ones, because programDir is a writable
        // plain folder.
        QVERIFY(check.canInstall());
        // The connectivity check, then the version file, both on the primary server.
        QCOMPARE(m_server->requests(), (QStringList{"HEAD /", "GET /pub/armavelo/versao.txt"}));
        // The version file never touches the disk.
        QCOMPARE(FolderSnapshot::take(m_root->path()), m_before);
    }

    void unreachableServerLeavesDataSite()
    {
        // Nothing listens on this port, so the connection is refused. That must be reported as
        // Unreachable, not Failed, and DataSite must not move.
        UpdateSettings s = settings();
        s.servidor = QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort());
        ChecaVersao check(s);
        check.setDatabase(&m_fixture.db());
        QCOMPARE(runCheck(check), 1);
        QCOMPARE(check.outcome(), ChecaVersao::Outcome::Unreachable);
        QCOMPARE(dataSite(), kOldDataSite);
    }

    void silentServerTimesOut()
    {
        // Every path gets this fallback reply, which per the test's name never answers.
        // connectTimeoutMs is then cut to 300 ms.
        m_server->setFallback({200, "", -1, true});
        UpdateSettings s = settings();
        s.connectTimeoutMs = 300;
        ChecaVersao check(s);
        check.setDatabase(&m_fixture.db());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runCheck(check), 1);
        // Staying under 3000 ms, which is the transfer timeout, shows that the 300 ms connect
        // timeout ended the check.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(check.outcome(), ChecaVersao::Outcome::Unreachable);
        QCOMPARE(dataSite(), kOldDataSite);
    }

    void cancelAnswersAtOnceAndIgnoresTheLateAnswer()
    {
        // The server answers the connectivity check after 700 ms; the operator gives up before.
        m_server->setRoute(QStringLiteral("/"), {200, "", -1, false, false, 700});
        m_server->setBody(TestRelease::versionPath, "9.0.0.0");
        ChecaVersao check(settings());
        check.setDatabase(&m_fixture.db());
        QSignalSpy finished(&check, &ChecaVersao::finished);
        TThreadInternet *connectivity = nullptr;
        // Connected before start() because the connectivity thread is announced from inside
        // start(). The lambda keeps the pointer so the test can watch that thread.
        connect(&check, &ChecaVersao::verificandoConectividade, this, [&](TThreadInternet *t) { connectivity = t; });
        check.start();
        // Shows that the thread was announced and was still running when start() returned.
        QVERIFY(connectivity && connectivity->isRunning());
        QSignalSpy answered(connectivity, &TThreadInternet::finished);
        // Gives the HEAD request time to reach the server, which will not answer for another 600
        // ms.
        QTest::qWait(100);
        QElapsedTimer timer;
        timer.start();
        check.cancel();
        // cancel() must return within 50 ms rather than wait for the server's answer.
        QVERIFY(timer.elapsed() < 50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(answered.size(), 1);
        // The connectivity thread finished with false, and the check reports Unreachable even
        // though the server would have answered.
        QCOMPARE(answered.at(0).at(0).toBool(), false);
        QCOMPARE(check.outcome(), ChecaVersao::Outcome::Unreachable);
        // Past the server's answer: nothing more happens.
        QTest::qWait(1000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(answered.size(), 1);
        // No late answer started the version request, and DataSite stays old.
        QVERIFY(!m_server->requests().contains(QStringLiteral("GET /pub/armavelo/versao.txt")));
        QCOMPARE(dataSite(), kOldDataSite);
    }

    void readOnlyInstallIsOnlyReported()
    {
        m_server->setBody(TestRelease::versionPath, "9.0.0.0");
        ChecaVersao check(settings());
        check.setDatabase(&m_fixture.db());
        QString probed;
        check.setProgramDir(programDir());
        // The probe records which folder it was asked about and reports it as not writable.
        check.setWritableProbe([&](const QString &dir) {
            probed = dir;
            return false;
        });
        QCOMPARE(runCheck(check), 1);
        QCOMPARE(check.outcome(), ChecaVersao::Outcome::Newer);
        // The outcome is still Newer, but installing is not offered.
        QVERIFY(!check.canInstall());
        QCOMPARE(probed, programDir());
        // The message for a read-only folder points to the package manager.
        QVERIFY(ChecaVersao::mensagemSomenteLeitura(QStringLiteral("9.0.0.0"), programDir())
                    .contains(QStringLiteral("gerenciador de pacotes")));
        // DataSite moves even though installing is not possible.
        QCOMPARE(dataSite(), QDate::currentDate().addDays(25));
    }

    void installedProgramOnlyReports()
    {
        m_server->setBody(TestRelease::versionPath, "9.0.0.0");
        ChecaVersao check(settings());
        check.setDatabase(&m_fixture.db());
        const QString folder = installedProgramDir();
        check.setProgramDir(folder);
        // The folder is reported writable, yet the package-style layout alone must stop
        // installation.
        check.setWritableProbe([](const QString &) { return true; });
        QCOMPARE(runCheck(check), 1);
        QCOMPARE(check.outcome(), ChecaVersao::Outcome::Newer);
        QVERIFY(!check.canInstall());
        const QString message = ChecaVersao::mensagemSomenteLeitura(QStringLiteral("9.0.0.0"), folder);
        // The installed layout gets a message naming the system package. The plain folder's
        // message does not contain that phrase.
        QVERIFY2(message.contains(QStringLiteral("pacote do sistema")), qPrintable(message));
        QVERIFY(!ChecaVersao::mensagemSomenteLeitura(QStringLiteral("9.0.0.0"), programDir())
                     .contains(QStringLiteral("pacote do sistema")));
    }

    void proxyFromTheConfigurationFile()
    {
        // The proxy answers for the origin, which therefore must see nothing.
        LoopbackHttpServer proxy;
        QVERIFY(proxy.listen());
        // The proxy requires these credentials, and the configuration holds them scrambled by
        // Rotinas::Embaralha.
        proxy.setProxyCredentials("ana", "s3nha");
        const QByteArray zip = TestRelease::zipOf(TestRelease::releaseFiles());
        // The release is published on the proxy, because the proxy answers every request itself.
        TestRelease::publish(proxy, m_key, QStringLiteral("9.0.0.0"), zip);
        ConfigFile config(m_root->filePath(QStringLiteral("armavelo.conf")));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QString::number(proxy.port()));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Usuario"), Rotinas::Embaralha(QStringLiteral("ana")));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), Rotinas::Embaralha(QStringLiteral("s3nha")));
        config.setValue(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), m_server->baseUrl());
        config.setValue(QStringLiteral("Atualizacao"), QStringLiteral("ChavePublica"), m_key.publicKeyLine());
        // The update server, the key and the proxy all come from the file. Only the timeouts are
        // set by the test.
        UpdateSettings s = UpdateSettings::fromConfig(config);
        s.connectTimeoutMs = s.transferTimeoutMs = 3000;

        // No database is set, so this check is not expected to touch DataSite.
        ChecaVersao check(s);
        check.setLocalVersion(QStringLiteral("5.2.3.0"));
        QCOMPARE(runCheck(check), 1);
        QCOMPARE(check.outcome(), ChecaVersao::Outcome::Newer);

        UpdateInstaller installer(s, programDir());
        installer.setExpectedVersion(check.serverVersion());
        QVERIFY(runInstaller(installer));
        QVERIFY2(installer.succeeded(), qPrintable(installer.errorText()));

        // The origin saw no request at all, so every request went through the proxy.
        QCOMPARE(m_server->requestCount(), 0);
        const QString origin = m_server->baseUrl();
        for (const QString &path :
             {QStringLiteral("/pub/armavelo/versao.txt"), TestRelease::signaturePath, TestRelease::packagePath})
            QVERIFY2(proxy.requests().contains(QStringLiteral("GET ") + origin + path), qPrintable(path));
        // Every request that was answered carried the credentials.
        QVERIFY(proxy.authenticatedCount() >= 4);
    }

    void goodPackageIsInstalled()
    {
        const QByteArray zip = TestRelease::zipOf(TestRelease::releaseFiles());
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"), zip);
        // An armavelo.ant from an earlier update is already present. It must be replaced by the
        // current armavelo.
        FolderSnapshot::write(programDir(), {{QStringLiteral("armavelo.ant"), "from the update before"}});
        UpdateInstaller installer(settings(), programDir());
        installer.setExpectedVersion(QStringLiteral("5.3.0.0"));
        QString host;
        qint64 lastReceived = 0;
        qint64 lastTotal = 0;
        int progressCalls = 0;
        installer.onBegin = [&](const QString &h) { host = h; };
        installer.onProgress = [&](qint64 received, qint64 total) {
            // Progress never goes backwards.
            QVERIFY(received >= lastReceived);
            lastReceived = received;
            lastTotal = total;
            ++progressCalls;
        };
        QVERIFY(runInstaller(installer));
        QVERIFY2(installer.succeeded(), qPrintable(installer.errorText()));
        QCOMPARE(host, QStringLiteral("127.0.0.1"));
        // The last progress report covers the whole package, with received and total both equal to
        // the zip size.
        QCOMPARE(lastReceived, zip.size());
        QCOMPARE(lastTotal, zip.size());
        QVERIFY(progressCalls >= 1);

        const QDir dir(programDir());
        const auto released = TestRelease::releaseFiles();
        for (auto it = released.constBegin(); it != released.constEnd(); ++it)
            QCOMPARE(contents(dir.filePath(it.key())), it.value());
        const auto installed = TestRelease::installedFiles();
        // The replaced files are kept as ".ant" with their previous contents, so the earlier
        // armavelo.ant is gone.
        QCOMPARE(contents(dir.filePath(QStringLiteral("armavelo.ant"))), installed.value(QStringLiteral("armavelo")));
        QCOMPARE(contents(dir.filePath(QStringLiteral("ajuda/index.html.ant"))),
                 installed.value(QStringLiteral("ajuda/index.html")));
        // The new program file can be executed.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("armavelo"))).isExecutable());
        // What the release does not carry stays, the configuration above all.
        QCOMPARE(contents(dir.filePath(QStringLiteral("armavelo.conf"))),
                 installed.value(QStringLiteral("armavelo.conf")));
        QCOMPARE(contents(dir.filePath(QStringLiteral("armavelo-cli"))),
                 installed.value(QStringLiteral("armavelo-cli")));
        // installedFiles lists exactly the released files.
        QCOMPARE(installer.installedFiles().size(), released.size());
        // No staging folder, no downloaded package left.
        const QStringList all = FolderSnapshot::take(programDir()).keys();
        // None of these names may remain in the folder after a good install.
        QCOMPARE(all.filter(QStringLiteral(".atualizacao")), QStringList());
        QCOMPARE(all.filter(QStringLiteral(".zip")), QStringList());
        QCOMPARE(all.filter(QStringLiteral(".armavelo-ant")), QStringList());
        // The installer asks only for the signature, then the package. It makes no connectivity
        // check and does not fetch the version file.
        QCOMPARE(m_server->requests(), (QStringList{QStringLiteral("GET ") + TestRelease::signaturePath,
                                                    QStringLiteral("GET ") + TestRelease::packagePath}));
    }

    void refusedPackageChangesNothing_data()
    {
        // Each row names a way to spoil the release and a piece of text the error must contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered package") << "tampered"
                                          << "não confere";
        QTest::newRow("signed by another key") << "otherKey"
                                               << "outra chave";
        QTest::newRow("signature missing") << "noSignature"
                                           << "não tem assinatura";
        QTest::newRow("entry leaving the folder") << "parentEntry"
                                                  << "item inválido (../fora.txt)";
        QTest::newRow("absolute entry") << "absoluteEntry"
                                        << "item inválido";
        QTest::newRow("symbolic link entry") << "linkEntry"
                                             << "item inválido (ajuda/link)";
        QTest::newRow("older release signed, newer announced") << "otherVersion"
                                                               << "não corresponde";
        QTest::newRow("signature without a version") << "noVersion"
                                                     << "não corresponde";
        QTest::newRow("download cut in the middle") << "cut"
                                                    << "Não foi possível baixar";
        QTest::newRow("package missing") << "noPackage"
                                         << "Não foi possível baixar";
        QTest::newRow("not a zip") << "notZip"
                                   << "ZIP";
        QTest::newRow("configured key broken") << "badKey"
                                               << "ChavePublica";
        QTest::newRow("program folder missing") << "noFolder"
                                                << "gerenciador de pacotes";
        QTest::newRow("installed by the package, folder writable") << "installed"
                                                                   << "gerenciador de pacotes";
    }
    void refusedPackageChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QMap<QString, QByteArray> files = TestRelease::releaseFiles();
        // At most one extra entry is added, and only for the three bad-name rows.
        QList<TestZip::Entry> extra;
        if (kind == "parentEntry")
            extra.append({QStringLiteral("../fora.txt"), "escaped", 0100644});
        if (kind == "absoluteEntry")
            extra.append({m_root->filePath(QStringLiteral("absoluto.txt")), "escaped", 0100644});
        if (kind == "linkEntry")
            extra.append({QStringLiteral("ajuda/link"), "/etc", 0120777});
        QList<TestZip::Entry> entries;
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            entries.append({it.key(), it.value(), 0100644});
        // The bad entry comes last: everything before it would already be out.
        entries += extra;
        // Five thousand 'x' bytes have no ZIP structure at all.
        QByteArray zip = kind == "notZip" ? QByteArray(5000, 'x') : TestZip::build(entries);
        // The good release is published first. The branches below then replace just the part each
        // row spoils.
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"), zip);
        UpdateSettings s = settings();
        QString folder = programDir();
        if (kind == "tampered") {
            // Flips the lowest bit of the middle byte after signing, so the package no longer
            // matches its signature.
            zip[zip.size() / 2] = char(zip.at(zip.size() / 2) ^ 1);
            m_server->setBody(TestRelease::packagePath, zip);
        } else if (kind == "otherKey") {
            // A fresh key makes a valid signature with the right version comment, but from a key
            // other than the configured one.
            m_server->setBody(TestRelease::signaturePath,
                              ThrowawayKey().sign(zip, TestRelease::signedComment("5.3.0.0")));
        } else if (kind == "noSignature") {
            m_server->setRoute(TestRelease::signaturePath, {404, "not found"});
        } else if (kind == "otherVersion") {
            m_server->setBody(TestRelease::signaturePath, m_key.sign(zip, TestRelease::signedComment("5.2.0.0")));
        } else if (kind == "noVersion") {
            // The signature is valid, but its comment has no version at all.
            m_server->setBody(TestRelease::signaturePath, m_key.sign(zip, "timestamp:1 file:Armavelo.zip"));
        } else if (kind == "cut") {
            // The third field cuts the package after half its bytes.
            m_server->setRoute(TestRelease::packagePath, {200, zip, zip.size() / 2});
        } else if (kind == "noPackage") {
            m_server->setRoute(TestRelease::packagePath, {404, "not found"});
        } else if (kind == "badKey") {
            s.chavePublica = QStringLiteral("RWQ-not-a-key");
        } else if (kind == "noFolder") {
            // This folder does not exist.
            folder = m_root->filePath(QStringLiteral("nao-existe"));
        } else if (kind == "installed") {
            // installedProgramDir writes its files before the snapshot below, so the layout itself
            // does not count as a change.
            folder = installedProgramDir();
        }
        // The snapshot is taken after any folder setup above, so only the installer's own writes
        // could break the comparison.
        const auto before = FolderSnapshot::take(m_root->path());
        UpdateInstaller installer(s, folder);
        installer.setExpectedVersion(QStringLiteral("5.3.0.0"));
        QVERIFY(runInstaller(installer));
        QVERIFY(!installer.succeeded());
        QVERIFY2(installer.errorText().contains(message), qPrintable(installer.errorText()));
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
        // Nothing was written beside the temporary root by the "../fora.txt" entry.
        QVERIFY(!QFileInfo::exists(QDir(m_root->path()).filePath(QStringLiteral("../fora.txt"))));
    }

    void cancelledDownloadChangesNothing()
    {
        const QByteArray zip = TestRelease::zipOf(TestRelease::releaseFiles());
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"), zip);
        // Half the package arrives, then the server goes quiet.
        m_server->setRoute(TestRelease::packagePath, {200, zip, zip.size() / 2, false, true});
        const auto before = FolderSnapshot::take(m_root->path());
        UpdateInstaller installer(settings(), programDir());
        installer.setExpectedVersion(QStringLiteral("5.3.0.0"));
        qint64 received = 0;
        installer.onProgress = [&](qint64 r, qint64) { received = r; };
        QSignalSpy finished(&installer, &UpdateInstaller::finished);
        installer.start();
        // Waits until part of the package has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(received > 0, 10000);
        QVERIFY(received < zip.size());
        // While stalled, the installer has not finished by itself.
        QVERIFY2(finished.isEmpty(), qPrintable(installer.errorText()));
        installer.cancel();
        // cancel() emits finished() before it returns.
        QCOMPARE(finished.size(), 1);
        QVERIFY(installer.cancelled());
        QVERIFY(!installer.succeeded());
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
    }

    void packageComesFromTheChosenServer()
    {
        LoopbackHttpServer mirror;
        QVERIFY(mirror.listen());
        const QByteArray zip = TestRelease::zipOf(TestRelease::releaseFiles());
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"), zip);
        TestRelease::publish(mirror, m_key, QStringLiteral("5.3.0.0"), zip);
        UpdateSettings s = settings();
        // A mirror holding the same signed release is configured.
        s.espelho = mirror.baseUrl();
        UpdateInstaller installer(s, programDir());
        installer.setExpectedVersion(QStringLiteral("5.3.0.0"));
        // The server is chosen from the installation key of the program folder, so the same folder
        // always gets the same server. The test accepts either choice.
        QCOMPARE(installer.server(), s.packageServer(UpdateSettings::installationKey(programDir())));
        QVERIFY(runInstaller(installer));
        QVERIFY2(installer.succeeded(), qPrintable(installer.errorText()));
        const bool fromMirror = installer.server() == mirror.baseUrl();
        // The chosen server gets exactly two requests, the signature and the package, and the
        // other server gets none.
        QCOMPARE(mirror.requestCount(), fromMirror ? 2 : 0);
        QCOMPARE(m_server->requestCount(), fromMirror ? 0 : 2);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
