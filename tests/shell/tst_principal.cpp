/*
 * Tests the main window through Qt Test. Each test starts a fresh fixture database and logs in
 * through LoginService. It then builds the window with a relogin callback and FormCreate, and
 * drives actions, menus, toolbar buttons and MDI children by object name. Message boxes never
 * block: DialogService records each one shown and uses answers queued beforehand, so tests check
 * the recorded caption, text, kind and icon. Access rights come from Acessos rows inserted before
 * the window is built, because FormCreate is where they are read. init and cleanup run around
 * every test, so each one sees a new database.
 */
#include "TableAway.h"
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/ProgramInfo.h"
#include "app/Session.h"
#include "security/LoginService.h"
#include "shell/ui/BackgroundMdiArea.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace armavelo;

class TstPrincipal : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Lives for the whole test object, not per test, so help files one test writes into it are
    // still there for the tests that follow.
    QTemporaryDir m_programDir;

    Session &dados() { return m_f.dados(); }
    SharedLists &listas() { return m_f.listas(); }
    // Only an UnknownUser result fails; any other result passes this check. A QVERIFY inside a
    // helper returns from the helper only, so the calling test keeps running after a recorded
    // failure.
    void login(const QString &user, const QString &password)
    {
        QVERIFY(LoginService(dados()).attempt(user, password) != LoginService::Result::UnknownUser);
    }
    // Rights are read when FormCreate runs, so a row added after window() does nothing until the
    // next FormCreate or logoff.
    void addRight(int user, const QString &menu, bool visible, bool enabled)
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) "
                                            "VALUES (:U, :M, :V, :A)"),
                             {{"U", user}, {"M", menu}, {"V", visible}, {"A", enabled}});
    }
    // FormCreate must follow construction: title, status, rights and style are checked only after
    // it has run. The default callback accepts any relogin and leaves the session unchanged.
    std::unique_ptr<TfrmPrincipal> window(TfrmPrincipal::LoginFunction loginFunction = [](Session &) { return true; })
    {
        auto w = std::make_unique<TfrmPrincipal>(dados(), listas(), std::move(loginFunction));
        w->FormCreate();
        return w;
    }

private Q_SLOTS:
    // resetFailures is static, so a failure count left by one test would otherwise carry into the
    // next. The config file is pointed at the temporary folder only after the fixture has created
    // it.
    void init()
    {
        QVERIFY(m_f.start());
        LoginService::resetFailures();
        ProgramInfo::setProgramDir(m_programDir.path());
        ConfigFile(m_f.temp().configPath()).setBanco(m_f.temp().folder());
        listas().abreCabecalho();
    }
    void cleanup() { m_f.stop(); }

    void captionStatusAndEveryEntry()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        QCOMPARE(w->windowTitle(), QStringLiteral("Armavelo v. 5.2.3"));
        QCOMPARE(w->statusText(), QStringLiteral("Usuário: admin"));
        // With no Acessos rows, each listed entry must exist and be both visible and enabled; a
        // missing name fails with that name as the message.
        for (const char *name : {"Produtos2", "Entrada1", "Relatrios1", "Sobre2", "ExportaLumidrax1", "Usurios1"}) {
            QAction *a = w->action(QString::fromLatin1(name));
            QVERIFY2(a, name);
            QVERIFY(a->isVisible() && a->isEnabled());
        }
        QCOMPARE(w->action(QStringLiteral("AjudadoArmavelo1"))->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(w->menu(QStringLiteral("Relatrios1"))->title(), QStringLiteral("&Relatórios"));
    }

    void rightsAndToolbarMirror_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("buttonVisible");
        QTest::addColumn<bool>("buttonEnabled");
        // Each row stores one right for a menu entry and gives the state expected on its toolbar
        // button. A hidden entry makes its mirrored button hidden and disabled as well.
        QTest::newRow("products hidden") << "Produtos2" << false << true << "btProdutos" << false << false;
        QTest::newRow("people disabled") << "ClienteseFornecedores1" << true << false << "btPessoas" << true << false;
        QTest::newRow("movements menu disabled") << "Movimentao1" << true << false << "btMovimento" << true << false;
        // The groups button is not mirrored: shown and enabled, it clicks a disabled entry.
        QTest::newRow("groups disabled") << "Grupos1" << true << false << "ToolButton1" << true << true;
    }
    void rightsAndToolbarMirror()
    {
        QFETCH(QString, menu);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QFETCH(QString, button);
        QFETCH(bool, buttonVisible);
        QFETCH(bool, buttonEnabled);
        // The right is stored for user ID 1, the user that the fixture login just below puts in
        // the session.
        addRight(1, menu, visible, enabled);
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        QCOMPARE(w->action(menu)->isVisible(), visible);
        QCOMPARE(w->action(menu)->isEnabled(), visible && enabled); // a hidden action is never enabled
        QToolButton *b = w->toolButton(button);
        // isVisibleTo is relative to the main window, which this test never shows, so plain
        // isVisible would always be false here.
        QCOMPARE(b->isVisibleTo(w.get()), buttonVisible);
        QCOMPARE(b->isEnabled(), buttonEnabled);
        b->click();
        // A click on a disabled entry does nothing; an enabled one answers (not available yet).
        QCOMPARE(DialogService::instance().shown().size(), buttonEnabled && enabled ? 1 : 0);
    }

    // A second user is added so that the status must still name the first one. The row for ID 0
    // shows that the service session reads its rights under that ID.
    void serviceLoginAtStartNamesTheFirstUser()
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES ('bruno', 'x')"));
        addRight(0, QStringLiteral("Produtos2"), false, false);
        login(LoginService::serviceUser, QStringLiteral("r8b3x6p2d9v4"));
        auto w = window();
        QCOMPARE(w->statusText(), QStringLiteral("Usuário: admin"));
        QVERIFY(!w->action(QStringLiteral("Produtos2"))->isVisible());
    }

    // With Usuarios empty, the status keeps its prefix and shows an empty name instead of failing.
    void statusWithoutUsers()
    {
        dados().Conexao.exec(QStringLiteral("DELETE FROM Usuarios"));
        login(LoginService::serviceUser, QStringLiteral("r8b3x6p2d9v4"));
        auto w = window();
        QCOMPARE(w->statusText(), QStringLiteral("Usuário: "));
    }

    // The fixture has no company row, so Entrada1 stops at this guard box instead of opening its
    // window.
    void companyGuard()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        w->action(QStringLiteral("Entrada1"))->trigger();
        QCOMPARE(DialogService::instance().last().text,
                 QStringLiteral("É necessário cadastrar pelo menos uma empresa!"));
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Cadastro de Empresas"));
    }

    // MostraForm keys children by name. A second call with the same key returns the same widget,
    // restores it from minimized and never calls the factory; created counts the factory calls.
    // Once the subwindow closes, the registry entry goes away later rather than at once (hence
    // QTRY), and the next call builds a new widget.
    void oneInstancePerWindow()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        w->show();
        int created = 0;
        auto make = [&] {
            ++created;
            auto *child = new QWidget;
            child->setWindowTitle(QStringLiteral("Filha"));
            return child;
        };
        QWidget *first = w->MostraForm(QStringLiteral("TfrmTeste"), make);
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        sub->showMinimized();
        QVERIFY(sub->isMinimized());
        QWidget *second = w->MostraForm(QStringLiteral("TfrmTeste"), make);
        QCOMPARE(second, first);
        QCOMPARE(created, 1);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        sub->close();
        QTRY_VERIFY(w->forms().form(QStringLiteral("TfrmTeste")) == nullptr);
        w->MostraForm(QStringLiteral("TfrmTeste"), make);
        QCOMPARE(created, 2);
    }

    void fechaJanelas()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        w->show();
        auto &dialogs = DialogService::instance();
        // With no child window open, FechaJanelas returns true without asking anything.
        QVERIFY(w->FechaJanelas());
        QCOMPARE(dialogs.shown().size(), 0);
        w->MostraForm(QStringLiteral("A"), [] { return new QWidget; });
        w->MostraForm(QStringLiteral("B"), [] { return new QWidget; });
        // The queued answer is used by the next box. No leaves both children open and makes
        // FechaJanelas return false.
        dialogs.queueAnswer(No);
        QVERIFY(!w->FechaJanelas());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Atenção"));
        QCOMPARE(dialogs.last().text, QStringLiteral("Para efetuar esta operação, o sistema fechará todas\r"
                                                     "as telas abertas, podendo ocorrer a perda de dados\r"
                                                     "        caso não tenha sido gravado ainda.\r"
                                                     "           Deseja continuar assim mesmo?"));
        dialogs.queueAnswer(Yes);
        QVERIFY(w->FechaJanelas());
        QTRY_COMPARE(w->mdiArea()->subWindowList().size(), 0);
        // Zero unanswered means each queued answer was used by exactly one box.
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // Closing the program asks the way a logoff does: No keeps the program and its windows, Yes
    // closes them and the program.
    void closingTheProgramAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Sair") << "Sair";
        QTest::newRow("close box") << "close";
        QTest::newRow("toolbar S&air (Alt+A)") << "toolbar";
    }
    void closingTheProgramAsks()
    {
        QFETCH(QString, how);
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->MostraForm(QStringLiteral("A"), [] { return new QWidget; });
        auto &dialogs = DialogService::instance();
        // Three ways of quitting that must all reach the same confirmation box.
        const auto quit = [&] {
            if (how == QLatin1String("Sair"))
                w->action(QStringLiteral("Sair1"))->trigger();
            else if (how == QLatin1String("close"))
                w->close();
            else
                w->toolButton(QStringLiteral("ToolButton4"))->click();
        };
        dialogs.queueAnswer(No);
        quit();
        // One child is open, so quitting asks first; the No answer keeps both the window and the
        // child.
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("Para efetuar esta operação, o sistema fechará todas")));
        QVERIFY(w->isVisible());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        dialogs.queueAnswer(Yes);
        quit();
        // QTRY, because the window may be hidden only after the event loop runs.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 0);
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // After repair the connection must be open again and the group row kept, and no Dados.new file
    // may remain in the data folder.
    void repairKeepsTheData()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Ferragens')"));
        auto w = window();
        w->action(QStringLiteral("ReparareCompacta1"))->trigger();
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Dados reparados com sucesso!"));
        QVERIFY(dados().Conexao.isOpen());
        QCOMPARE(dados().Conexao.scalar(QStringLiteral("SELECT Nome FROM Grupos")).toString(),
                 QStringLiteral("Ferragens"));
        QVERIFY(!QFile::exists(m_f.temp().folder() + QStringLiteral("/Dados.new")));
    }

    void repairFailureLeavesTheFile()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        // The connection is closed first so that the file can be overwritten with 4096 bytes that
        // are not a database. Repair must then fail and leave those bytes unchanged.
        dados().fechaConexao();
        QFile file(m_f.temp().file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray junk(4096, 'q');
        file.write(junk);
        file.close();
        w->action(QStringLiteral("ReparareCompacta1"))->trigger();
        QVERIFY(DialogService::instance().last().text.startsWith(QStringLiteral("Falha na reparação dos Dados!")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), junk);
    }

    // The callback stands in for the login dialog. While answer is true it switches the session to
    // user ID 2, the user inserted above, whose right hides Produtos2. When it returns false, the
    // program ends.
    void logoff()
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES ('bruno', :S)"),
                             {{"S", QStringLiteral("x")}});
        addRight(2, QStringLiteral("Produtos2"), false, true);
        login(test::TempDatabase::user, test::TempDatabase::password);
        bool answer = true;
        auto w = window([&](Session &d) {
            if (answer) {
                d.Usuario = QStringLiteral("bruno");
                d.UsuarioID = 2;
            }
            return answer;
        });
        w->show();
        // The size of the style submenu is saved so that the relogin can be shown to add no
        // duplicate entries.
        const int styles = w->menu(QStringLiteral("mnuAparencia"))->actions().size();
        QVERIFY(w->action(QStringLiteral("Produtos2"))->isVisible());
        w->action(QStringLiteral("Efetuarlogof1"))->trigger();
        QCOMPARE(w->statusText(), QStringLiteral("Usuário: bruno"));
        QVERIFY(!w->action(QStringLiteral("Produtos2"))->isVisible());
        QVERIFY(!w->toolButton(QStringLiteral("btProdutos"))->isVisible());
        QCOMPARE(w->menu(QStringLiteral("mnuAparencia"))->actions().size(), styles);
        QVERIFY(w->isVisible());
        answer = false;
        w->action(QStringLiteral("Efetuarlogof1"))->trigger();
        QVERIFY(w->programEnded());
        QVERIFY(!w->isVisible());
    }

    void helpAndSupportOpenTheirAddresses()
    {
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        // With no ajuda/index.html in the program directory, the help action shows a box captioned
        // Ajuda. Once the file exists, it opens a url that ends with the conteudo anchor.
        w->action(QStringLiteral("AjudadoArmavelo1"))->trigger();
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Ajuda"));
        QVERIFY(QDir().mkpath(m_programDir.filePath(QStringLiteral("ajuda"))));
        QFile manual(m_programDir.filePath(QStringLiteral("ajuda/index.html")));
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.close();
        w->action(QStringLiteral("AjudadoArmavelo1"))->trigger();
        QCOMPARE(DialogService::instance().last().kind, QStringLiteral("url"));
        QVERIFY(DialogService::instance().last().text.endsWith(QStringLiteral("ajuda/index.html#conteudo")));
        // The support button uses the Chat value as it stands in the config when clicked, not when
        // the window was built.
        dados().config().setValue(QStringLiteral("Suporte"), QStringLiteral("Chat"), QStringLiteral("https://chat.x"));
        w->toolButton(QStringLiteral("btnSuporte"))->click();
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("https://chat.x"));
    }
    // A failure under the main window, reading the user's rights or inside a menu command: one
    // error box, and the window goes on.
    void failureShownOnce_data()
    {
        QTest::addColumn<bool>("command");
        QTest::newRow("reading the rights") << false;
        QTest::newRow("a menu command") << true;
    }
    // The command case replaces the Grupos1 handler with a query on a table that does not exist.
    // The other case runs FormCreate again while Acessos is moved away. Either way exactly one
    // Erro box appears, and the status still names the logged-in user.
    void failureShownOnce()
    {
        QFETCH(bool, command);
        login(test::TempDatabase::user, test::TempDatabase::password);
        auto w = window();
        auto &dialogs = DialogService::instance();
        const int shownBefore = int(dialogs.shown().size());
        if (command) {
            w->setCommand(QStringLiteral("Grupos1"),
                          [this] { dados().Conexao.exec(QStringLiteral("SELECT * FROM TabelaQueNaoExiste")); });
            w->action(QStringLiteral("Grupos1"))->trigger();
        } else {
            // TableAway exists only inside this block, so Acessos is away just while FormCreate
            // runs.
            test::TableAway away(dados().Conexao, QStringLiteral("Acessos"));
            w->FormCreate();
        }
        QCOMPARE(dialogs.shown().size(), shownBefore + 1);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs.last().icon, MessageIcon::Error);
        QCOMPARE(w->statusText(), QStringLiteral("Usuário: admin"));
    }
};

// QTEST_MAIN creates the application and runs each private slot in order, with init and cleanup
// around each one.
QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
