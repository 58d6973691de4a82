// The update as the desktop program runs it: the waiting window, the messages and the question,
// the download window, the start-up hook and the menu entry, against a loopback server.

#include "FolderSnapshot.h"
#include "LoopbackHttpServer.h"
#include "TestRelease.h"
#include "TestSupport.h"
#include "ThrowawayKey.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/ProgramInfo.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/ui/GuiStartupUi.h"
#include "app/ui/SharedLists.h"
#include "security/LoginService.h"
#include "shell/ui/TfrmPrincipal.h"
#include "update/ChecaVersao.h"
#include "update/ui/TfrmDownloadNovaVersao.h"
#include "update/ui/UpdateCommand.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Put into Versao.DataSite before each test; finding it unchanged afterwards shows a check did not
// move the date, while a successful check moves it to today plus 25 days.
const QDate kOldDataSite(2020, 1, 1);

// Returns the visible top-level widget with this object name, or null when there is none.
QWidget *visibleWindow(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    }
    return nullptr;
}

// Polls (the modal windows run their own loops) until `ready` holds, then runs `act` once.
void whenReady(std::function<bool()> ready, std::function<void()> act, int timeoutMs = 15000)
{
    // The timer and clock live on the heap because whenReady returns at once and they must outlive
    // it; the lambda deletes the clock and schedules the timer's deletion before calling act.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, ready, act, timeoutMs] {
        // After timeoutMs act runs anyway, so act may find the window missing and must cope with
        // that.
        if (!ready() && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        act();
    });
    timer->start(20);
}

} // namespace

class TestUpdateWindows : public QObject
{
    Q_OBJECT

    DadosFixture m_fixture;
    // Recreated in init and destroyed in cleanup, so each test starts with a server that has no
    // routes or recorded requests.
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_root;
    ThrowawayKey m_key;
    // Program paths handed to the restart hook, which records them instead of starting anything.
    QStringList m_restarted;

    QString programDir() const { return m_root->filePath(QStringLiteral("programa")); }

    // Reads DataSite and keeps its first 10 characters, so any time part is dropped before the ISO
    // date is parsed.
    QDate dataSite()
    {
        return QDate::fromString(
            m_fixture.db().scalar(QStringLiteral("SELECT DataSite FROM Versao")).toString().left(10), Qt::ISODate);
    }

    std::unique_ptr<UpdateCommand> command()
    {
        auto update = std::make_unique<UpdateCommand>(m_fixture.dados());
        update->settings().connectTimeoutMs = 3000;
        update->settings().transferTimeoutMs = 3000;
        update->setLocalVersion(QStringLiteral("5.2.3.0"));
        update->setProgramDir(programDir());
        update->setRestart([this](const QString &program) {
            m_restarted << program;
            return true;
        });
        return update;
    }

    // The dialogs recorded by DialogService in the order they were shown.
    QList<ShownDialog> shown() const { return DialogService::instance().shown(); }

private slots:
    // Each test gets a fresh database with the old DataSite, a listening loopback server, the
    // installed files in the program folder, and a configuration file pointing at that server and
    // at the throwaway public key.
    void init()
    {
        QVERIFY(m_fixture.start());
        m_fixture.db().exec(QStringLiteral("UPDATE Versao SET DataSite = :D"), {{QStringLiteral("D"), kOldDataSite}});
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen());
        m_root = std::make_unique<QTemporaryDir>();
        FolderSnapshot::write(programDir(), TestRelease::installedFiles());
        // The servers and key come from the configuration file, as in the field.
        ConfigFile conf(m_fixture.temp().configPath());
        conf.setValue(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"), m_server->baseUrl());
        conf.setValue(QStringLiteral("Atualizacao"), QStringLiteral("ChavePublica"), m_key.publicKeyLine());
        m_restarted.clear();
    }
    // Every dialog must have been answered and every queued answer used: a leftover answer means a
    // question the test expected was never asked. The program folder set by the menu test is
    // cleared too.
    void cleanup()
    {
        QCOMPARE(DialogService::instance().unanswered(), 0);
        QCOMPARE(DialogService::instance().pendingAnswers(), 0);
        m_server.reset();
        m_root.reset();
        m_fixture.stop();
        ProgramInfo::setProgramDir(QString());
    }

    void currentRelease_data()
    {
        QTest::addColumn<bool>("avisa");
        QTest::newRow("manual check says so") << true;
        QTest::newRow("automatic check is silent") << false;
    }
    // The server offers the installed version, so ChecaNovaVersao returns true and the program
    // carries on; avisa decides whether the "up to date" message is shown, and the date moves in
    // either case.
    void currentRelease()
    {
        QFETCH(bool, avisa);
        m_server->setBody(TestRelease::versionPath, "5.2.3.0\r\n");
        QVERIFY(command()->ChecaNovaVersao(avisa));
        if (avisa) {
            QCOMPARE(shown().size(), 1);
            QCOMPARE(shown().at(0).caption, QStringLiteral("Versão atualizada"));
            QCOMPARE(shown().at(0).text, QStringLiteral("A sua versão do Armavelo está atualizada!"));
            QCOMPARE(shown().at(0).icon, MessageIcon::Information);
        } else {
            QVERIFY(shown().isEmpty());
        }
        QCOMPARE(dataSite(), QDate::currentDate().addDays(25));
    }

    // A server on a closed port gives no message, even when avisa asks for one, and leaves the
    // date as it was.
    void unreachableServerIsSilent()
    {
        ConfigFile(m_fixture.temp().configPath())
            .setValue(QStringLiteral("Atualizacao"), QStringLiteral("Servidor"),
                      QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
        QVERIFY(command()->ChecaNovaVersao(true));
        QVERIFY(shown().isEmpty());
        QCOMPARE(dataSite(), kOldDataSite);
    }

    void failedVersionFileWarns_data()
    {
        QTest::addColumn<LoopbackHttpServer::Reply>("versionFile");
        QTest::newRow("missing") << LoopbackHttpServer::Reply{404, "not found"};
        QTest::newRow("no digits") << LoopbackHttpServer::Reply{200, "<html>manutenção</html>"};
    }
    // A version file that is missing or holds no version gives a warning even with avisa false,
    // and the date stays as it was.
    void failedVersionFileWarns()
    {
        QFETCH(LoopbackHttpServer::Reply, versionFile);
        m_server->setRoute(TestRelease::versionPath, versionFile);
        QVERIFY(command()->ChecaNovaVersao(false));
        QCOMPARE(shown().size(), 1);
        QCOMPARE(shown().at(0).caption, QStringLiteral("Erro"));
        QCOMPARE(shown().at(0).text, ChecaVersao::mensagemFalha);
        QCOMPARE(shown().at(0).icon, MessageIcon::Warning);
        QCOMPARE(dataSite(), kOldDataSite);
    }

    // The answer No is queued for the question; after it the package is never requested and
    // nothing restarts, yet the date still moves 25 days.
    void declinedUpdateStillMovesTheDate()
    {
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.2.4.0"),
                             TestRelease::zipOf(TestRelease::releaseFiles()));
        DialogService::instance().queueAnswer(No);
        QVERIFY(command()->ChecaNovaVersao(true));
        QCOMPARE(shown().size(), 1);
        QCOMPARE(shown().at(0).caption, QStringLiteral("Atualização"));
        QCOMPARE(shown().at(0).text, QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?"));
        QCOMPARE(shown().at(0).icon, MessageIcon::Question);
        QCOMPARE(shown().at(0).buttons, Yes | No);
        QCOMPARE(dataSite(), QDate::currentDate().addDays(25));
        QVERIFY(!m_server->requests().contains(QStringLiteral("GET ") + TestRelease::packagePath));
        QVERIFY(m_restarted.isEmpty());
    }

    // The download window is modal, so its title and label are read by the polling timer while it
    // is open.
    void acceptedUpdateInstallsAndRestarts()
    {
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"),
                             TestRelease::zipOf(TestRelease::releaseFiles()));
        DialogService::instance().queueAnswer(Yes);
        QString caption;
        QString waitLabel;
        whenReady([] { return visibleWindow("frmDownloadNovaVersao") != nullptr; },
                  [&] {
                      QWidget *w = visibleWindow("frmDownloadNovaVersao");
                      QVERIFY(w);
                      caption = w->windowTitle();
                      waitLabel = w->findChild<QLabel *>(QStringLiteral("Label1"))->text();
                  });
        auto update = command();
        int beforeInstall = 0;
        update->setBeforeInstall([&] {
            ++beforeInstall;
            return true;
        });
        // ChecaNovaVersao returns false once the new release has been started, telling the caller
        // to end; the before-install hook runs exactly once.
        QVERIFY(!update->ChecaNovaVersao(false));
        QCOMPARE(beforeInstall, 1);
        QCOMPARE(caption, QStringLiteral("Baixando nova versão"));
        QCOMPARE(waitLabel, QStringLiteral("Aguarde. Baixando nova versão."));
        QCOMPARE(m_restarted.size(), 1);
        // The restart uses the program folder and the running executable's file name.
        QCOMPARE(QFileInfo(m_restarted.at(0)).path(), programDir());
        QCOMPARE(QFileInfo(m_restarted.at(0)).fileName(),
                 QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QFile program(QDir(programDir()).filePath(QStringLiteral("armavelo")));
        QVERIFY(program.open(QIODevice::ReadOnly));
        // The new armavelo replaces the installed one, and the previous file is kept beside it as
        // armavelo.ant.
        QCOMPARE(program.readAll(), TestRelease::releaseFiles().value(QStringLiteral("armavelo")));
        QVERIFY(QFileInfo::exists(QDir(programDir()).filePath(QStringLiteral("armavelo.ant"))));
        QCOMPARE(dataSite(), QDate::currentDate().addDays(25));
    }

    // When the before-install hook refuses, nothing under the root changes, nothing restarts and
    // ChecaNovaVersao returns true.
    void childWindowsKeepTheirChangesWhenTheyRefuseToClose()
    {
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"),
                             TestRelease::zipOf(TestRelease::releaseFiles()));
        DialogService::instance().queueAnswer(Yes);
        const auto before = FolderSnapshot::take(m_root->path());
        auto update = command();
        update->setBeforeInstall([] { return false; });
        QVERIFY(update->ChecaNovaVersao(true));
        QVERIFY(m_restarted.isEmpty());
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
    }

    void refusedPackageLeavesTheWindowOpenAndNothingChanged()
    {
        QByteArray zip = TestRelease::zipOf(TestRelease::releaseFiles());
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"), zip);
        // The package is published with its signature first, then one byte a third of the way in
        // is flipped, so the signature no longer matches the served package.
        zip[zip.size() / 3] = char(zip.at(zip.size() / 3) ^ 1);
        m_server->setBody(TestRelease::packagePath, zip);
        DialogService::instance().queueAnswer(Yes);
        const auto before = FolderSnapshot::take(m_root->path());
        QString status;
        bool stillOpen = false;
        // The error box answers itself (scripted); the window waits for the operator to close it.
        whenReady([] { return DialogService::instance().shown().size() >= 2; },
                  [&] {
                      QWidget *w = visibleWindow("frmDownloadNovaVersao");
                      stillOpen = w != nullptr;
                      if (w) {
                          status = w->findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
                          w->close();
                      }
                  });
        // The question is the first dialog and the error is the second; the download window stays
        // open showing the failure until it is closed, and nothing is installed.
        QVERIFY(command()->ChecaNovaVersao(true));
        QVERIFY(stillOpen);
        QCOMPARE(status, QStringLiteral("A atualização não foi instalada."));
        QCOMPARE(shown().size(), 2);
        QCOMPARE(shown().at(1).caption, QStringLiteral("Erro"));
        QVERIFY2(shown().at(1).text.contains(QStringLiteral("não confere")), qPrintable(shown().at(1).text));
        QVERIFY(m_restarted.isEmpty());
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
    }

    // The polling timer waits until the progress bar has moved past zero, reads both labels and
    // then closes the window while the download is still running.
    void closingTheDownloadWindowCancels()
    {
        const QByteArray zip = TestRelease::zipOf(TestRelease::releaseFiles());
        TestRelease::publish(*m_server, m_key, QStringLiteral("5.3.0.0"), zip);
        m_server->setRoute(TestRelease::packagePath, {200, zip, zip.size() / 2, false, true});
        DialogService::instance().queueAnswer(Yes);
        const auto before = FolderSnapshot::take(m_root->path());
        QString status;
        QString remaining;
        whenReady(
            [] {
                QWidget *w = visibleWindow("frmDownloadNovaVersao");
                return w && w->findChild<QProgressBar *>(QStringLiteral("pbProgresso"))->value() > 0;
            },
            [&] {
                QWidget *w = visibleWindow("frmDownloadNovaVersao");
                status = w->findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
                remaining = w->findChild<QLabel *>(QStringLiteral("lblTempo"))->text();
                w->close();
            });
        QVERIFY(command()->ChecaNovaVersao(true));
        // The status ends with the package size in kb, zip.size() / 1024, since the total is known
        // from the reply.
        QVERIFY2(status.startsWith(QStringLiteral("Baixando ")) &&
                     status.endsWith(QStringLiteral(" kb de %1 kb").arg(zip.size() / 1024)),
                 qPrintable(status));
        QVERIFY2(remaining.startsWith(QStringLiteral("Tempo Restante : ")) ||
                     remaining == QStringLiteral("Aguarde alguns instantes"),
                 qPrintable(remaining));
        // Only the question: a cancel is not an error.
        QCOMPARE(shown().size(), 1);
        QCOMPARE(FolderSnapshot::take(m_root->path()), before);
    }

    // The program folder is a path under the root that was never created; instead of downloading,
    // the update names the new version and points to the system package manager, and the date
    // still moves.
    void folderThatCannotBeWrittenIsLeftToThePackageManager()
    {
        m_server->setBody(TestRelease::versionPath, "5.3.0.0");
        auto update = command();
        update->setProgramDir(m_root->filePath(QStringLiteral("usr-lib-armavelo")));
        QVERIFY(update->ChecaNovaVersao(false));
        QCOMPARE(shown().size(), 1);
        QCOMPARE(shown().at(0).caption, QStringLiteral("Atualização"));
        QVERIFY2(shown().at(0).text.contains(QStringLiteral("5.3.0.0")) &&
                     shown().at(0).text.contains(QStringLiteral("gerenciador de pacotes do sistema")),
                 qPrintable(shown().at(0).text));
        QCOMPARE(dataSite(), QDate::currentDate().addDays(25));
    }

    // The server's fallback holds every request, so only the operator's click can end the check.
    void waitingWindowCancelsAtOnce()
    {
        m_server->setFallback({200, "", -1, true});
        QString label;
        QString link;
        bool linkVisible = false;
        bool underlinedOver = false;
        QElapsedTimer clock;
        qint64 clickedAt = -1;
        // The operator clicks while the server holds the request.
        whenReady([this] { return visibleWindow("frmVerificaInternet") != nullptr && m_server->requestCount() > 0; },
                  [&] {
                      QWidget *w = visibleWindow("frmVerificaInternet");
                      label = w->findChild<QLabel *>(QStringLiteral("Label1"))->text();
                      auto *cancel = w->findChild<QLabel *>(QStringLiteral("lblCancela"));
                      link = cancel->text();
                      linkVisible = cancel->isVisible();
                      // Underlined only while the mouse is over it.
                      QEvent enter(QEvent::Enter);
                      QApplication::sendEvent(cancel, &enter);
                      underlinedOver = cancel->font().underline();
                      QEvent leave(QEvent::Leave);
                      QApplication::sendEvent(cancel, &leave);
                      // True only if the link was underlined after Enter and no longer underlined
                      // after Leave.
                      underlinedOver = underlinedOver && !cancel->font().underline();
                      QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
                      // The click time is taken just before the click, so the check must end
                      // within 1000 ms of it.
                      clickedAt = clock.elapsed();
                      QTest::mouseClick(cancel, Qt::LeftButton);
                  });
        clock.start();
        auto update = command();
        // The connect timeout is raised to 20 s so that a timeout cannot end the check inside the
        // 1 s allowed.
        update->settings().connectTimeoutMs = 20000;
        QVERIFY(update->ChecaNovaVersao(true));
        QVERIFY(clickedAt >= 0);
        QVERIFY2(clock.elapsed() - clickedAt < 1000, qPrintable(QString::number(clock.elapsed() - clickedAt)));
        QCOMPARE(label, QStringLiteral("Verificando conectividade com o site..."));
        QCOMPARE(link, QStringLiteral("Clique aqui  para cancelar verificação"));
        QVERIFY(linkVisible);
        QVERIFY(underlinedOver);
        QVERIFY(shown().isEmpty());
        QCOMPARE(dataSite(), kOldDataSite);
        // The only request was the connectivity probe; the version file was never asked for, and
        // no message is shown.
        QCOMPARE(m_server->requests(), QStringList{QStringLiteral("HEAD /")});
    }

    void startupEndsWhenTheNewReleaseStarted_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new release started") << true;
        QTest::newRow("nothing installed") << false;
    }
    // With DataSite NULL the start-up runs the update check once; a check that returns false means
    // the new release was started, so start-up ends as Replaced and never asks for a login.
    void startupEndsWhenTheNewReleaseStarted()
    {
        QFETCH(bool, replaced);
        m_fixture.db().exec(QStringLiteral("UPDATE Versao SET DataSite = NULL"));
        ConfigFile(m_fixture.temp().configPath()).setBanco(m_fixture.temp().folder());
        Session dados(m_fixture.temp().configPath());
        int logins = 0;
        SharedLists listas(dados);
        GuiStartupUi startup(listas, {}, [&](Session &) {
            ++logins;
            return true;
        });
        int checks = 0;
        startup.setUpdateCheck([&](Session &) {
            ++checks;
            return !replaced;
        });
        QCOMPARE(Startup(dados, startup).run(), replaced ? StartupResult::Replaced : StartupResult::Ok);
        QCOMPARE(checks, 1);
        QCOMPARE(logins, replaced ? 0 : 1);
    }

    // The server offers this program's own file version, so the menu entry finds nothing newer,
    // shows the "up to date" message, keeps the program running and moves the date.
    void menuEntryChecksAndSaysSo()
    {
        m_server->setBody(TestRelease::versionPath, ProgramInfo::fileVersion().toLatin1());
        QVERIFY(LoginService(m_fixture.dados()).attempt(TempDatabase::user, TempDatabase::password) !=
                LoginService::Result::UnknownUser);
        ProgramInfo::setProgramDir(programDir());
        m_fixture.listas().abreCabecalho();
        TfrmPrincipal principal(m_fixture.dados(), m_fixture.listas(), [](Session &) { return true; });
        principal.FormCreate();
        QAction *entry = principal.action(QStringLiteral("Checarnovaverso1"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Checar nova versão"));
        entry->trigger();
        QCOMPARE(shown().size(), 1);
        QCOMPARE(shown().at(0).text, QStringLiteral("A sua versão do Armavelo está atualizada!"));
        QVERIFY(!principal.programEnded());
        QCOMPARE(dataSite(), QDate::currentDate().addDays(25));
    }
};

// The window tests need a full QApplication, unlike the GUI-less rule and signature tests.
QTEST_MAIN(TestUpdateWindows)
#include "tst_update_windows.moc"
