/*
 * Tests CredentialRule's character counting and its name and password checks. The length() rows
 * count code points, not UTF-16 units. checkName and checkPassword return an empty string when
 * they accept and a message otherwise. Each refusal row is matched by one word the message must
 * contain, not by the whole text. The last test ties each input field's length to its rule's
 * maximum.
 */
#include "app/CredentialRule.h"

#include <QTest>

using namespace armavelo;

class TstCredentialRule : public QObject
{
    Q_OBJECT

    static QString withChar(const QString &text, char16_t c) { return text + QChar(c) + text; }

private Q_SLOTS:
    void length_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("admin") << 5;
        QTest::newRow("accented") << QString::fromUtf8("João") << 4;
        // Two emoji are four UTF-16 units but two characters, since each surrogate pair counts
        // once.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F600\U0001F600") << 2;
        // A high surrogate with no low half after it still counts as one character.
        QTest::newRow("lone half") << QString(QChar(0xD83D)) << 1;
    }
    void length()
    {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QCOMPARE(CredentialRule::length(text), characters);
    }

    void name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // a word of the message, empty when accepted
        QTest::newRow("plain") << QStringLiteral("admin") << QString();
        QTest::newRow("ten characters") << QStringLiteral("abcdefghij") << QString();
        QTest::newRow("eleven characters") << QStringLiteral("abcdefghijk") << QStringLiteral("máximo 10");
        // Ten emoji are twenty UTF-16 units, yet they are accepted at the 10-character limit
        // because the limit counts characters.
        QTest::newRow("ten emoji") << QString::fromUtf8("\U0001F600").repeated(10) << QString();
        // Man, zero-width joiner and cook are three code points, within the limit, and the joiner
        // is not refused as a control character.
        QTest::newRow("zero-width joiner sequence") << QString::fromUtf8("\U0001F468\u200D\U0001F373") << QString();
        QTest::newRow("empty") << QString() << QStringLiteral("Informe");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("Informe");
        QTest::newRow("leading blank") << QStringLiteral(" ana") << QStringLiteral("espaços");
        QTest::newRow("trailing tab") << QStringLiteral("ana\t") << QStringLiteral("espaços");
        QTest::newRow("NUL") << withChar(QStringLiteral("a"), 0) << QStringLiteral("controle");
        QTest::newRow("escape") << withChar(QStringLiteral("a"), 0x1B) << QStringLiteral("controle");
        // The refusal reaches past ASCII: a C1 control and the line separator are refused like NUL
        // and ESC.
        QTest::newRow("C1 control") << withChar(QStringLiteral("a"), 0x85) << QStringLiteral("controle");
        QTest::newRow("line separator") << withChar(QStringLiteral("a"), 0x2028) << QStringLiteral("controle");
        // A lone surrogate half inside a name is refused as a control character, although length()
        // counts it.
        QTest::newRow("lone half") << withChar(QStringLiteral("a"), 0xD83D) << QStringLiteral("controle");
    }
    void name()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString problem = CredentialRule::checkName(name);
        if (reason.isEmpty())
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.contains(reason), qPrintable(problem));
    }

    void password_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        QTest::newRow("plain") << QStringLiteral("segredo") << QString();
        // Unlike names, passwords may keep blanks at their ends. Only a password made of nothing
        // but blanks is refused, and no-break spaces count as blanks.
        QTest::newRow("spaces at the ends") << QStringLiteral(" frase com espaços ") << QString();
        QTest::newRow("64 characters") << QString(64, QLatin1Char('x')) << QString();
        QTest::newRow("65 characters") << QString(65, QLatin1Char('x')) << QStringLiteral("máximo 64");
        // Sixty-four key emoji are 128 UTF-16 units and still accepted: the 64 maximum counts
        // characters.
        QTest::newRow("64 emoji") << QString::fromUtf8("\U0001F511").repeated(64) << QString();
        QTest::newRow("empty") << QString() << QStringLiteral("vazia");
        QTest::newRow("spaces only") << QStringLiteral("    ") << QStringLiteral("espaços");
        QTest::newRow("no-break spaces only") << QStringLiteral("\u00a0\u00a0") << QStringLiteral("espaços");
        QTest::newRow("NUL") << withChar(QStringLiteral("ab"), 0) << QStringLiteral("controle");
        QTest::newRow("line break") << withChar(QStringLiteral("ab"), u'\n') << QStringLiteral("controle");
        QTest::newRow("DEL") << withChar(QStringLiteral("ab"), 0x7F) << QStringLiteral("controle");
    }
    void password()
    {
        QFETCH(QString, password);
        QFETCH(QString, reason);
        const QString problem = CredentialRule::checkPassword(password);
        if (reason.isEmpty())
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.contains(reason), qPrintable(problem));
    }

    void fieldsTakeAWholeValue()
    {
        // A field sized in UTF-16 units needs twice the character maximum to hold a value made
        // only of surrogate pairs.
        QVERIFY(CredentialRule::nameFieldLength() >= 2 * CredentialRule::maxNameLength());
        QVERIFY(CredentialRule::passwordFieldLength() >= 2 * CredentialRule::maxPasswordLength);
    }
};

// No application object is created, since the rules need neither an event loop nor widgets.
QTEST_APPLESS_MAIN(TstCredentialRule)
#include "tst_credentialrule.moc"
