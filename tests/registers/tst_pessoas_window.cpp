/*
 * Drives the people register window through its widgets with Qt Test and checks the rows left in
 * the Pessoas table and the dialogs raised. Each test gets a fresh WindowFixture from PerTest.
 * init starts it and cleanup stops it. Tests use the fixture to seed rows, open the window and
 * read columns back. Dialogs go through the DialogService singleton. Tests queue an answer before
 * the click that asks, then read shown() or last(). Modal search windows are scripted by handing
 * whenModal a callback before the click that opens them. The callback itself types, picks and
 * closes.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "registers/RegisterDataset.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPessoas.h"
#include "shell/ui/TfrmPesquisa.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

using namespace armavelo;
using test::WindowFixture;

// Slots run in Qt Test order: initTestCase once, then init, the test and cleanup around each test,
// with *_data slots feeding their test one row at a time.
class TstPessoasWindow : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    WindowFixture &f() { return m_f.get(); }
    DialogService &dialogs() { return DialogService::instance(); }

    // Every test opens the window through this, so all of them look at the same entry point of the
    // register.
    TfrmPessoas *open() { return f().open<TfrmPessoas>("ClienteseFornecedores1", "TfrmPessoas"); }
    QVariant stored(const QString &column, int id)
    {
        // The column name is quoted with SqlDialect::quoteIdentifier because names such as
        // "CNPJ/CPF" hold a slash and cannot stand bare in SQL. The id is bound as :I.
        return f().value(
            QStringLiteral("SELECT %1 FROM Pessoas WHERE Pessoa_ID = :I").arg(SqlDialect::quoteIdentifier(column)),
            {{"I", id}});
    }

private Q_SLOTS:
    // The Brazilian default locale is set once for the whole run, before any window exists, so the
    // window's text handling matches the Portuguese messages the tests expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init()
    {
        QVERIFY(m_f.start());
        // The mail command points at a program that does not exist, so emailButton can only end in
        // its error dialog and no mail program is ever started.
        f().dados().config().setValue(QStringLiteral("Email"), QStringLiteral("Comando"),
                                      QStringLiteral("/nonexistent/mailer"));
    }
    void cleanup() { m_f.stop(); }

    // With ids 0, 1 and 7 seeded, the new code is 7 + 1 = 8, one past the highest id and not the
    // first gap (2).
    void newPersonTypedAndSaved()
    {
        for (int id : {0, 1, 7})
            f().addPessoa(id, QStringLiteral("P%1").arg(id));
        auto *w = open();
        QCOMPARE(WindowFixture::field(w, "txtCodigo")->text(), QStringLiteral("1")); // first row, row 0 never shown
        WindowFixture::click(w, "btNovo");
        QCOMPARE(WindowFixture::field(w, "txtCodigo")->text(), QStringLiteral("8"));
        QCOMPARE(WindowFixture::field(w, "txtDataCadastro")->text(),
                 QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(WindowFixture::field(w, "txtNome")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtNome"), QStringLiteral("José da Silva"));
        // Enter moves focus to the next field, here from the name to the client checkbox, so these
        // checks pin the focus chain.
        WindowFixture::enter(WindowFixture::field(w, "txtNome"));
        auto *cliente = WindowFixture::child<QCheckBox>(w, "chkCliente");
        QVERIFY(cliente->hasFocus());
        QTest::mouseClick(cliente, Qt::LeftButton);
        WindowFixture::type(WindowFixture::field(w, "txtCNPJCPF"), QStringLiteral("111.444.777-35"));
        WindowFixture::enter(WindowFixture::field(w, "txtCNPJCPF"));
        QVERIFY(WindowFixture::field(w, "txtIERG")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtCEP"), QStringLiteral("30100000"));
        WindowFixture::type(WindowFixture::field(w, "txtFone1"), QStringLiteral("3133331234"));
        WindowFixture::type(WindowFixture::field(w, "txtDataNascto"), QStringLiteral("05031990"));
        WindowFixture::type(WindowFixture::field(w, "txtEmail"), QStringLiteral("jose@exemplo.com.br"));
        // Enter on the last field, e-mail, ends the entry. After it the dataset is back in Browse
        // and the row is written without any click on btGrava.
        WindowFixture::enter(WindowFixture::field(w, "txtEmail"));
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(w->dataset().state(), DatasetState::Browse);
        QCOMPARE(stored(QStringLiteral("Nome"), 8).toString(), QStringLiteral("José da Silva"));
        QCOMPARE(stored(QStringLiteral("Cliente"), 8).toInt(), 1);
        // The CPF is kept as bare digits in the table but shown masked, while CEP and phone are
        // stored already punctuated.
        QCOMPARE(stored(QStringLiteral("CNPJ/CPF"), 8).toString(), QStringLiteral("11144477735"));
        QCOMPARE(stored(QStringLiteral("CEP"), 8).toString(), QStringLiteral("30100-000"));
        QCOMPARE(stored(QStringLiteral("Fone1"), 8).toString(), QStringLiteral("(31) 3333-1234"));
        // The date typed as 05031990 is read day-month-year and lands as 1990-03-05.
        QCOMPARE(stored(QStringLiteral("DataNascto"), 8).toString(), QStringLiteral("1990-03-05"));
        QCOMPARE(stored(QStringLiteral("DataCadastro"), 8).toDate(), QDate::currentDate());
        // No city chosen: municipality 5583.
        QCOMPARE(stored(QStringLiteral("Municipio_ID"), 8).toInt(), 5583);
        // The saved number shows with its mask.
        QCOMPARE(WindowFixture::field(w, "txtCNPJCPF")->text(), QStringLiteral("111.444.777-35"));
    }

    // Each row types a number and saves while the number field still has the focus, so the check
    // must also run on btGrava and not only on leaving the field. A valid row expects an empty
    // last() text.
    void taxpayerNumberOnGravarWhileItsFieldHasTheFocus_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        QTest::newRow("valid CPF") << "111.444.777-35"
                                   << "" << true;
        QTest::newRow("wrong CPF") << "111.444.777-36"
                                   << "Este CPF está incorreto!" << false;
        QTest::newRow("valid CNPJ") << "11.222.333/0001-81"
                                    << "" << true;
        QTest::newRow("wrong CNPJ") << "11.222.333/0001-82"
                                    << "Este CNPJ está incorreto!" << false;
        // Twelve digits fits neither 11 (CPF) nor 14 (CNPJ), so the message names neither check.
        QTest::newRow("12 digits") << "123456789012"
                                   << "O número digitado não é CNPJ nem CPF!" << false;
        QTest::newRow("empty") << ""
                               << "" << true;
        // Letters are accepted in the first twelve positions of a CNPJ. The wrong row swaps the
        // check digits 35 to 53.
        QTest::newRow("alphanumeric CNPJ") << "12.ABC.345/01DE-35"
                                           << "" << true;
        QTest::newRow("wrong alphanumeric CNPJ") << "12.ABC.345/01DE-53"
                                                 << "Este CNPJ está incorreto!" << false;
    }
    void taxpayerNumberOnGravarWhileItsFieldHasTheFocus()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtNome"), QStringLiteral("Ana"));
        WindowFixture::type(WindowFixture::field(w, "txtCNPJCPF"), typed);
        QVERIFY(WindowFixture::field(w, "txtCNPJCPF")->hasFocus());
        // Refused rows leave nothing in the table and the dataset still editing, so the person can
        // be mended and saved.
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().text, message);
        if (!message.isEmpty()) {
            QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
            QCOMPARE(dialogs().last().icon, MessageIcon::Error);
        }
        QCOMPARE(f().count(QStringLiteral("Pessoas")), saved ? 1 : 0);
        QCOMPARE(w->dataset().isEditing(), !saved);
        if (!saved) {
            // Mended, the number saves.
            WindowFixture::retype(WindowFixture::field(w, "txtCNPJCPF"), QString());
            WindowFixture::click(w, "btGrava");
            QCOMPARE(f().count(QStringLiteral("Pessoas")), 1);
        }
    }

    // A supplier with an alphanumeric CNPJ keeps it whole, in upper case, and shows it with the
    // CNPJ's punctuation; the search finds it typed either way.
    void alphanumericCnpjStoredAsTyped()
    {
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtNome"), QStringLiteral("Fornecedor Novo"));
        WindowFixture::type(WindowFixture::field(w, "txtCNPJCPF"), QStringLiteral("12.abc.345/01de-35"));
        WindowFixture::enter(WindowFixture::field(w, "txtCNPJCPF"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        // The table starts empty here, so MAX picks the row just saved without knowing which code
        // the window chose.
        const int id = f().value(QStringLiteral("SELECT MAX(Pessoa_ID) FROM Pessoas")).toInt();
        // Typed in lower case with punctuation, it is stored as upper-case characters only.
        QCOMPARE(stored(QStringLiteral("CNPJ/CPF"), id).toString(), QStringLiteral("12ABC34501DE35"));
        QCOMPARE(WindowFixture::field(w, "txtCNPJCPF")->text(), QStringLiteral("12.ABC.345/01DE-35"));
        QStringList found;
        QString shown;
        // The callback is registered before the click on btPesquisa that opens the search. It must
        // close the search itself.
        WindowFixture::whenModal([&](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqPessoas *>(modal);
            QVERIFY(search);
            // A partial, lower-case prefix of the number still finds the person.
            WindowFixture::type(WindowFixture::child<QLineEdit>(search, "txtCNPJCPF"), QStringLiteral("12.abc"));
            WindowFixture::click(search, "btPesquisa");
            // This test reads the name from column 1 and the masked number from column 7 of the
            // result model.
            for (int r = 0; r < search->resultado()->rowCount(); ++r)
                found << search->resultado()->data(search->resultado()->index(r, 1)).toString();
            shown = search->resultado()->data(search->resultado()->index(0, 7)).toString();
            search->close();
        });
        WindowFixture::click(w, "btPesquisa");
        QCOMPARE(found, QStringList{"Fornecedor Novo"});
        QCOMPARE(shown, QStringLiteral("12.ABC.345/01DE-35"));
    }

    void phones_data()
    {
        // An empty fax is allowed. Eight digits has no area code and is refused.
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("message");
        QTest::newRow("mobile and landline") << ""
                                             << "";
        QTest::newRow("fax without area code")
            << "33331234"
            << "O campo FAX deve ter 10 ou 11 dígitos com o DDD: (00) 0000-0000 ou (00) 00000-0000.";
    }
    // Every phone field takes a mobile (11 digits) and a landline (10) and shows each in its shape;
    // a number of any other length is refused naming its field.
    void phones()
    {
        QFETCH(QString, fax);
        QFETCH(QString, message);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtNome"), QStringLiteral("Ana"));
        WindowFixture::type(WindowFixture::field(w, "txtFone1"), QStringLiteral("19998765432"));
        WindowFixture::type(WindowFixture::field(w, "txtFone2"), QStringLiteral("3133331234"));
        // The mask is applied while typing, before any save: 11 digits take the mobile shape (19)
        // 99876-5432.
        QCOMPARE(WindowFixture::field(w, "txtFone1")->text(), QStringLiteral("(19) 99876-5432"));
        WindowFixture::type(WindowFixture::field(w, "txtFax"), fax);
        WindowFixture::click(w, "btGrava");
        if (!message.isEmpty()) {
            QCOMPARE(dialogs().shownTexts(), QStringList{message});
            QCOMPARE(f().count(QStringLiteral("Pessoas")), 0);
            // After the refusal, focus returns to the offending field and nothing is written.
            // Typing a valid number with its punctuation then saves.
            QVERIFY(WindowFixture::field(w, "txtFax")->hasFocus());
            WindowFixture::retype(WindowFixture::field(w, "txtFax"), QStringLiteral("(11) 93333-1234"));
            WindowFixture::click(w, "btGrava");
        }
        QCOMPARE(f().count(QStringLiteral("Pessoas")), 1);
        // With an empty table the saved person gets code 1, which the stored() reads rely on.
        QCOMPARE(stored(QStringLiteral("Fone1"), 1).toString(), QStringLiteral("(19) 99876-5432"));
        QCOMPARE(stored(QStringLiteral("Fone2"), 1).toString(), QStringLiteral("(31) 3333-1234"));
        // An empty fax stores nothing, which compares equal to an empty QString.
        QCOMPARE(stored(QStringLiteral("Fax"), 1).toString(),
                 message.isEmpty() ? QString() : QStringLiteral("(11) 93333-1234"));
        QCOMPARE(WindowFixture::field(w, "txtFone1")->text(), QStringLiteral("(19) 99876-5432"));
        QCOMPARE(WindowFixture::field(w, "txtFone2")->text(), QStringLiteral("(31) 3333-1234"));
    }

    void leavingTheNumberChecksIt()
    {
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtCNPJCPF"), QStringLiteral("111.444.777-36"));
        // Leaving the field with Enter runs the same CPF check as saving. The field keeps the
        // focus and campoValido() reports the failure.
        WindowFixture::enter(WindowFixture::field(w, "txtCNPJCPF"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Este CPF está incorreto!"));
        QVERIFY(WindowFixture::field(w, "txtCNPJCPF")->hasFocus());
        QVERIFY(!w->campoValido());
    }

    void repeatedNumber_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("persons");
        // The answer is stored as int because the data column is int. No leaves only Ana, Yes adds
        // the second person.
        QTest::newRow("no keeps the row unsaved") << int(No) << 1;
        QTest::newRow("yes saves") << int(Yes) << 2;
    }
    void repeatedNumber()
    {
        QFETCH(int, answer);
        QFETCH(int, persons);
        // Ana already holds the digits that the masked number typed below reduces to.
        f().addPessoa(1, QStringLiteral("Ana"), {{"CNPJ/CPF", "11144477735"}});
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtNome"), QStringLiteral("Outra Ana"));
        WindowFixture::type(WindowFixture::field(w, "txtCNPJCPF"), QStringLiteral("111.444.777-35"));
        // The answer must be queued before the click, since the question is asked during the save.
        dialogs().queueAnswer(answer);
        WindowFixture::click(w, "btGrava");
        // The duplicate question is the first dialog of this test, so first() is taken rather than
        // last().
        const ShownDialog question = dialogs().shown().first();
        QCOMPARE(question.text, QStringLiteral("Já existe alguém com o CPF/CNPJ digitado. Deseja continuar?"));
        QCOMPARE(question.buttons, Yes | No);
        QCOMPARE(f().count(QStringLiteral("Pessoas")), persons);
        if (answer == No)
            QVERIFY(WindowFixture::field(w, "txtCNPJCPF")->hasFocus());
    }

    // When editing an existing row, passing through its own code and number must not count them as
    // repeats of itself, so no dialog is raised at all.
    void editingDoesNotAskAboutItsOwnNumberOrCode()
    {
        f().addPessoa(1, QStringLiteral("Ana"), {{"CNPJ/CPF", "11144477735"}});
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        QVERIFY(WindowFixture::field(w, "txtNome")->hasFocus());
        WindowFixture::enter(WindowFixture::field(w, "txtCodigo"));
        WindowFixture::enter(WindowFixture::field(w, "txtCNPJCPF"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shown().size(), 0);
        QVERIFY(!w->dataset().isEditing());
    }

    void repeatedCodeIsEmptied()
    {
        f().addPessoa(4, QStringLiteral("Ana"));
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        // Code 4 is taken by Ana. On leaving the field the code is emptied and focus stays, so a
        // new one can be typed.
        WindowFixture::retype(WindowFixture::field(w, "txtCodigo"), QStringLiteral("4"));
        WindowFixture::enter(WindowFixture::field(w, "txtCodigo"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Já existe um Cliente ou Fornecedor com este código"));
        QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(WindowFixture::field(w, "txtCodigo")->text(), QString());
        QVERIFY(WindowFixture::field(w, "txtCodigo")->hasFocus());
    }

    void cityByF2Lookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("city");
        QTest::newRow("chosen") << "Belo Horizonte" << int(Qt::Key_Return) << "Belo Horizonte - MG";
        // Escape cancels the lookup and "zzz" matches no city. In both cases the city of
        // Municipio_ID 1, Acrelândia - AC, stays.
        QTest::newRow("cancelled changes nothing") << "Belo Horizonte" << int(Qt::Key_Escape) << "Acrelândia - AC";
        QTest::newRow("empty list changes nothing") << "zzz" << int(Qt::Key_Return) << "Acrelândia - AC";
    }
    void cityByF2Lookup()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, city);
        f().addPessoa(1, QStringLiteral("Ana"), {{"Municipio_ID", 1}});
        auto *w = open();
        auto *cidade = WindowFixture::child<QComboBox>(w, "lcbCidade");
        QCOMPARE(cidade->currentText(), QStringLiteral("Acrelândia - AC"));
        WindowFixture::click(w, "btAltera");
        // typed and key are captured by value because the callback runs later, during the F2 key
        // press.
        WindowFixture::whenModal([typed, key](QWidget *modal) {
            auto *lookup = qobject_cast<TfrmPesquisa *>(modal);
            QVERIFY(lookup);
            QCOMPARE(lookup->windowTitle(), QStringLiteral("Pesquisa de Cidades"));
            QCOMPARE(lookup->size(), QSize(430, 253));
            WindowFixture::type(lookup->Edit1(), typed);
            QTest::keyClick(lookup->Edit1(), Qt::Key(key));
        });
        cidade->setFocus();
        // F2 on the city combo opens the modal "Pesquisa de Cidades" lookup. Whatever it selects
        // becomes the combo's current city.
        QTest::keyClick(cidade, Qt::Key_F2);
        QCOMPARE(cidade->currentText(), city);
        WindowFixture::click(w, "btGrava");
        // Only one person exists, so this join returns the city actually saved for it.
        QCOMPARE(f().value(QStringLiteral("SELECT M.Nome || ' - ' || U.Sigla FROM Pessoas P JOIN Municipios M ON "
                                          "M.Municipio_ID = P.Municipio_ID JOIN UFs U ON U.UF_ID = M.UF_ID"))
                     .toString(),
                 city);
    }

    void cityListDropsDownOnArrivalAndF2WorksFromIt()
    {
        f().addPessoa(1, QStringLiteral("Ana"));
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        auto *cidade = WindowFixture::child<QComboBox>(w, "lcbCidade");
        // Arriving at the city combo with Enter from the district field drops its list down.
        WindowFixture::enter(WindowFixture::field(w, "txtBairro"));
        QVERIFY(cidade->hasFocus());
        // The popup is shown through queued events, so they are processed before its visibility is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(cidade->view()->isVisible());
        WindowFixture::whenModal([](QWidget *modal) {
            auto *lookup = qobject_cast<TfrmPesquisa *>(modal);
            QVERIFY(lookup);
            WindowFixture::type(lookup->Edit1(), QStringLiteral("Xambi"));
            QTest::keyClick(lookup->Edit1(), Qt::Key_Return);
        });
        // F2 pressed inside the open list view also opens the lookup, and choosing a city closes
        // the list.
        QTest::keyClick(cidade->view(), Qt::Key_F2);
        QCOMPARE(cidade->currentText(), QStringLiteral("Xambioá - TO"));
        QVERIFY(!cidade->view()->isVisible());
        // The Left arrow goes back to the district.
        f().principal().activateWindow();
        // The main window must be active again after the modal before setFocus and key clicks
        // reach the combo.
        QVERIFY(QTest::qWaitForWindowActive(&f().principal()));
        cidade->setFocus();
        QTest::keyClick(cidade, Qt::Key_Left);
        QVERIFY(WindowFixture::field(w, "txtBairro")->hasFocus());
    }

    void emailButton()
    {
        // Person 1 has no e-mail, so the button does nothing. Person 2 has one, so the button
        // tries the mail command set in init and fails.
        f().addPessoa(1, QStringLiteral("Sem e-mail"));
        f().addPessoa(2, QStringLiteral("Com e-mail"), {{"email", "ana@exemplo.com"}});
        auto *w = open();
        auto *button = WindowFixture::child<QPushButton>(w, "btemail");
        button->click();
        QCOMPARE(dialogs().shown().size(), 0);
        WindowFixture::click(w, "btProximo");
        // The configured mail program is started with the address; here it cannot be.
        button->click();
        QCOMPARE(dialogs().last().text, QStringLiteral("Erro enquanto tentava enviar o e-mail"));
    }

    void searchWindow()
    {
        // Row 0 is never shown by the window, but the search lists it like any other.
        f().addPessoa(0, QStringLiteral("Reservado"));
        f().addPessoa(1, QStringLiteral("Caio"), {{"Fax", "(11) 3333-1234"}, {"CNPJ/CPF", "2"}, {"Cliente", true}});
        f().addPessoa(2, QStringLiteral("Ana"), {{"Fone1", "(31) 2222-1111"}, {"CNPJ/CPF", "9"}});
        f().addPessoa(3, QStringLiteral("Bia"), {{"CNPJ/CPF", "1"}, {"Municipio_ID", 1}});
        auto *w = open();
        QStringList all, byNumber, byPhone;
        QString city;
        WindowFixture::whenModal([&](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqPessoas *>(modal);
            QVERIFY(search);
            auto names = [search] {
                QStringList n;
                for (int row = 0; row < search->resultado()->rowCount(); ++row)
                    n << search->resultado()->value(row, QStringLiteral("Nome")).toString();
                return n;
            };
            all = names();
            // Rows come sorted by name, so row 1 is Bia, the only person with a city. Column 11
            // shows it as "name - state".
            city = search->resultado()->data(search->resultado()->index(1, 11)).toString();
            // Clicking header section 7 sorts by number as text: Reservado has none and comes
            // first, then "1" Bia, "2" Caio, "9" Ana.
            search->grade()->horizontalHeader()->sectionClicked(7);
            byNumber = names();
            // "3333" matches only Caio's fax, not Ana's Fone1, so the phone filter also searches
            // the fax column.
            WindowFixture::type(WindowFixture::child<QLineEdit>(search, "txtFone"), QStringLiteral("3333"));
            WindowFixture::click(search, "btPesquisa");
            byPhone = names();
            // Enter on the grid picks the current row, Caio, and closes the search, moving the
            // window to that person.
            QTest::keyClick(search->grade(), Qt::Key_Return);
        });
        WindowFixture::click(w, "btPesquisa");
        QCOMPARE(all, (QStringList{"Ana", "Bia", "Caio", "Reservado"}));
        QCOMPARE(city, QStringLiteral("Acrelândia - AC"));
        QCOMPARE(byNumber, (QStringList{"Reservado", "Bia", "Caio", "Ana"}));
        QCOMPARE(byPhone, QStringList{"Caio"});
        QCOMPARE(WindowFixture::field(w, "txtNome")->text(), QStringLiteral("Caio"));
    }

    void closingGuardAndDeletion()
    {
        f().addPessoa(1, QStringLiteral("Ana"));
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        // Closing is refused while the record is being edited. btCancela leaves edit mode so the
        // deletion can be tried.
        QVERIFY(!WindowFixture::closeFrame(w));
        QCOMPARE(dialogs().last().text, QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
        WindowFixture::click(w, "btCancela");
        // A company, a product and a movement are seeded around person 1, and with them the
        // confirmed deletion must fail and leave the row in place.
        f().addEmpresa(1, QStringLiteral("Loja"));
        const qint64 produto = f().addProduto(QStringLiteral("1"), QStringLiteral("Parafuso"));
        f().addMovimento(1, 1, QStringLiteral("S"), produto, 1, 1);
        dialogs().queueAnswer(Yes);
        WindowFixture::click(w, "btExclui");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Exclusão de Clientes e Fornecedores"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Não foi possível fazer a exclusão deste cliente/fornecedor! "
                                                       "Verifique se não existem movimentações relacionadas a ele."));
        QCOMPARE(f().count(QStringLiteral("Pessoas")), 1);
    }
};

// QTEST_MAIN builds a full application because the tests use widgets. The .moc include is needed
// since the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstPessoasWindow)
#include "tst_pessoas_window.moc"
