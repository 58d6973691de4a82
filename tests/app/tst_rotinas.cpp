/*
 * Unit tests for the helper routines in Rotinas: the next free key in a table, CPF and CNPJ check
 * digits, reducing text to digits or letters, fixed-width field formatting, decimal masks, the
 * reversible scrambling used for proxy credentials, building mail-program arguments, launching the
 * mail program and compacting a database into a new file. The database cases open a fresh
 * temporary database from the test support. Messages are checked by reading back the dialogs
 * recorded by DialogService. Most pure functions are table-driven through QtTest _data slots, and
 * each data row runs the matching test slot once.
 */
#include "TestSupport.h"

#include "app/ConfigFile.h"
#include "app/Database.h"
#include "app/DialogService.h"
#include "app/Rotinas.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;

class TstRotinas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function and every data row, so dialog scripting is
    // redone each time and a dialog left by one case cannot be read by the next.
    void init() { test::scriptDialogs(); }

    void proximoCodigo()
    {
        test::TempDatabase temp;
        Database db;
        QVERIFY(db.open(temp.file()));
        // An empty table gives 1, so numbering starts there.
        QCOMPARE(Rotinas::ProximoCodigo(db, QStringLiteral("Setores"), QStringLiteral("Setor_ID")), 1);
        // The gap between 2 and 7 shows that the next code is the largest plus one (8), not the
        // first unused value (3).
        for (int id : {1, 2, 7})
            db.exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (:ID, 'x')"), {{"ID", id}});
        QCOMPARE(Rotinas::ProximoCodigo(db, QStringLiteral("Setores"), QStringLiteral("Setor_ID")), 8);
        // Names come from the program only: anything that is not an identifier is refused.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Rotinas::ProximoCodigo(db, QStringLiteral("Setores; DROP TABLE x"),
                                                                       QStringLiteral("Setor_ID")));
        // A new temporary database has no Empresa rows, so the count is 0.
        QCOMPARE(Rotinas::QuantidadeEmpresas(db), 0);
    }

    void validaCPF_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("valid");
        // Worked check of 52998224725 under the mod-11 rule: 5·10+2·9+9·8+9·7+8·6+2·5+2·4+4·3+7·2
        // = 295, remainder 9, digit 11−9 = 2. Then weights 11 down to 2 over 5299822472 give 347,
        // remainder 6, digit 5.
        QTest::newRow("valid") << "52998224725" << true;
        QTest::newRow("valid 2") << "11144477735" << true;
        QTest::newRow("wrong first digit") << "52998224735" << false;
        QTest::newRow("wrong second digit") << "52998224726" << false;
        // These rows show the check is arithmetic only, so repeated digits pass. All zeros give
        // sums of 0 and digits of 0. Eleven ones give sums 54 and 65, both with remainder 10, so
        // both digits are 1.
        QTest::newRow("eleven zeros pass") << "00000000000" << true;
        QTest::newRow("repeated ones pass") << "11111111111" << true;
        QTest::newRow("leading zeros") << "00000000191" << true;
        // Only the bare eleven digits validate: a masked CPF fails, and so does one with ten
        // digits.
        QTest::newRow("punctuation is not digits") << "529.982.247-25" << false;
        QTest::newRow("short") << "5299822472" << false;
    }
    void validaCPF()
    {
        QFETCH(QString, cpf);
        QFETCH(bool, valid);
        QCOMPARE(Rotinas::ValidaCPF(cpf), valid);
    }

    void validaCNPJ_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("valid");
        // For 11222333000181, weights 5,4,3,2,9,8,7,6,5,4,3,2 give 102, remainder 3, digit 8.
        // Weights 6,5,4,3,2,9,8,7,6,5,4,3,2 over the first thirteen characters give 120, remainder
        // 10, digit 1.
        QTest::newRow("valid") << "11222333000181" << true;
        QTest::newRow("valid 2") << "11444777000161" << true;
        QTest::newRow("wrong digit") << "11222333000182" << false;
        QTest::newRow("zeros pass") << "00000000000000" << true;
        QTest::newRow("short") << "1122233300018" << false;
        // The alphanumeric CNPJ: each character weighs its code minus 48 (A = 17 ... Z = 42).
        QTest::newRow("published alphanumeric example") << "12ABC34501DE35" << true;
        QTest::newRow("alphanumeric, first check digit wrong") << "12ABC34501DE45" << false;
        QTest::newRow("alphanumeric, second check digit wrong") << "12ABC34501DE36" << false;
        // A = 17: sums 89 (remainder 1, so 0) and 108 (remainder 9, so 2).
        QTest::newRow("remainder 1 gives 0") << "A0000000000202" << true;
        // C = 19: sums 123 (remainder 2, so 9) and 177 (remainder 1, so 0).
        QTest::newRow("second digit 0") << "A0000000000C90" << true;
        // Z = 42: sums 2436 (remainder 5, so 6) and 2616 (remainder 9, so 2).
        QTest::newRow("all letters Z") << "ZZZZZZZZZZZZ62" << true;
        // Sums 159 and 207; with A and B swapped, 160 and 206 (check digits 53).
        QTest::newRow("letters and digits") << "AB000000000162" << true;
        QTest::newRow("letters swapped") << "BA000000000162" << false;
        QTest::newRow("letters swapped, their digits") << "BA000000000153" << true;
        // Only upper-case A to Z and digits are accepted in the base, and the last two characters
        // must be digits. Lower case, punctuation and an accented capital all fail.
        QTest::newRow("lower case is not the stored form") << "12abc34501de35" << false;
        QTest::newRow("letter in the check digits") << "12ABC34501DE3A" << false;
        QTest::newRow("punctuation is not the stored form") << "12.ABC.345/01DE-35" << false;
        QTest::newRow("accented letter") << QString::fromUtf8("12ÁBC34501DE35") << false;
    }
    void validaCNPJ()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, valid);
        QCOMPARE(Rotinas::ValidaCNPJ(cnpj), valid);
    }

    void soNumerosELetras_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // SoNumerosELetras keeps ASCII letters and digits and upper-cases the letters. This turns
        // a masked, mixed-case CNPJ into the stored form that ValidaCNPJ accepts.
        QTest::newRow("alphanumeric CNPJ") << "12.abc.345/01De-35"
                                           << "12ABC34501DE35";
        QTest::newRow("accents and symbols go") << QString::fromUtf8("Çã 1-2_%") << "12";
        QTest::newRow("empty") << ""
                               << "";
    }
    void soNumerosELetras()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(Rotinas::SoNumerosELetras(text), kept);
    }

    void soNumeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("orZero");
        // SoNumeros drops every non-digit, so text without digits gives an empty string, while
        // SoNumerosOuZero returns "0" in that case.
        QTest::newRow("version") << "5.2.3.0"
                                 << "5230"
                                 << "5230";
        QTest::newRow("none") << "abc"
                              << ""
                              << "0";
        QTest::newRow("empty") << ""
                               << ""
                               << "0";
        QTest::newRow("mask") << "(11) 2345-6789"
                              << "1123456789"
                              << "1123456789";
    }
    void soNumeros()
    {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QFETCH(QString, orZero);
        QCOMPARE(Rotinas::SoNumeros(text), digits);
        QCOMPARE(Rotinas::SoNumerosOuZero(text), orZero);
    }

    void formataCampo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // Kind A is text: it is padded on the right with spaces or cut to the width. Kind N keeps
        // only the digits, then pads on the left with zeros or keeps the leading digits. So 12.3
        // becomes 123 and then 000123 at width 6, and 1234567 becomes 123 at width 3.
        QTest::newRow("A pads right") << "abc"
                                      << "A" << 5 << "abc  ";
        QTest::newRow("A cuts") << "abcdefg"
                                << "A" << 5 << "abcde";
        QTest::newRow("N pads left") << "12.3"
                                     << "N" << 6 << "000123";
        QTest::newRow("N cuts") << "1234567"
                                << "N" << 3 << "123";
        // A number with no digits becomes zeros across the whole width, and an unknown kind gives
        // an empty string.
        QTest::newRow("N no digits") << "x"
                                     << "N" << 2 << "00";
        QTest::newRow("other kind") << "abc"
                                    << "X" << 5 << "";
    }
    void formataCampo()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(Rotinas::FormataCampo(text, kind, width), expected);
    }

    void mascaraDecimais_data()
    {
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("mask");
        // With zero places the mask is still 0 followed by the dot; otherwise there is one 0 per
        // place after it.
        QTest::newRow("0") << 0 << "0.";
        QTest::newRow("2") << 2 << "0.00";
        QTest::newRow("5") << 5 << "0.00000";
    }
    void mascaraDecimais()
    {
        QFETCH(int, casas);
        QFETCH(QString, mask);
        QCOMPARE(Rotinas::MascaraDecimais(casas), mask);
    }

    void embaralha()
    {
        // Embaralha is its own inverse: scrambling the scrambled text restores it. The accented
        // letter checks that non-ASCII characters survive the round trip.
        const QString text = QStringLiteral("usuário proxy");
        const QString scrambled = Rotinas::Embaralha(text);
        QVERIFY(scrambled != text);
        QCOMPARE(Rotinas::Embaralha(scrambled), text);
        // Printable text never turns into a line break, so it stays on its line of the file.
        QVERIFY(!scrambled.contains(QLatin1Char('\n')) && !scrambled.contains(QLatin1Char('\r')));
        // Input is cut to 255 characters before scrambling. So 300 characters give 255, and
        // unscrambling those gives back the first 255 of the original.
        const QString longText(300, QLatin1Char('x'));
        QCOMPARE(Rotinas::Embaralha(longText).size(), 255);
        QCOMPARE(Rotinas::Embaralha(Rotinas::Embaralha(longText)), longText.left(255));
    }

    void proxyFromConfig()
    {
        QTemporaryDir dir;
        ConfigFile config(dir.filePath(QStringLiteral("a.conf")));
        // A configuration with no Proxy section gives NoProxy.
        QCOMPARE(Rotinas::LeProxy(config).type(), QNetworkProxy::NoProxy);
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("proxy.local"));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("3128"));
        // User and password are stored scrambled, and LeProxy unscrambles them, as the comparisons
        // with the plain values below show.
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Usuario"), Rotinas::Embaralha(QStringLiteral("ana")));
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), Rotinas::Embaralha(QStringLiteral("s3nh@")));
        QNetworkProxy proxy = Rotinas::LeProxy(config);
        QCOMPARE(proxy.hostName(), QStringLiteral("proxy.local"));
        QCOMPARE(proxy.port(), quint16(3128));
        QCOMPARE(proxy.user(), QStringLiteral("ana"));
        QCOMPARE(proxy.password(), QStringLiteral("s3nh@"));
        // A port that is not a number reads as 0 rather than failing.
        config.setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("abc"));
        QCOMPARE(Rotinas::LeProxy(config).port(), quint16(0));
    }

    void mailArguments()
    {
        // QMap iterates keys alphabetically, yet the expected list puts the subject first and the
        // recipient last, so the argument order comes from mailArguments, not from the map.
        QMap<QString, QString> list{{"to", "cliente@exemplo.com.br"},
                                    {"subject", "Backup"},
                                    {"attachment0", "/tmp/a.bkp"},
                                    {"attachment2", "/tmp/c.bkp"}};
        // Only attachment0 appears: with no attachment1, attachment2 is never reached.
        QCOMPARE(Rotinas::mailArguments(list),
                 (QStringList{"--subject", "Backup", "--attach", "/tmp/a.bkp", "cliente@exemplo.com.br"}));
        list.remove(QStringLiteral("to"));
        QVERIFY(!Rotinas::mailArguments(list).contains(QStringLiteral("cliente@exemplo.com.br")));
        // A recipient starting with -- is dropped, so a map value cannot be taken by the mail
        // program as an option.
        list.insert(QStringLiteral("to"), QStringLiteral("--utf8"));
        QVERIFY(!Rotinas::mailArguments(list).contains(QStringLiteral("--utf8")));
    }

    void enviaEmailHandsOffOrFails()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        const QString script = dir.filePath(QStringLiteral("mail.sh"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The script used as the mail program writes each argument it receives on its own line to
        // args.txt, so the test can read back exactly what EnviaEmail passed.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(out).toUtf8());
        f.close();
        // Owner execute permission lets the script be started as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(Rotinas::EnviaEmail({{"to", "a@b.com"}, {"body", "Olá"}}, script));
        // QTRY_VERIFY polls until the output file has content, which lets the script finish after
        // EnviaEmail has returned.
        QTRY_VERIFY(QFileInfo(out).size() > 0);
        QFile result(out);
        QVERIFY(result.open(QIODevice::ReadOnly));
        // The body goes as --body followed by its text with the UTF-8 kept, and the recipient
        // comes last.
        QCOMPARE(QString::fromUtf8(result.readAll()), QStringLiteral("--body\nOlá\na@b.com\n"));

        // A program path that does not exist makes EnviaEmail return false and show an error
        // dialog.
        QVERIFY(!Rotinas::EnviaEmail({{"to", "a@b.com"}}, dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Erro enquanto tentava enviar o e-mail"));
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Erro"));
    }

    void compactaBanco()
    {
        test::TempDatabase temp;
        // CompactaBanco writes a separate output file, which must open as a database and still
        // hold the Municipios rows.
        const QString copy = temp.folder() + QStringLiteral("/Dados.new");
        QVERIFY(Rotinas::CompactaBanco(temp.file(), copy));
        Database db;
        QVERIFY(db.open(copy));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Municipios")).toInt(), 5571);
        db.close();
        // A file that is not a database gives false, never a crash.
        QFile junk(temp.folder() + QStringLiteral("/junk.mdb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
        junk.close();
        QVERIFY(!Rotinas::CompactaBanco(junk.fileName(), temp.folder() + QStringLiteral("/junk.new")));
        // A missing source also gives false; the destination name differs from the earlier copy's.
        QVERIFY(!Rotinas::CompactaBanco(temp.folder() + QStringLiteral("/none.mdb"), copy + QStringLiteral("2")));
    }
};

QTEST_GUILESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"
