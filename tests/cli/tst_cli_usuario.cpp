/*
 * Exercises the CLI's usuario command with its actions criar, listar, senha and excluir, along
 * with the rules it keeps for names, passwords and the last user. Each test gets a fresh temporary
 * database whose only user is admin, with code 1. One connection stays open in m_db to inspect the
 * file between CLI runs. Passwords are fed through the child's standard input, and the tests check
 * the stored hash with PasswordStore::verify and count the Acessos rows the command created.
 */
#include "CliProcess.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "security/MainMenuDefinition.h"
#include "security/PasswordStore.h"
#include "security/RightsDefaults.h"
#include "security/UserRights.h"

#include <QTest>

#include <algorithm>

using namespace armavelo;
using test::runCli;

class TstCliUsuario : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;
    // Open from init to cleanup, so the tests can query the file between CLI runs without
    // reopening it.
    Database m_db;

    // Builds a run as usuario <args> --banco <folder> and writes input to the child's standard
    // input; empty input means no password line at all.
    test::CliRun usuario(QStringList args, const QByteArray &input = {})
    {
        args.prepend(QStringLiteral("usuario"));
        args << QStringLiteral("--banco") << m_temp->folder();
        return runCli(args, input);
    }
    // Reads the Senha column the CLI wrote for exactly that name.
    QString stored(const QString &nome)
    {
        return m_db.scalar(QStringLiteral("SELECT Senha FROM Usuarios WHERE Usuario = :U"), {{"U", nome}}).toString();
    }
    // Counts the user's Acessos rows; where is appended raw to the SQL, so it must begin with a
    // space followed by AND.
    int rights(const QString &nome, const QString &where = QString())
    {
        return m_db
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM Acessos A INNER JOIN Usuarios U ON U.Usuario_ID = A.Usuario_ID "
                               "WHERE U.Usuario = :U") +
                    where,
                {{"U", nome}})
            .toInt();
    }

private Q_SLOTS:
    void init()
    {
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
        // The fresh database opens with admin alone, which lastUserIsKept and refusals count on.
        QVERIFY(m_db.open(m_temp->file()));
    }
    void cleanup()
    {
        m_db.close();
        m_temp.reset();
    }

    void createChangeAndDelete()
    {
        // The trailing newline is not part of the password, as the later verify against "frase
        // secreta" shows.
        test::CliRun r = usuario({QStringLiteral("criar"), QStringLiteral("bia")}, "frase secreta\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // admin holds code 1, so the first new user gets code 2.
        QVERIFY(r.out.contains(QStringLiteral("Usuário bia criado (código 2).")));
        // The password is stored as an Argon2id hash string rather than as the typed text.
        QVERIFY(stored(QStringLiteral("bia")).startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordStore::verify(stored(QStringLiteral("bia")), QStringLiteral("frase secreta")));
        // The default rights: a row per entry of the main menu that takes rights, shown and working,
        // except the entries that start off (who changed what), hidden and off.
        const QStringList menus = UserRights::menus(MainMenuDefinition::entries());
        const int expected = int(menus.size());
        QVERIFY(expected > 30);
        // Exactly one menu entry starts off, so bia gets expected − 1 rows that are both shown and
        // working.
        const int off = int(std::count_if(menus.cbegin(), menus.cend(), RightsDefaults::startsOff));
        QCOMPARE(off, 1);
        QCOMPARE(rights(QStringLiteral("bia")), expected);
        QCOMPARE(rights(QStringLiteral("bia"), QStringLiteral(" AND A.Visivel = 1 AND A.Ativo = 1")), expected - off);
        QCOMPARE(rights(QStringLiteral("bia"),
                        QStringLiteral(" AND A.Menu = 'mnuAlteracoes' AND A.Visivel = 0 AND A.Ativo = 0")),
                 1);
        // These three menu names get no Acessos row at all.
        QCOMPARE(rights(QStringLiteral("bia"), QStringLiteral(" AND A.Menu IN ('rocarsenha1', 'Sobre2', 'N5')")), 0);

        r = usuario({QStringLiteral("listar")});
        QCOMPARE(r.code, 0);
        // One line per user, with code and name separated by a tab, in code order.
        QCOMPARE(r.out, QStringLiteral("1\tadmin\n2\tbia\n"));

        r = usuario({QStringLiteral("senha"), QStringLiteral("bia")}, "outra\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(PasswordStore::verify(stored(QStringLiteral("bia")), QStringLiteral("outra")));

        r = usuario({QStringLiteral("excluir"), QStringLiteral("bia")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Deleting bia removes her rights too, and the table ends up empty, so admin has no
        // Acessos rows here.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Acessos")).toInt(), 0);
        QCOMPARE(usuario({QStringLiteral("listar")}).out, QStringLiteral("1\tadmin\n"));
    }

    void lastUserIsKept()
    {
        const test::CliRun r = usuario({QStringLiteral("excluir"), QStringLiteral("admin")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("último usuário")), qPrintable(r.err));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios")).toInt(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each row is refused with the listed message on standard error: code 1 for a refused
        // value, code 2 for wrong use.
        QTest::newRow("name taken") << QStringList{"criar", "admin"} << QByteArray("x\n") << 1 << "já cadastrado";
        QTest::newRow("blank password") << QStringList{"criar", "bia"} << QByteArray("   \n") << 1 << "espaços";
        // No input at all, not even a newline, is refused as a missing password on standard input.
        QTest::newRow("no password") << QStringList{"criar", "bia"} << QByteArray() << 1 << "entrada padrão";
        QTest::newRow("control character") << QStringList{"criar", "bia"} << QByteArray("a\x07z\n") << 1 << "controle";
        // 17 characters against a limit of 10.
        QTest::newRow("long name") << QStringList{"criar", "nome_longo_demais"} << QByteArray("x\n") << 1
                                   << "no máximo 10";
        // A trailing space in the name is refused, just as a blank password is.
        QTest::newRow("blank at the end") << QStringList{"criar", "bia "} << QByteArray("x\n") << 1 << "espaços";
        QTest::newRow("unknown user's password")
            << QStringList{"senha", "ninguem"} << QByteArray("x\n") << 1 << "não cadastrado";
        QTest::newRow("blank new password") << QStringList{"senha", "admin"} << QByteArray(" \n") << 1 << "espaços";
        QTest::newRow("unknown user deleted")
            << QStringList{"excluir", "ninguem"} << QByteArray() << 1 << "não cadastrado";
        // A password given as a third argument is refused as wrong use, so a password is never
        // taken from the command line.
        QTest::newRow("password on the command line")
            << QStringList{"criar", "bia", "segredo"} << QByteArray("x\n") << 2 << "Uso:";
        QTest::newRow("no action") << QStringList{} << QByteArray() << 2 << "Uso:";
        QTest::newRow("no name") << QStringList{"excluir"} << QByteArray() << 2 << "Uso:";
        QTest::newRow("unknown action") << QStringList{"apagar", "bia"} << QByteArray() << 2 << "Uso:";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        // After any refusal there is still exactly one user, and admin's hash is unchanged.
        const QString before = stored(QStringLiteral("admin"));
        const test::CliRun r = usuario(args, input);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("admin")), before);
    }

    // Names are compared exactly, as the login compares them.
    void otherLetterCaseIsAnotherName()
    {
        const test::CliRun r = usuario({QStringLiteral("criar"), QStringLiteral("Admin")}, "x\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // "Admin" differs from "admin" only in letter case and is saved as a second user.
        QCOMPARE(m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios")).toInt(), 2);
    }

    void nameCountedInCharacters()
    {
        // Ten emoji make 20 UTF-16 units in a QString and 40 UTF-8 bytes, yet the name is accepted
        // under the limit of 10, so the length is counted in characters.
        const QString name = QString::fromUtf8("\U0001F600").repeated(10);
        const test::CliRun r = usuario({QStringLiteral("criar"), name}, "x y\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // A password with a space inside is accepted; only blank passwords are refused.
        QVERIFY(PasswordStore::verify(stored(name), QStringLiteral("x y")));
    }
};

QTEST_GUILESS_MAIN(TstCliUsuario)
#include "tst_cli_usuario.moc"
