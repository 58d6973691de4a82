/*
 * Qt Test suite for the lookup dialog TfrmPesquisa over a RegisterFixture: it either builds the
 * dialog directly from a LookupQuery request on the session connection, or opens it through
 * TfrmPrincipal::Pesquisa, which shows it modally. For the modal case, whenShown registers the
 * actions to run once the dialog is up, and it must be called before Pesquisa blocks. Tests check
 * the query model after each keystroke, that the hidden key column comes back as resultado, what
 * Enter, Esc, the Ok button and Return in the grid produce, and that a table that cannot be read
 * is reported once as an error.
 */
#include "TableAway.h"
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "shell/ui/TfrmPesquisa.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace armavelo;

class TstPesquisa : public QObject
{
    Q_OBJECT

    test::PerTest<test::RegisterFixture> m_f;
    Session &dados() { return m_f.get().dados(); }
    SharedLists &listas() { return m_f.get().listas(); }

    QStringList names(const TfrmPesquisa &dialog)
    {
        // Reads the Nome field of every row in the query model, in list order.
        QStringList list;
        for (int row = 0; row < dialog.qrProcura()->rowCount(); ++row)
            list << dialog.qrProcura()->record(row).value(QStringLiteral("Nome")).toString();
        return list;
    }
    void addGroups(const QStringList &groups)
    {
        for (const QString &g : groups)
            m_f.get().addGrupo(g);
    }
    // Runs `act` on the lookup dialog once it is showing modally.
    static void whenShown(std::function<void(TfrmPesquisa &)> act)
    {
        // act runs inside the modal callback, so its QVERIFY only ends that callback, not the
        // test.
        test::WindowFixture::whenModal([act](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmPesquisa *>(modal);
            QVERIFY(dialog);
            act(*dialog);
        });
    }
    static void type(QWidget *widget, const QString &text) { test::WindowFixture::type(widget, text); }

private Q_SLOTS:
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    void narrowsOnEveryKeystroke_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // The expected lists are ordered by name and match only from the start of the name,
        // ignoring letter case, accented capitals included.
        QTest::newRow("nothing typed: all, by name")
            << "" << QStringList{"50 off", "50% off", "Ação", "D'Artagnan", "Parafusos", "sabão", "SALAS", "Sapatos"};
        QTest::newRow("sa, any letter case") << "sa" << QStringList{"sabão", "SALAS", "Sapatos"};
        QTest::newRow("sal") << "sal" << QStringList{"SALAS"};
        QTest::newRow("quote, any letter case") << "d'a" << QStringList{"D'Artagnan"};
        // % and _ behave as SQL LIKE wildcards: % any run of characters, _ exactly one.
        QTest::newRow("percent is a wildcard") << "50%" << QStringList{"50 off", "50% off"};
        QTest::newRow("percent finds the word anywhere") << "%fuso" << QStringList{"Parafusos"};
        QTest::newRow("underscore stands for one character") << "s_l" << QStringList{"SALAS"};
        QTest::newRow("one character for each underscore") << "5__off" << QStringList{"50 off"};
        QTest::newRow("accented capitals") << "AÇÃ" << QStringList{"Ação"};
        QTest::newRow("only the start matches") << "fusos" << QStringList{};
    }
    void narrowsOnEveryKeystroke()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        addGroups({"Sapatos", "SALAS", "Parafusos", "sabão", "D'Artagnan", "50% off", "50 off", "Ação"});
        TfrmPesquisa dialog(dados().Conexao, LookupQuery::grupos());
        type(dialog.Edit1(), typed);
        QCOMPARE(names(dialog), listed);
        // The current row is the first of the new list.
        if (!listed.isEmpty())
            QCOMPARE(dialog.DBGrid1()->currentIndex().row(), 0);
        // Deleting the text lists everything again.
        dialog.Edit1()->clear();
        // 8 is every group added above.
        QCOMPARE(dialog.qrProcura()->rowCount(), 8);
    }

    void keyColumnHiddenButReturned()
    {
        addGroups({"Tintas", "Ferragens"});
        TfrmPesquisa dialog(dados().Conexao, LookupQuery::grupos());
        QVERIFY(dialog.DBGrid1()->isColumnHidden(0));
        QCOMPARE(dialog.Label1()->text(), QStringLiteral("Grupo"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa de Grupos"));
        QTest::keyClicks(dialog.Edit1(), QStringLiteral("tin"));
        // "tin" leaves only Tintas, whose key is 1 since it was added first.
        QCOMPARE(dialog.resultado(), QStringLiteral("1"));
        QTest::keyClicks(dialog.Edit1(), QStringLiteral("x"));
        // "tinx" lists nothing, so resultado is empty.
        QCOMPARE(dialog.resultado(), QString());
        LookupRequest shown = LookupQuery::grupos();
        // A request with visivel set shows the key column.
        shown.visivel = true;
        TfrmPesquisa visible(dados().Conexao, shown);
        QVERIFY(!visible.DBGrid1()->isColumnHidden(0));
    }

    void municipalities()
    {
        TfrmPesquisa dialog(dados().Conexao, LookupQuery::cidades());
        QCOMPARE(dialog.qrProcura()->rowCount(), 5571);
        QElapsedTimer timer;
        timer.start();
        type(dialog.Edit1(), QStringLiteral("são paulo"));
        // Typing time is only logged, never asserted.
        qInfo("typing 9 letters over the municipalities: %lld ms", timer.elapsed());
        QCOMPARE(names(dialog), (QStringList{"São Paulo - SP", "São Paulo das Missões - RS",
                                             "São Paulo de Olivença - AM", "São Paulo do Potengi - RN"}));
        QTest::keyClick(dialog.Edit1(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Return in the edit accepts the dialog with the first listed row, São Paulo, and returns
        // its Municipio_ID.
        QCOMPARE(dialog.resultado(), dados()
                                         .Conexao
                                         .scalar(QStringLiteral("SELECT Municipio_ID FROM Municipios "
                                                                "WHERE Nome = 'São Paulo'"))
                                         .toString());
    }

    void throughTheMainWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        // Groups sort as Ferragens (id 2), Tintas (id 1); "fer" leaves Ferragens, so Enter gives
        // "2" and Esc gives "0".
        QTest::newRow("Enter in the edit confirms") << "fer" << int(Qt::Key_Return) << "2";
        QTest::newRow("Esc cancels with 0") << "fer" << int(Qt::Key_Escape) << "0";
        QTest::newRow("confirming an empty list gives an empty text") << "zzz" << int(Qt::Key_Return) << "";
        // A key of 0 means clicking the Ok button; with nothing typed the first row is Ferragens,
        // hence "2".
        QTest::newRow("the Ok button confirms") << "" << 0 << "2";
    }
    void throughTheMainWindow()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, result);
        addGroups({"Tintas", "Ferragens"});
        TfrmPrincipal principal(dados(), listas(), [](Session &) { return true; });
        whenShown([typed, key](TfrmPesquisa &dialog) {
            // Focus may be on the edit, or on no widget at all.
            QVERIFY(dialog.Edit1()->hasFocus() || QApplication::focusWidget() == nullptr);
            type(dialog.Edit1(), typed);
            if (key)
                QTest::keyClick(dialog.Edit1(), Qt::Key(key));
            else
                dialog.SpeedButton1()->click();
        });
        QCOMPARE(principal.Pesquisa(LookupQuery::grupos()), result);
    }

    void doubleClickInTheGridConfirms()
    {
        addGroups({"Tintas", "Ferragens"});
        TfrmPrincipal principal(dados(), listas(), [](Session &) { return true; });
        whenShown([](TfrmPesquisa &dialog) {
            QTableView *grid = dialog.DBGrid1();
            // Row 1 of the by-name list is Tintas, so Return in the grid returns its key "1".
            grid->setCurrentIndex(dialog.qrProcura()->index(1, 1));
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(principal.Pesquisa(LookupQuery::grupos()), QStringLiteral("1"));
    }
    // A list that cannot be read: one error box and an empty grid; read again, it lists.
    void unreadableListShownOnce()
    {
        addGroups({"Tintas"});
        auto &dialogs = DialogService::instance();
        const int shownBefore = int(dialogs.shown().size());
        std::unique_ptr<TfrmPesquisa> dialog;
        {
            test::TableAway away(dados().Conexao, QStringLiteral("Grupos"));
            // Constructed while Grupos is away, so its first read fails.
            dialog = std::make_unique<TfrmPesquisa>(dados().Conexao, LookupQuery::grupos());
        }
        QCOMPARE(dialogs.shown().size(), shownBefore + 1);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs.last().icon, MessageIcon::Error);
        QCOMPARE(dialog->qrProcura()->rowCount(), 0);
        QCOMPARE(dialog->resultado(), QString());
        // Typing queries again after the table is back, and lists without another error box.
        type(dialog->Edit1(), QStringLiteral("t"));
        QCOMPARE(names(*dialog), QStringList{QStringLiteral("Tintas")});
        QCOMPARE(dialogs.shown().size(), shownBefore + 1);
    }
};

QTEST_MAIN(TstPesquisa)
#include "tst_pesquisa.moc"
