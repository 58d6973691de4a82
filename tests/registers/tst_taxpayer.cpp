#include "registers/TaxpayerNumber.h"

#include <QTest>

using namespace armavelo;

using Result = TaxpayerNumber::Result;
Q_DECLARE_METATYPE(TaxpayerNumber::Result)

class TstTaxpayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pessoa_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("CPF with punctuation") << "111.444.777-35"
                                              << "11144477735" << Result::Accepted << "";
        QTest::newRow("CPF digits only") << "11144477735"
                                         << "11144477735" << Result::Accepted << "";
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
        QTest::newRow("empty") << ""
                               << "" << Result::Accepted << "";
        QTest::newRow("only punctuation") << "...-"
                                          << "" << Result::Accepted << "";
        QTest::newRow("eleven zeros") << "000.000.000-00"
                                      << "00000000000" << Result::Accepted << "";
        QTest::newRow("eleven ones") << "11111111111"
                                     << "11111111111" << Result::Accepted << "";
        QTest::newRow("fourteen zeros") << "00000000000000"
                                        << "00000000000000" << Result::Accepted << "";
        QTest::newRow("letters are dropped") << "CPF 111.444.777-35"
                                             << "11144477735" << Result::Accepted << "";
    }
    void pessoa()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(Result, result);
        QFETCH(QString, message);
        const auto check = TaxpayerNumber::pessoa(typed);
        QCOMPARE(check.digits, stored);
        QCOMPARE(check.result, result);
        QCOMPARE(check.message(), message);
    }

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
    }
    void empresa()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(Result, result);
        const auto check = TaxpayerNumber::empresa(typed);
        QCOMPARE(check.digits, stored);
        QCOMPARE(check.result, result);
    }

    void kindByLength()
    {
        QCOMPARE(TaxpayerNumber::kindOf(QStringLiteral("11144477735")), TaxpayerNumber::Kind::Cpf);
        QCOMPARE(TaxpayerNumber::kindOf(QStringLiteral("11222333000181")), TaxpayerNumber::Kind::Cnpj);
        QCOMPARE(TaxpayerNumber::kindOf(QStringLiteral("123")), TaxpayerNumber::Kind::None);
        QCOMPARE(TaxpayerNumber::kindOf(QString()), TaxpayerNumber::Kind::None);
    }
};

QTEST_GUILESS_MAIN(TstTaxpayer)
#include "tst_taxpayer.moc"
