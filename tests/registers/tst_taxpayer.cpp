/*
 * Table-driven QTest cases for TaxpayerNumber. Each _data slot builds rows of typed input and
 * expected results, and the test slot of the same name fetches those columns and compares them
 * with what TaxpayerNumber returns. The pessoa rows check the stored form, the verdict and its
 * Portuguese message. The empresa rows check only the stored form and the verdict. The shown rows
 * check kindOf and formatted on stored numbers, and the searchPattern rows check the text built
 * for searching. QTest runs each _data slot before its test slot, so column names and types must
 * match the QFETCH calls exactly.
 */
#include "registers/TaxpayerNumber.h"

#include <QTest>

using namespace armavelo;

using Result = TaxpayerNumber::Result;
// Registers Result with Qt's metatype system so that QTest::addColumn<Result> and QFETCH(Result,
// ...) can hold the enum in a data table. Without it, those columns do not compile.
Q_DECLARE_METATYPE(TaxpayerNumber::Result)

class TstTaxpayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the stored form, digits and letters are kept and dots, dashes, slashes and spaces are
    // dropped: "111.444.777-35" becomes "11144477735". In these rows, length picks what is
    // checked: 11 characters as a CPF, 14 as a CNPJ, and the 12-digit value gives NotCpfNorCnpj.
    void pessoa_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("CPF with punctuation") << "111.444.777-35"
                                              << "11144477735" << Result::Accepted << "";
        // The same CPF without punctuation gets the same stored number and verdict, so punctuation
        // does not change the outcome.
        QTest::newRow("CPF digits only") << "11144477735"
                                         << "11144477735" << Result::Accepted << "";
        // Changing only the last check digit from 5 to 6 turns an accepted CPF into WrongCpf. The
        // stored number still keeps the wrong digit as typed.
        QTest::newRow("CPF last digit changed") << "111.444.777-36"
                                                << "11144477736" << Result::WrongCpf << "Este CPF está incorreto!";
        QTest::newRow("CNPJ with punctuation") << "11.222.333/0001-81"
                                               << "11222333000181" << Result::Accepted << "";
        QTest::newRow("CNPJ last digit changed")
            << "11.222.333/0001-82"
            << "11222333000182" << Result::WrongCnpj << "Este CNPJ está incorreto!";
        QTest::newRow("12 digits") << "123456789012"
                                   << "123456789012" << Result::NotCpfNorCnpj
                                   << "O número digitado não é CNPJ nem CPF!";
        // Empty input, and input that is only punctuation, are both accepted with an empty stored
        // number and no message, so a blank field is not refused.
        QTest::newRow("empty") << ""
                               << "" << Result::Accepted << "";
        QTest::newRow("only punctuation") << "...-"
                                          << "" << Result::Accepted << "";
        // Numbers made of one repeated digit, such as eleven zeros, eleven ones or fourteen zeros,
        // are expected to be Accepted rather than flagged as wrong.
        QTest::newRow("eleven zeros") << "000.000.000-00"
                                      << "00000000000" << Result::Accepted << "";
        QTest::newRow("eleven ones") << "11111111111"
                                     << "11111111111" << Result::Accepted << "";
        QTest::newRow("fourteen zeros") << "00000000000000"
                                        << "00000000000000" << Result::Accepted << "";
        // Letters belong to the alphanumeric CNPJ: they are kept, so a word before a CPF makes
        // it neither kind.
        QTest::newRow("letters are kept") << "CPF 111.444.777-35"
                                          << "CPF11144477735" << Result::WrongCnpj << "Este CNPJ está incorreto!";
        // In an alphanumeric CNPJ, letters count as CNPJ characters, and the last two characters
        // still decide between Accepted and WrongCnpj.
        QTest::newRow("published alphanumeric CNPJ") << "12.ABC.345/01DE-35"
                                                     << "12ABC34501DE35" << Result::Accepted << "";
        // Lower-case letters are stored upper-cased, so both spellings give the same stored number
        // and the same verdict.
        QTest::newRow("alphanumeric CNPJ typed in lower case") << "12.abc.345/01de-35"
                                                               << "12ABC34501DE35" << Result::Accepted << "";
        QTest::newRow("alphanumeric CNPJ, wrong check digit")
            << "12.ABC.345/01DE-36"
            << "12ABC34501DE36" << Result::WrongCnpj << "Este CNPJ está incorreto!";
        // Eleven characters that include a letter are not read as a CPF: the row expects
        // NotCpfNorCnpj rather than WrongCpf.
        QTest::newRow("11 characters with a letter")
            << "111.444.777-3A"
            << "1114447773A" << Result::NotCpfNorCnpj << "O número digitado não é CNPJ nem CPF!";
    }
    // In these rows, message() is empty exactly when the verdict is Accepted, and it carries the
    // Portuguese text otherwise.
    void pessoa()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(Result, result);
        QFETCH(QString, message);
        const auto check = TaxpayerNumber::pessoa(typed);
        QCOMPARE(check.number, stored);
        QCOMPARE(check.result, result);
        QCOMPARE(check.message(), message);
    }

    // For empresa, only 14-character numbers are checked. A 13-digit value, or an 11-digit CPF
    // with a wrong check digit, is still Accepted. The stored form is normalised the same way as
    // in pessoa, including upper-casing letters.
    void empresa_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Result>("result");
        QTest::newRow("valid CNPJ") << "11.222.333/0001-81"
                                    << "11222333000181" << Result::Accepted;
        QTest::newRow("wrong CNPJ") << "11.222.333/0001-82"
                                    << "11222333000182" << Result::WrongCnpj;
        QTest::newRow("13 digits, no message") << "1122233300018"
                                               << "1122233300018" << Result::Accepted;
        QTest::newRow("a CPF is not checked") << "111.444.777-36"
                                              << "11144477736" << Result::Accepted;
        QTest::newRow("empty") << ""
                               << "" << Result::Accepted;
        QTest::newRow("repeated digit") << "00.000.000/0000-00"
                                        << "00000000000000" << Result::Accepted;
        QTest::newRow("published alphanumeric CNPJ, stored whole") << "12.ABC.345/01DE-35"
                                                                   << "12ABC34501DE35" << Result::Accepted;
        QTest::newRow("alphanumeric in lower case") << "12abc34501de35"
                                                    << "12ABC34501DE35" << Result::Accepted;
        QTest::newRow("wrong alphanumeric CNPJ") << "12.ABC.345/01DE-53"
                                                 << "12ABC34501DE53" << Result::WrongCnpj;
    }
    // There is no message column here: empresa rows compare only the stored number and the
    // verdict.
    void empresa()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(Result, result);
        const auto check = TaxpayerNumber::empresa(typed);
        QCOMPARE(check.number, stored);
        QCOMPARE(check.result, result);
    }

    // The kind travels as an int column, so Kind needs no metatype registration. formatted adds
    // CPF or CNPJ punctuation only where kindOf recognises the number; "1114447773A", "123" and
    // the empty string come back unchanged.
    void shown_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CPF") << "11144477735" << int(TaxpayerNumber::Kind::Cpf) << "111.444.777-35";
        QTest::newRow("CNPJ") << "11222333000181" << int(TaxpayerNumber::Kind::Cnpj) << "11.222.333/0001-81";
        QTest::newRow("alphanumeric CNPJ")
            << "12ABC34501DE35" << int(TaxpayerNumber::Kind::Cnpj) << "12.ABC.345/01DE-35";
        QTest::newRow("11 with a letter is no CPF")
            << "1114447773A" << int(TaxpayerNumber::Kind::None) << "1114447773A";
        QTest::newRow("other length") << "123" << int(TaxpayerNumber::Kind::None) << "123";
        QTest::newRow("empty") << "" << int(TaxpayerNumber::Kind::None) << "";
    }
    void shown()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QCOMPARE(int(TaxpayerNumber::kindOf(stored)), kind);
        QCOMPARE(TaxpayerNumber::formatted(stored), shown);
    }

    // searchPattern drops punctuation and upper-cases letters like the stored form, but keeps the
    // % wildcard: "%-35" becomes "%35".
    void searchPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("punctuation left out") << "12.abc.345/01"
                                              << "12ABC34501";
        QTest::newRow("wildcards stay") << "%-35"
                                        << "%35";
        QTest::newRow("CPF") << "111.444.777-35"
                             << "11144477735";
    }
    void searchPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(TaxpayerNumber::searchPattern(typed), pattern);
    }

    // Length alone sets the kind here: 11 digits give Cpf, 14 give Cnpj, and three characters or a
    // null QString give None.
    void kindByLength()
    {
        QCOMPARE(TaxpayerNumber::kindOf(QStringLiteral("11144477735")), TaxpayerNumber::Kind::Cpf);
        QCOMPARE(TaxpayerNumber::kindOf(QStringLiteral("11222333000181")), TaxpayerNumber::Kind::Cnpj);
        QCOMPARE(TaxpayerNumber::kindOf(QStringLiteral("123")), TaxpayerNumber::Kind::None);
        QCOMPARE(TaxpayerNumber::kindOf(QString()), TaxpayerNumber::Kind::None);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp rather than in a
// header.
QTEST_GUILESS_MAIN(TstTaxpayer)
#include "tst_taxpayer.moc"
