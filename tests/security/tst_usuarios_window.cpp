/*
 * Qt Test suite that drives the users-and-passwords window and the rights window it opens, through
 * a per-test WindowFixture. Each test opens the window from the main window, works it with clicks,
 * keystrokes and key events, and then checks four things: the user list, which field has focus,
 * the dialogs recorded by DialogService, and the rows in Usuarios and Acessos. init logs in as
 * user 1 before every test. Helpers add users and rights rows directly, so a test can start from a
 * given database state. Dialog answers must be queued before the click that asks the question.
 */
#include "TableAway.h"
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "security/PasswordStore.h"
#include "security/RightsDefaults.h"
#include "security/UserAccounts.h"
#include "security/UserRights.h"
#include "security/ui/MainMenuWalk.h"
#include "security/ui/TformCadUsuarios.h"
#include "security/ui/TfrmCadAcessos.h"
#include "shell/ui/BackgroundMdiArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

using namespace armavelo;
using test::WindowFixture;

class TstUsuariosWindow : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    WindowFixture &f() { return m_f.get(); }
    DialogService &dialogs() { return DialogService::instance(); }

    // Opens the form through its main-window entry; a second call while it is open returns the
    // same window, as opensOnceFromTheMenu checks.
    TformCadUsuarios *open() { return f().open<TformCadUsuarios>("Usurios1", "TformCadUsuarios"); }
    TfrmCadAcessos *rightsWindow()
    {
        // Looks the form up by class name in the main window's registry; a null result means no
        // rights window is open, which several tests assert.
        return qobject_cast<TfrmCadAcessos *>(f().principal().forms().form(QStringLiteral("TfrmCadAcessos")));
    }
    static QTreeWidget *list(QWidget *w) { return WindowFixture::child<QTreeWidget>(w, "lvUsuarios"); }
    // Column 0 holds the user name and column 1 the id, so this returns the names in list order.
    static QStringList names(QWidget *w)
    {
        QStringList result;
        for (int i = 0; i < list(w)->topLevelItemCount(); ++i)
            result << list(w)->topLevelItem(i)->text(0);
        return result;
    }
    static void select(QWidget *w, const QString &name)
    {
        // QVERIFY here fails the test but only returns from this helper, so the caller keeps
        // running after a missing name.
        const auto found = list(w)->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        list(w)->setCurrentItem(found.first());
    }
    int addUser(const QString &name)
    {
        // Inserts the user without the window, with both password arguments "x", then refreshes
        // the shared lists; returns the new user's id.
        const auto result = UserAccounts(f().db()).cria(name, QStringLiteral("x"), QStringLiteral("x"), {});
        f().listas().atualizaListas();
        return result.id;
    }
    int rows(int user, const QString &where = QString())
    {
        // The extra condition is appended verbatim and must start with " AND ", e.g. rows(2, " AND
        // Ativo = 1") counts "Usuario_ID = 2 AND Ativo = 1".
        return f().count(QStringLiteral("Acessos"), QStringLiteral("Usuario_ID = %1").arg(user) + where);
    }
    // The menu names that take rights, taken from a walk of the main menu bar; its size is the row
    // count one user gets.
    QStringList rightsNames() { return UserRights::menus(MainMenuWalk::entries(f().principal().menuBar())); }
    // The entries whose rights start off for a new user (who changed what).
    int startingOff()
    {
        const QStringList names = rightsNames();
        return int(std::count_if(names.cbegin(), names.cend(), RightsDefaults::startsOff));
    }
    // Types a new user through the window as an administrator does.
    void typeNewUser(QWidget *w, const QString &name, const QString &password, const QString &again)
    {
        WindowFixture::click(w, "btNovo");
        // QTRY_ waits for focus to reach the name field after Novo, because it may arrive only
        // after pending events are processed.
        QTRY_VERIFY(WindowFixture::field(w, "txtUsuario")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtUsuario"), name);
        // Enter in each field moves focus to the next one; the Enter in txtRepete is what submits
        // the new user.
        WindowFixture::enter(WindowFixture::field(w, "txtUsuario"));
        QVERIFY(WindowFixture::field(w, "txtSenha")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtSenha"), password);
        WindowFixture::enter(WindowFixture::field(w, "txtSenha"));
        QVERIFY(WindowFixture::field(w, "txtRepete")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtRepete"), again);
        WindowFixture::enter(WindowFixture::field(w, "txtRepete"));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        // Logged in as the first user.
        f().dados().Usuario = test::TempDatabase::user;
        // Id 1 is admin, so admin counts as the logged-in user, which nobodyDeletesHimself relies
        // on.
        f().dados().UsuarioID = 1;
    }
    void cleanup() { m_f.stop(); }

    void opensOnceFromTheMenu()
    {
        auto *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Usuários e Senhas"));
        // The sub-window is placed at the MDI area's origin.
        QCOMPARE(w->parentWidget()->pos(), QPoint(0, 0));
        QCOMPARE(names(w), QStringList{QStringLiteral("admin")});
        QCOMPARE(list(w)->topLevelItem(0)->text(1), QStringLiteral("1"));
        // Until Novo is pressed, the edit fields and Gravar/Cancelar are disabled while
        // Novo/Excluir stay enabled.
        QVERIFY(!WindowFixture::field(w, "txtUsuario")->isEnabled());
        QVERIFY(!WindowFixture::enabled(w, "btGravar") && !WindowFixture::enabled(w, "btCancelar"));
        QVERIFY(WindowFixture::enabled(w, "btNovo") && WindowFixture::enabled(w, "btExcluir"));
        QCOMPARE(open(), w);
        QCOMPARE(f().principal().mdiArea()->subWindowList().size(), 1);
    }

    void newUserGetsRightsAndTheRightsWindow()
    {
        auto *w = open();
        typeNewUser(w, QStringLiteral("bia"), QStringLiteral("frase boa"), QStringLiteral("frase boa"));
        QCOMPARE(names(w), (QStringList{QStringLiteral("admin"), QStringLiteral("bia")}));
        QCOMPARE(list(w)->currentItem()->text(0), QStringLiteral("bia"));
        const int bia = list(w)->currentItem()->text(1).toInt();
        // admin holds id 1, so the first added user gets 2.
        QCOMPARE(bia, 2);
        const QString stored =
            f().value(QStringLiteral("SELECT Senha FROM Usuarios WHERE Usuario_ID = :I"), {{"I", bia}}).toString();
        // The password is stored as an Argon2id encoded hash, never as typed, and must verify
        // against the typed text.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordStore::verify(stored, QStringLiteral("frase boa")));
        // His rights rows: one per entry taking rights, the style entries included, all shown and working
        // but those that start off.
        const int expected = int(rightsNames().size());
        QVERIFY(rightsNames().contains(QStringLiteral("mnuAparencia0")));
        QCOMPARE(startingOff(), 1);
        QCOMPARE(rows(bia), expected);
        // Every entry gets a row; of them, all but the starting-off ones are both visible and
        // active.
        QCOMPARE(rows(bia, QStringLiteral(" AND Visivel = 1 AND Ativo = 1")), expected - startingOff());
        // The rights window shows him, its first node selected with its flags.
        TfrmCadAcessos *rights = rightsWindow();
        QVERIFY(rights);
        QCOMPARE(rights->usuario(), bia);
        QCOMPARE(rights->windowTitle(), QStringLiteral("Acessos"));
        QCOMPARE(WindowFixture::child<QLabel>(rights, "lblUsuario")->text(), QStringLiteral("bia"));
        QCOMPARE(rights->tree()->currentItem(), rights->tree()->topLevelItem(0));
        QCOMPARE(rights->tree()->currentItem()->text(0), QStringLiteral("Arquivo"));
        QVERIFY(WindowFixture::child<QCheckBox>(rights, "CheckBox1")->isChecked());
        QVERIFY(WindowFixture::child<QCheckBox>(rights, "CheckBox2")->isChecked());
        QCOMPARE(rights->node(QStringLiteral("Produtos2"))->data(0, TfrmCadAcessos::FiguraRole).toInt(),
                 int(UserRights::Ativa));
        // After a successful save Gravar is disabled again and no dialog has been shown.
        QVERIFY(!WindowFixture::enabled(w, "btGravar"));
        QCOMPARE(dialogs().shown().size(), 0);
    }

    // Each row gives the three typed fields, the refusal's caption and text, and the field that
    // must hold focus afterwards.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("retyped differently") << "bia"
                                             << "um"
                                             << "dois"
                                             << "Confirmação"
                                             << "Redigite sua senha!"
                                             << "txtRepete";
        QTest::newRow("name taken") << "admin"
                                    << "x"
                                    << "x"
                                    << "Usuário existente"
                                    << "Usuário já cadastrado!\rDigite outro nome."
                                    << "txtUsuario";
        // Empty passwords with a taken name still give the name-taken refusal, so the name is
        // checked before the passwords.
        QTest::newRow("name taken, whatever the passwords") << "admin"
                                                            << ""
                                                            << ""
                                                            << "Usuário existente"
                                                            << "Usuário já cadastrado!\rDigite outro nome."
                                                            << "txtUsuario";
        QTest::newRow("empty name") << ""
                                    << "x"
                                    << "x"
                                    << "Atenção"
                                    << "Informe o nome do usuário."
                                    << "txtUsuario";
        // Eleven letters, one over the ten-character limit in the message.
        QTest::newRow("name longer than the column") << "abcdefghijk"
                                                     << "x"
                                                     << "x"
                                                     << "Atenção"
                                                     << "O nome do usuário pode ter no máximo 10 caracteres."
                                                     << "txtUsuario";
        QTest::newRow("blank at the end") << "bia "
                                          << "x"
                                          << "x"
                                          << "Atenção"
                                          << "O nome do usuário não pode começar nem terminar com espaços."
                                          << "txtUsuario";
        QTest::newRow("empty password") << "bia"
                                        << ""
                                        << ""
                                        << "Atenção"
                                        << "A senha não pode ser vazia."
                                        << "txtSenha";
        QTest::newRow("blank password") << "bia"
                                        << "   "
                                        << "   "
                                        << "Atenção"
                                        << "A senha não pode ser formada só de espaços."
                                        << "txtSenha";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto *w = open();
        typeNewUser(w, name, password, again);
        QCOMPARE(dialogs().last().caption, caption);
        QCOMPARE(dialogs().last().text, message);
        // field() takes a C string, hence the conversion of the column value.
        QVERIFY(WindowFixture::field(w, focus.toLatin1().constData())->hasFocus());
        // Nothing stored; the window still holds what was typed.
        QCOMPARE(f().count(QStringLiteral("Usuarios")), 1);
        QCOMPARE(f().count(QStringLiteral("Acessos")), 0);
        QVERIFY(WindowFixture::enabled(w, "btGravar"));
        QCOMPARE(WindowFixture::field(w, "txtUsuario")->text(), name);
        QVERIFY(!rightsWindow());
        // Cancel discards the typed name and disables Gravar again.
        WindowFixture::click(w, "btCancelar");
        QVERIFY(!WindowFixture::enabled(w, "btGravar"));
        QCOMPARE(WindowFixture::field(w, "txtUsuario")->text(), QString());
    }

    // Six emoji are six characters, within the column's ten.
    void nameCountedInCharacters()
    {
        auto *w = open();
        // U+1F600 lies outside the BMP, so each one takes two UTF-16 units in QString: six emoji
        // are 12 units but 6 characters.
        const QString name = QString::fromUtf8("\U0001F600").repeated(6);
        WindowFixture::click(w, "btNovo");
        // A keyboard hands each emoji over whole, both halves in one key event.
        for (int i = 0; i < 6; ++i) {
            // The key event carries the whole surrogate pair as its text with no key code, as the
            // comment above describes.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\U0001F600"));
            QApplication::sendEvent(WindowFixture::field(w, "txtUsuario"), &key);
        }
        QCOMPARE(WindowFixture::field(w, "txtUsuario")->text(), name);
        WindowFixture::field(w, "txtSenha")->setText(QStringLiteral("x"));
        WindowFixture::field(w, "txtRepete")->setText(QStringLiteral("x"));
        // The passwords are set directly; only the final Enter is needed to submit.
        WindowFixture::enter(WindowFixture::field(w, "txtRepete"));
        QVERIFY2(dialogs().shown().isEmpty(), qPrintable(dialogs().last().text));
        QVERIFY(names(w).contains(name));
    }

    // Up moves focus back one field: txtRepete to txtSenha to txtUsuario.
    void upArrowGoesBack()
    {
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        QTest::keyClick(WindowFixture::field(w, "txtRepete"), Qt::Key_Up);
        QVERIFY(WindowFixture::field(w, "txtSenha")->hasFocus());
        QTest::keyClick(WindowFixture::field(w, "txtSenha"), Qt::Key_Up);
        QVERIFY(WindowFixture::field(w, "txtUsuario")->hasFocus());
    }

    // admin is the logged-in user (id 1), so deleting admin is refused and both users remain.
    void nobodyDeletesHimself()
    {
        addUser(QStringLiteral("bia"));
        auto *w = open();
        select(w, QStringLiteral("admin"));
        WindowFixture::click(w, "btExcluir");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(dialogs().last().text,
                 QStringLiteral("Você não pode excluir-se! Esta operação tem que ser feita por outro usuário!"));
        QCOMPARE(f().count(QStringLiteral("Usuarios")), 2);
        QCOMPARE(names(w).size(), 2);
    }

    void deletingAnotherUserTakesHisRights()
    {
        const int bia = addUser(QStringLiteral("bia"));
        // Gives both users rights rows so the test can show that only the deleted user's rows go.
        UserRights(f().db()).criaAcessos(1, rightsNames());
        UserRights(f().db()).criaAcessos(bia, rightsNames());
        const int adminRows = rows(1);
        auto *w = open();
        select(w, QStringLiteral("bia"));
        // The first confirmation is answered No, so nothing may be deleted.
        dialogs().queueAnswer(No);
        WindowFixture::click(w, "btExcluir");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Exclusão de Usuários"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Confirma exclusão de bia?"));
        QCOMPARE(f().count(QStringLiteral("Usuarios")), 2);
        // The Delete key in the list acts as "&Excluir".
        dialogs().queueAnswer(Yes);
        list(w)->setFocus();
        QTest::keyClick(list(w), Qt::Key_Delete);
        QCOMPARE(f().count(QStringLiteral("Usuarios")), 1);
        QCOMPARE(rows(bia), 0);
        QCOMPARE(rows(1), adminRows);
        QCOMPARE(names(w), QStringList{QStringLiteral("admin")});
        // Both queued answers were consumed, so each deletion attempt asked exactly once.
        QCOMPARE(dialogs().unanswered(), 0);
    }

    void deletionNeedsAUser()
    {
        auto *w = open();
        // Clears both current item and selection so that neither button has a user to act on.
        list(w)->setCurrentItem(nullptr);
        list(w)->clearSelection();
        WindowFixture::click(w, "btExcluir");
        QCOMPARE(dialogs().last().text, QStringLiteral("Selecione um usuário para excluir!"));
        WindowFixture::click(w, "btAcessos");
        QCOMPARE(dialogs().last().text, QStringLiteral("Selecione o usuário para definir os acessos!"));
        QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QVERIFY(!rightsWindow());
    }

    // After the service login nobody is logged in: the last user still stays.
    void lastUserStays()
    {
        // With no logged-in id the self-deletion rule does not apply, so this checks the separate
        // last-user rule; the queued Yes must not get past it.
        f().dados().UsuarioID = 0;
        auto *w = open();
        select(w, QStringLiteral("admin"));
        dialogs().queueAnswer(Yes);
        WindowFixture::click(w, "btExcluir");
        QVERIFY(dialogs().last().text.contains(QStringLiteral("último usuário")));
        QCOMPARE(f().count(QStringLiteral("Usuarios")), 1);
    }

    void acessosTwiceAddsNoRows()
    {
        auto *w = open();
        select(w, QStringLiteral("admin"));
        // The first click creates admin's rights rows, one per entry.
        WindowFixture::click(w, "btAcessos");
        const int first = rows(1);
        QCOMPARE(first, int(rightsNames().size()));
        // A second click reuses the existing rows and the open rights window: still one row per
        // entry and two sub-windows (users and rights).
        WindowFixture::click(w, "btAcessos");
        QCOMPARE(rows(1), first);
        QCOMPARE(f().count(QStringLiteral("Acessos")), first);
        QCOMPARE(f().principal().mdiArea()->subWindowList().size(), 2);
    }

    // The entries everybody keeps are never in the tree, nor what lies under them; their rows
    // follow the menu walk (the entries under "Aj&uda" other than the excluded ones get rows).
    void excludedEntriesNeverInTheTree()
    {
        auto *w = open();
        select(w, QStringLiteral("admin"));
        WindowFixture::click(w, "btAcessos");
        TfrmCadAcessos *rights = rightsWindow();
        QVERIFY(rights);
        for (const char *name :
             {"rocarsenha1", "Sobre1", "Sobre2", "AjudadoArmavelo1", "Checarnovaverso1", "N1", "N2", "N5"})
            QVERIFY2(!rights->node(QString::fromLatin1(name)), name);
        for (const char *name :
             {"Cadastros1", "Produtos2", "Sair1", "Efetuarlogof1", "mnuAparencia", "mnuAparencia0", "Reprocessamento1"})
            QVERIFY2(rights->node(QString::fromLatin1(name)), name);
        QCOMPARE(rights->node(QStringLiteral("Produtos2"))->text(0), QStringLiteral("Produtos"));
        // Node names are kept as the menu names while column 0 shows the menu caption.
        QCOMPARE(rights->node(QStringLiteral("Relatrios1"))->text(0), QStringLiteral("Relatórios"));
        QCOMPARE(rows(1, QStringLiteral(" AND Menu IN ('rocarsenha1', 'Sobre1', 'Sobre2', 'N1')")), 0);
        // One row each for the three entries under Help that are not excluded.
        QCOMPARE(rows(1, QStringLiteral(" AND Menu IN ('AjudadoArmavelo1', 'Checarnovaverso1', 'Sair1')")), 3);
    }

    // A database that fails under a command: the failure is shown once, as an error, and nothing
    // of the command is stored.
    void failureShownOnceNothingStored_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("table"); // out of the way during the step
        // The step names select the action taken while the table is away; see the if-chain in the
        // test below.
        QTest::newRow("saving a user whose rights fail") << "save"
                                                         << "Acessos";
        QTest::newRow("deleting a user whose rights fail") << "delete"
                                                           << "Acessos";
        QTest::newRow("giving rights") << "rights"
                                       << "Acessos";
        QTest::newRow("storing a right") << "right"
                                         << "Acessos";
        QTest::newRow("reading the users") << "list"
                                           << "Usuarios";
    }
    void failureShownOnceNothingStored()
    {
        QFETCH(QString, step);
        QFETCH(QString, table);
        const int bia = addUser(QStringLiteral("bia"));
        UserRights(f().db()).criaAcessos(bia, rightsNames());
        auto *w = open();
        select(w, QStringLiteral("bia"));
        TfrmCadAcessos *rights = nullptr;
        // The rights window must be open before the table goes away, since opening it reads
        // Acessos.
        if (step == QLatin1String("right")) {
            WindowFixture::click(w, "btAcessos");
            rights = rightsWindow();
            QVERIFY(rights);
            rights->tree()->setCurrentItem(rights->node(QStringLiteral("Produtos2")));
        }
        // Baselines taken before the failure, so the test can show nothing changed.
        const int users = f().count(QStringLiteral("Usuarios"));
        const int rightsRows = f().count(QStringLiteral("Acessos"));
        const int shownBefore = int(dialogs().shown().size());
        {
            // The table is out of the way only inside this block and back before the checks below.
            test::TableAway away(f().db(), table);
            if (step == QLatin1String("save")) {
                typeNewUser(w, QStringLiteral("caio"), QStringLiteral("frase boa"), QStringLiteral("frase boa"));
            } else if (step == QLatin1String("delete")) {
                dialogs().queueAnswer(Yes);
                WindowFixture::click(w, "btExcluir");
            } else if (step == QLatin1String("rights")) {
                WindowFixture::click(w, "btAcessos");
            } else if (step == QLatin1String("right")) {
                WindowFixture::child<QCheckBox>(rights, "CheckBox1")->click();
            } else {
                // Novo then Cancelar is the only action here, so the single expected error must
                // come from reading the Usuarios list back.
                WindowFixture::click(w, "btNovo");
                WindowFixture::click(w, "btCancelar");
            }
        }
        // Only error-icon dialogs since the baseline count, so confirmations such as the delete
        // question are ignored.
        QList<ShownDialog> errors;
        for (const ShownDialog &shown : dialogs().shown().mid(shownBefore)) {
            if (shown.icon == MessageIcon::Error)
                errors << shown;
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().caption, QStringLiteral("Erro"));
        QVERIFY2(errors.first().text.contains(table, Qt::CaseInsensitive), qPrintable(errors.first().text));
        QCOMPARE(f().count(QStringLiteral("Usuarios")), users);
        QCOMPARE(f().count(QStringLiteral("Acessos")), rightsRows);
        // Total rights rows minus admin's gives bia's rows; of them, all but the starting-off
        // entries must still be visible and active.
        QCOMPARE(rows(bia, QStringLiteral(" AND Visivel = 1 AND Ativo = 1")), rightsRows - rows(1) - startingOff());
        if (step == QLatin1String("rights"))
            QVERIFY(!rightsWindow());
        // After a failed store the checkbox goes back to the stored, checked flag.
        if (rights) // the box shows the stored flag again
            QVERIFY(WindowFixture::child<QCheckBox>(rights, "CheckBox1")->isChecked());
        if (step == QLatin1String("delete"))
            QVERIFY(names(w).contains(QStringLiteral("bia")));
    }

    void switchingStoresAtOnce_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<bool>("ativo");
        QTest::addColumn<int>("figura");
        // CheckBox1 is the visible flag and CheckBox2 the active flag; unchecking either stores it
        // and sets the node's figure.
        QTest::newRow("hidden") << "CheckBox1" << false << true << int(UserRights::Oculta);
        QTest::newRow("shown, not working") << "CheckBox2" << true << false << int(UserRights::Inativa);
    }
    void switchingStoresAtOnce()
    {
        QFETCH(QString, box);
        QFETCH(bool, visivel);
        QFETCH(bool, ativo);
        QFETCH(int, figura);
        auto *w = open();
        select(w, QStringLiteral("admin"));
        WindowFixture::click(w, "btAcessos");
        TfrmCadAcessos *rights = rightsWindow();
        QTreeWidgetItem *produtos = rights->node(QStringLiteral("Produtos2"));
        rights->tree()->setCurrentItem(produtos);
        WindowFixture::child<QCheckBox>(rights, box.toLatin1().constData())->click();
        const QString where =
            QStringLiteral(" AND Menu = 'Produtos2' AND Visivel = %1 AND Ativo = %2").arg(int(visivel)).arg(int(ativo));
        // The click alone stores the flag; no save button is involved.
        QCOMPARE(rows(1, where), 1);
        QCOMPARE(produtos->data(0, TfrmCadAcessos::FiguraRole).toInt(), figura);
        // Focus returns to the tree after the click.
        QVERIFY(rights->tree()->hasFocus());
        // Another node shows its own flags; coming back shows the stored ones.
        rights->tree()->setCurrentItem(rights->node(QStringLiteral("Grupos1")));
        QVERIFY(WindowFixture::child<QCheckBox>(rights, "CheckBox1")->isChecked());
        QVERIFY(WindowFixture::child<QCheckBox>(rights, "CheckBox2")->isChecked());
        rights->tree()->setCurrentItem(produtos);
        QCOMPARE(WindowFixture::child<QCheckBox>(rights, "CheckBox1")->isChecked(), visivel);
        QCOMPARE(WindowFixture::child<QCheckBox>(rights, "CheckBox2")->isChecked(), ativo);
        // Only the logged-in user's next login sees the change.
        QVERIFY(f().principal().action(QStringLiteral("Produtos2"))->isVisible());
    }

    // Hides both Produtos and a style entry for bia, then logs off and back in as bia.
    void hidingProdutosHidesEntryAndButtonAtTheNextLogin()
    {
        const int bia = addUser(QStringLiteral("bia"));
        auto *w = open();
        select(w, QStringLiteral("bia"));
        WindowFixture::click(w, "btAcessos");
        TfrmCadAcessos *rights = rightsWindow();
        rights->tree()->setCurrentItem(rights->node(QStringLiteral("Produtos2")));
        WindowFixture::child<QCheckBox>(rights, "CheckBox1")->click();
        rights->tree()->setCurrentItem(rights->node(QStringLiteral("mnuAparencia0")));
        WindowFixture::child<QCheckBox>(rights, "CheckBox1")->click();
        // Logoff, and bia logs in.
        f().dados().Usuario = QStringLiteral("bia");
        f().dados().UsuarioID = bia;
        // Logging off asks whether to close the open windows; Yes is queued for that question.
        dialogs().queueAnswer(Yes); // close the open windows
        f().principal().action(QStringLiteral("Efetuarlogof1"))->trigger();
        QVERIFY(!f().principal().action(QStringLiteral("Produtos2"))->isVisible());
        // The toolbar button follows its menu entry's right.
        QVERIFY(!f().principal().toolButton(QStringLiteral("btProdutos"))->isVisible());
        QVERIFY(!f().principal().action(QStringLiteral("mnuAparencia0"))->isVisible());
        // An entry whose right was not changed stays visible.
        QVERIFY(f().principal().action(QStringLiteral("Grupos1"))->isVisible());
        QCOMPARE(f().principal().statusText(), QStringLiteral("Usuário: bia"));
    }

    // Ids beyond 255 are kept whole in the rights rows.
    void wideUserIds()
    {
        // Inserted directly with an id above 255.
        f().db().exec(QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha) VALUES (300, 'caio', 'x')"));
        auto *w = open();
        select(w, QStringLiteral("caio"));
        WindowFixture::click(w, "btAcessos");
        QCOMPARE(w->Usuario(), 300);
        QCOMPARE(rows(300), int(rightsNames().size()));
        // 300 % 256 is 44; no rows under 44 shows the id was not cut to a byte.
        QCOMPARE(rows(300 % 256), 0);
    }

    void closingTheUsersWindowClosesTheRightsWindow()
    {
        auto *w = open();
        select(w, QStringLiteral("admin"));
        WindowFixture::click(w, "btAcessos");
        QVERIFY(rightsWindow());
        WindowFixture::click(w, "btSair");
        // Sends pending deferred deletions so the closed forms are actually destroyed; QTRY_ then
        // waits for the registry to drop them.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!rightsWindow());
        QTRY_VERIFY(!f().principal().forms().form(QStringLiteral("TformCadUsuarios")));
        QCOMPARE(f().principal().mdiArea()->subWindowList().size(), 0);
    }
};

QTEST_MAIN(TstUsuariosWindow)
#include "tst_usuarios_window.moc"
