/*
 * Tests the static PhoneNumber helpers: stored() turns typed text into the table shape, valid()
 * judges that result, and message() builds the error text that names a field.
 */
#include "registers/PhoneNumber.h"

#include <QTest>

using namespace armavelo;

class TstPhoneNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ten or eleven digits are reshaped whatever blanks, brackets or hyphens were typed. Empty
    // text, or only the mask's characters, gives an empty valid value. Any other digit count comes
    // back as typed with outer blanks trimmed, and it is invalid.
    void stored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::newRow("mobile, digits only") << "19998765432"
                                             << "(19) 99876-5432" << true;
        QTest::newRow("mobile with punctuation") << "(19) 99876-5432"
                                                 << "(19) 99876-5432" << true;
        QTest::newRow("landline, digits only") << "3133331234"
                                               << "(31) 3333-1234" << true;
        QTest::newRow("landline in the old shape") << "(31) 3333-1234"
                                                   << "(31) 3333-1234" << true;
        QTest::newRow("blanks and hyphens anywhere") << " 19 9 9876 5432 "
                                                     << "(19) 99876-5432" << true;
        QTest::newRow("nothing typed") << ""
                                       << "" << true;
        QTest::newRow("only the brackets") << "(  )     -    "
                                           << "" << true;
        QTest::newRow("9 digits, no area code") << "998765432"
                                                << "998765432" << false;
        QTest::newRow("12 digits") << "019998765432"
                                   << "019998765432" << false;
        QTest::newRow("a mobile cut by the old mask") << "(19) 9987-65  "
                                                      << "(19) 9987-65" << false;
    }
    void stored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        QCOMPARE(PhoneNumber::stored(typed), stored);
        // valid() is fed the output of stored(), not the raw text, as the window does before
        // saving.
        QCOMPARE(PhoneNumber::valid(PhoneNumber::stored(typed)), valid);
    }

    void messageNamesTheField()
    {
        QCOMPARE(PhoneNumber::message(QStringLiteral("Telefone 2")),
                 QStringLiteral("O campo Telefone 2 deve ter 10 ou 11 dígitos com o DDD: (00) 0000-0000 ou "
                                "(00) 00000-0000."));
    }
};

// No widgets are involved, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TstPhoneNumber)
#include "tst_phone_number.moc"
