/*
 * Tests login and password change: LoginService attempts against the Usuarios table, the service
 * login governed by the Seguranca/SenhaServico setting, the upgrade of legacy stored passwords,
 * the rules for a new password, and the TfrmSenhas and TfrmTrocaSenha windows driven by keys and
 * buttons. init starts a fresh fixture with one registered test user, resets LoginService's
 * failure counter (static, so it is shared by every LoginService instance) and points the
 * configuration file at the temporary database folder. Dialog texts, captions and icons are read
 * back from DialogService's record of shown messages.
 */
#include "TableAway.h"
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "security/LoginService.h"
#include "security/PasswordStore.h"
#include "security/ui/TfrmSenhas.h"
#include "security/ui/TfrmTrocaSenha.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace armavelo;
using Result = LoginService::Result;

class TstLogin : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Session &dados() { return m_f.dados(); }
    // Stores the given value as the password as it is, without hashing, so a test can plant a
    // legacy encoding or a ready hash.
    void addUser(const QString &name, const QString &stored)
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES (:U, :S)"),
                             {{"U", name}, {"S", stored}});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        // The failure count is shared across instances and tests; without this reset, one test's
        // wrong passwords would carry into the next.
        LoginService::resetFailures();
        // Points the configuration file at the temporary database folder before any login is
        // tried.
        ConfigFile(m_f.temp().configPath()).setBanco(m_f.temp().folder());
    }
    void cleanup() { m_f.stop(); }

    void registeredUser()
    {
        LoginService login(dados());
        // An unknown user name is refused without counting as a failed attempt, as the next check
        // shows.
        QCOMPARE(login.attempt(QStringLiteral("ADMIN"), test::TempDatabase::password), Result::UnknownUser);
        QCOMPARE(LoginService::failures(), 0);
        QCOMPARE(login.attempt(test::TempDatabase::user, test::TempDatabase::password), Result::Registered);
        QCOMPARE(dados().Usuario, test::TempDatabase::user);
        QCOMPARE(int(dados().UsuarioID), 1);
    }

    // Ids beyond 255 stay what they are: user 256 is not the service login's 0.
    void wideUserIds()
    {
        dados().Conexao.exec(
            QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha) VALUES (256, 'bia', :S)"),
            {{"S", PasswordStore::hash(QStringLiteral("b"))}});
        LoginService login(dados());
        QCOMPARE(login.attempt(QStringLiteral("bia"), QStringLiteral("b")), Result::Registered);
        QCOMPARE(int(dados().UsuarioID), 256);
        // The change of password goes to the logged-in user, id 256.
        QCOMPARE(login.trocaSenha(QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("c")),
                 LoginService::Change::Done);
        QCOMPARE(login.attempt(QStringLiteral("bia"), QStringLiteral("c")), Result::Registered);
        // The fixture's own user still logs in with the old password, so the change touched only
        // the row with id 256.
        QCOMPARE(login.attempt(test::TempDatabase::user, test::TempDatabase::password), Result::Registered);
    }

    void threeWrongPasswordsAcrossALogoff()
    {
        LoginService login(dados());
        QCOMPARE(login.attempt(test::TempDatabase::user, QStringLiteral("x")), Result::WrongPassword);
        QCOMPARE(login.attempt(test::TempDatabase::user, QStringLiteral("Segredo")), Result::WrongPassword);
        // A correct password after two failures still succeeds and does not reset the count.
        QCOMPARE(login.attempt(test::TempDatabase::user, test::TempDatabase::password), Result::Registered);
        // A logoff creates a new login window; the counter belongs to the run.
        LoginService again(dados());
        // The third wrong password in the run gives TooManyFailures instead of WrongPassword, even
        // from a new LoginService.
        QCOMPARE(again.attempt(test::TempDatabase::user, QStringLiteral("y")), Result::TooManyFailures);
    }

    void serviceLogin()
    {
        // Empties Usuarios so the service login is shown to work with no registered user at all.
        dados().Conexao.exec(QStringLiteral("DELETE FROM Usuarios"));
        LoginService login(dados());
        QCOMPARE(login.attempt(LoginService::serviceUser, QStringLiteral("r8b3x6p2d9v4")), Result::Service);
        // A service login sets no user name and user id 0.
        QCOMPARE(dados().Usuario, QString());
        QCOMPARE(int(dados().UsuarioID), 0);
        // A wrong service password is AccessDenied and, like an unknown user, is not counted as a
        // failure.
        QCOMPARE(login.attempt(LoginService::serviceUser, QStringLiteral("errada")), Result::AccessDenied);
        QCOMPARE(LoginService::failures(), 0);
    }

    void serviceLoginTurnedOff()
    {
        // An empty SenhaServico turns the service login off; the service name is then handled like
        // any unknown user.
        dados().config().setValue(QStringLiteral("Seguranca"), QStringLiteral("SenhaServico"), QString());
        LoginService login(dados());
        QCOMPARE(login.attempt(LoginService::serviceUser, QStringLiteral("r8b3x6p2d9v4")), Result::UnknownUser);
    }

    void serviceLoginWithAnotherPassword()
    {
        // The setting holds a hash from PasswordStore::hash, and the typed password is checked
        // against it.
        dados().config().setValue(QStringLiteral("Seguranca"), QStringLiteral("SenhaServico"),
                                  PasswordStore::hash(QStringLiteral("nova-senha")));
        LoginService login(dados());
        QCOMPARE(login.attempt(LoginService::serviceUser, QStringLiteral("nova-senha")), Result::Service);
    }

    void legacyPasswordIsUpgraded()
    {
        // Plants the old reversible encoding instead of a hash.
        addUser(QStringLiteral("velho"), PasswordStore::CodificaSenha(QStringLiteral("abcd1234")));
        LoginService login(dados());
        QCOMPARE(login.attempt(QStringLiteral("velho"), QStringLiteral("abcd1234")), Result::Registered);
        const QString stored =
            dados().Conexao.scalar(QStringLiteral("SELECT Senha FROM Usuarios WHERE Usuario = 'velho'")).toString();
        // After one successful login the row holds an argon2id hash, and the second login is
        // checked against that new form.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QCOMPARE(login.attempt(QStringLiteral("velho"), QStringLiteral("abcd1234")), Result::Registered);
    }

    void codificaSenhaRoundTrips()
    {
        const QString eight = QStringLiteral("Ab3$xY9!");
        // CodificaSenha is its own inverse: applied twice, it gives back the input.
        QCOMPARE(PasswordStore::CodificaSenha(PasswordStore::CodificaSenha(eight)), eight);
        QVERIFY(PasswordStore::CodificaSenha(eight) != eight);
    }

    void changePassword()
    {
        LoginService login(dados());
        QCOMPARE(login.attempt(test::TempDatabase::user, test::TempDatabase::password), Result::Registered);
        using C = LoginService::Change;
        // The current password is checked first (WrongCurrent), then whether the two new entries
        // agree (Mismatch).
        QCOMPARE(login.trocaSenha(QStringLiteral("errada"), QStringLiteral("n"), QStringLiteral("n")), C::WrongCurrent);
        QCOMPARE(login.trocaSenha(test::TempDatabase::password, QStringLiteral("n1"), QStringLiteral("n2")),
                 C::Mismatch);
        // The limit is 64: 65 characters are refused and exactly 64 are accepted and then work for
        // a login.
        const QString tooLong(65, QLatin1Char('x'));
        QCOMPARE(login.trocaSenha(test::TempDatabase::password, tooLong, tooLong), C::TooLong);
        const QString longest(64, QLatin1Char('y'));
        QCOMPARE(login.trocaSenha(test::TempDatabase::password, longest, longest), C::Done);
        QCOMPARE(login.attempt(test::TempDatabase::user, longest), Result::Registered);
    }

    // A new password is counted in characters and may not be blank or hold control characters;
    // a refused one leaves the stored password as it was.
    void changePasswordRule_data()
    {
        QTest::addColumn<QString>("nova");
        QTest::addColumn<bool>("accepted");
        const QString emoji = QString::fromUtf8("\U0001F511");
        // The length is counted in characters: each emoji is two UTF-16 units, so 64 emoji (128
        // units) pass and 65 do not.
        QTest::newRow("64 emoji") << emoji.repeated(64) << true;
        QTest::newRow("65 emoji") << emoji.repeated(65) << false;
        QTest::newRow("inner spaces") << QStringLiteral("minha senha") << true;
        // Spaces at the ends are kept and not trimmed, since the login with the same padded string
        // must succeed.
        QTest::newRow("spaces at the ends") << QStringLiteral(" senha ") << true;
        // A password made only of spaces counts as blank and is refused.
        QTest::newRow("spaces only") << QStringLiteral("   ") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("NUL inside") << QString(QStringLiteral("ab")).append(QChar(0)).append(QStringLiteral("cd"))
                                    << false;
        QTest::newRow("tab inside") << QStringLiteral("ab\tcd") << false;
        QTest::newRow("escape inside") << QStringLiteral("ab\x1b[0m") << false;
    }
    void changePasswordRule()
    {
        QFETCH(QString, nova);
        QFETCH(bool, accepted);
        LoginService login(dados());
        QCOMPARE(login.attempt(test::TempDatabase::user, test::TempDatabase::password), Result::Registered);
        // A refused change must leave the old password working, which the next login checks.
        QCOMPARE(login.trocaSenha(test::TempDatabase::password, nova, nova) == LoginService::Change::Done, accepted);
        QCOMPARE(login.attempt(test::TempDatabase::user, accepted ? nova : test::TempDatabase::password),
                 Result::Registered);
    }

    void loginWindowTakesAWholeName()
    {
        // Ten emoji are 20 UTF-16 units; the window must carry the whole name to the login, not
        // cut it.
        const QString name = QString::fromUtf8("\U0001F600").repeated(10);
        addUser(name, PasswordStore::hash(QStringLiteral("x")));
        TfrmSenhas window(dados());
        window.txtUsuario()->setText(name);
        window.txtSenha()->setText(QStringLiteral("x"));
        // Calls the button handler directly, without showing the window.
        window.SpeedButton1Click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(dados().Usuario, name);
    }

    void loginWindow()
    {
        TfrmSenhas window(dados());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(window.txtUsuario(), test::TempDatabase::user);
        // Return in the user field moves the focus to the password field instead of submitting.
        QTest::keyClick(window.txtUsuario(), Qt::Key_Return);
        QTRY_VERIFY(window.txtSenha()->hasFocus());
        QTest::keyClicks(window.txtSenha(), QStringLiteral("errada"));
        // The password field shows one degree sign (U+00B0) for each typed character.
        QCOMPARE(window.txtSenha()->displayText(), QString(6, QChar(0x00B0)));
        QTest::keyClick(window.txtSenha(), Qt::Key_Return);
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Senha Inválida!"));
        // A wrong password clears the field and keeps the window open for another try.
        QCOMPARE(window.txtSenha()->text(), QString());
        QVERIFY(window.isVisible());
        // Closing the window by other means is ignored.
        window.close();
        QVERIFY(window.isVisible());
        // Up in the password field moves the focus back to the user field.
        QTest::keyClick(window.txtSenha(), Qt::Key_Up);
        QTRY_VERIFY(window.txtUsuario()->hasFocus());
        window.txtSenha()->setText(test::TempDatabase::password);
        // Clicking the SpeedButton1 button submits the same way as calling its handler directly.
        window.findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
    }

    void loginWindowEscapeEnds()
    {
        TfrmSenhas window(dados());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Escape ends the window with Rejected.
        QTest::keyClick(window.txtUsuario(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    void changePasswordAfterServiceLogin()
    {
        // After a service login there is no user row, so the change-password window reports that
        // the user was not found.
        QCOMPARE(LoginService(dados()).attempt(LoginService::serviceUser, QStringLiteral("r8b3x6p2d9v4")),
                 Result::Service);
        TfrmTrocaSenha::executa(dados());
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Usuário não encontrado!"));
    }

    void changePasswordWindow()
    {
        QCOMPARE(LoginService(dados()).attempt(test::TempDatabase::user, test::TempDatabase::password),
                 Result::Registered);
        TfrmTrocaSenha window(dados());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(window.txtAtual(), test::TempDatabase::password);
        // Each Return moves the focus to the next field; the Return in the confirmation field
        // submits the change.
        QTest::keyClick(window.txtAtual(), Qt::Key_Return);
        QTRY_VERIFY(window.txtNova()->hasFocus());
        QTest::keyClicks(window.txtNova(), QStringLiteral("outra"));
        QTest::keyClick(window.txtNova(), Qt::Key_Return);
        QTest::keyClicks(window.txtConfirma(), QStringLiteral("outra"));
        QTest::keyClick(window.txtConfirma(), Qt::Key_Return);
        // A successful change shows a confirmation with its own caption and closes the window.
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Senha alterada com sucesso!"));
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Alteração de senha"));
        QVERIFY(!window.isVisible());
        QCOMPARE(LoginService(dados()).attempt(test::TempDatabase::user, QStringLiteral("outra")), Result::Registered);
    }
    // A database that fails under the login or the change of password: one error box, the window
    // stays, nothing changes.
    void failureShownOnce_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("login") << false;
        QTest::newRow("change of password") << true;
    }
    void failureShownOnce()
    {
        QFETCH(bool, change);
        QCOMPARE(LoginService(dados()).attempt(test::TempDatabase::user, test::TempDatabase::password),
                 Result::Registered);
        auto &dialogs = DialogService::instance();
        TfrmSenhas login(dados());
        TfrmTrocaSenha troca(dados());
        {
            // TableAway takes the Usuarios table away only inside this block, so the login or the
            // change fails in the database.
            test::TableAway away(dados().Conexao, QStringLiteral("Usuarios"));
            if (change) {
                troca.txtAtual()->setText(test::TempDatabase::password);
                troca.txtNova()->setText(QStringLiteral("outra"));
                troca.txtConfirma()->setText(QStringLiteral("outra"));
                troca.btGravaClick();
            } else {
                login.txtUsuario()->setText(test::TempDatabase::user);
                login.txtSenha()->setText(test::TempDatabase::password);
                login.SpeedButton1Click();
            }
        }
        // Exactly one message is shown for the failure, so the error is not also shown again by a
        // second layer.
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs.last().icon, MessageIcon::Error);
        // The error text must name the missing table; on failure its text is printed.
        QVERIFY2(dialogs.last().text.contains(QStringLiteral("Usuarios"), Qt::CaseInsensitive),
                 qPrintable(dialogs.last().text));
        // Neither window has been accepted: both results stay 0.
        QCOMPARE(login.result(), 0);
        QCOMPARE(troca.result(), 0);
        // Once the table is back, the original password still logs in, so the failed operation
        // changed nothing.
        QCOMPARE(LoginService(dados()).attempt(test::TempDatabase::user, test::TempDatabase::password),
                 Result::Registered);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
