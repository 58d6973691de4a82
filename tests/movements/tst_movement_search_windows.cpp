/*
 * Drives the movement windows and their search dialogs through the real widgets. SearchFixture
 * installs MovementMenu so open() can find the menu entries; init writes two parties, three
 * products and four movements dated from today, then refreshes the shared lists. A test opens
 * TfrmMovimentacao or TfrmPedidos, registers a handler with onModal for the dialog it expects,
 * then clicks btPesquisa: the handler checks the dialog while it is up, the dialog is rejected if
 * still shown, and the test then checks the caller. The handler must be registered before the
 * click that opens the dialog.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/ui/LookupCombo.h"
#include "movements/MovementService.h"
#include "movements/ui/MovementMenu.h"
#include "movements/ui/TfrmMovimentacao.h"
#include "movements/ui/TfrmPedidos.h"
#include "movements/ui/TfrmPesqMovimentacao.h"
#include "movements/ui/TfrmPesqPedidos.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPesqProd.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace armavelo;
using test::WindowFixture;

namespace {

class SearchFixture : public WindowFixture
{
public:
    SearchFixture() { MovementMenu::install(principal()); }
};

// Taken once; init dates the movements from it and the tests compare the default period with it,
// so both use the same day.
const QDate kHoje = QDate::currentDate();

} // namespace

class TstMovementSearchWindows : public QObject
{
    Q_OBJECT

    test::PerTest<SearchFixture> m_f;
    SearchFixture &f() { return m_f.get(); }

    // Ids returned by addProduto in init; the comments give each product's reference.
    qint64 m_parafuso = 0; // "10"
    qint64 m_porca = 0;    // "XY-20"
    qint64 m_arruela = 0;  // "xy-20", before "Porca" in the product list

    // Runs `act` on the search window once it shows; the window is closed afterwards whatever
    // `act` did, so that a failed check cannot leave the test waiting on it.
    template <typename Window> static void onModal(std::function<void(Window *)> act)
    {
        WindowFixture::whenModal([act](QWidget *modal) {
            // act may close the window itself, by a choice or btFechar; the guard tells whether it
            // is still there and shown.
            QPointer<QWidget> guard(modal);
            // A failed QCOMPARE or QVERIFY inside act returns from act only, so the closing step
            // below still runs.
            if (auto *window = qobject_cast<Window *>(modal))
                act(window);
            else
                QFAIL("another modal window showed");
            if (guard && guard->isVisible())
                static_cast<QDialog *>(guard.data())->reject();
        });
    }
    static LookupCombo *combo(QWidget *w, const char *name) { return WindowFixture::child<LookupCombo>(w, name); }
    // "movement/product" of every row the search lists.
    static QStringList rows(SearchWindow *search)
    {
        // A header search fills no Referencia, so its rows read "2/", "3/" and so on.
        QStringList listed;
        for (int row = 0; row < search->resultado()->rowCount(); ++row)
            listed << search->resultado()->value(row, QStringLiteral("Movimentacao_ID")).toString() + QLatin1Char('/') +
                          search->resultado()->value(row, QStringLiteral("Referencia")).toString();
        return listed;
    }
    static QStringList search(SearchWindow *window)
    {
        // Nothing is listed until btPesquisa is clicked in the dialog.
        WindowFixture::click(window, "btPesquisa");
        return rows(window);
    }
    // -1 when the row is not listed.
    static int rowOf(SearchWindow *search, const QString &listed) { return int(rows(search).indexOf(listed)); }
    int movimento(const QDate &data, const QTime &hora, const QString &tipo, int pessoa, const QString &documento,
                  const QList<MovementLine> &lines)
    {
        return MovementService(f().db()).cria(
            MovementHeader{0, 1, data, hora, tipo, pessoa, documento, QStringLiteral(" admin")}, lines);
    }
    TfrmMovimentacao *openMovimentacao() { return f().open<TfrmMovimentacao>("Entrada1", "TfrmMovimentacao"); }
    TfrmPedidos *openPedidos() { return f().open<TfrmPedidos>("mnuSaidas", "TfrmPedidos"); }
    static std::pair<int, int> shown(const TfrmMovimentacao *w)
    {
        const auto *row = w->movimentacao().current();
        // {0, 0} when the window has no current row.
        return row ? std::pair{row->header.id, row->line.produtoId} : std::pair{0, 0};
    }

private Q_SLOTS:
    // Brazilian Portuguese becomes the default locale before any window is made.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init()
    {
        QVERIFY(m_f.start());
        f().addEmpresa(1, QStringLiteral("Loja Um"));
        f().listas().abreCabecalho();
        f().addPessoa(1, QStringLiteral("Ana"), {{"Cliente", true}, {"Fornecedor", false}});
        f().addPessoa(2, QStringLiteral("Ferragens Sul"), {{"Cliente", false}, {"Fornecedor", true}});
        m_parafuso = f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        m_porca = f().addProduto(QStringLiteral("XY-20"), QStringLiteral("Porca"));
        m_arruela = f().addProduto(QStringLiteral("xy-20"), QStringLiteral("Arruela"));
        // 1: before the last 30 days; 2: in them; 3: today; 4: a quote today.
        movimento(kHoje.addDays(-40), QTime(9, 0), "E", 2, "NF 1",
                  {{int(m_parafuso), 10, 2.0, {}}, {int(m_porca), 5, 1.0, {}}});
        // Each call gets the next number, 1 to 4 in the order written; the expected rows and
        // shown() use those numbers.
        movimento(kHoje.addDays(-10), QTime(9, 0), "S", 1, "d'Avila", {{int(m_parafuso), 3, {}, {}}});
        movimento(kHoje, QTime(8, 0), "S", 1, "R-3", {{int(m_porca), 1, {}, {}}});
        movimento(kHoje, QTime(10, 0), "O", 1, QString(), {{int(m_parafuso), 1, {}, {}}});
        f().listas().atualizaListas();
    }
    void cleanup() { m_f.stop(); }

    void periodTodayAndClear()
    {
        auto *w = openMovimentacao();
        QVERIFY(w);
        bool ran = false;
        // Registered before the click at the end of the test, which is what shows the dialog.
        onModal<TfrmPesqMovimentacao>([&](TfrmPesqMovimentacao *s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Pesquisa de Movimentação"));
            QCOMPARE(WindowFixture::child<QRadioButton>(s, "rbSaida")->text(), QStringLiteral("Saída"));
            // The default period runs from 30 days back to today.
            QCOMPARE(s->de(), kHoje.addDays(-30));
            QCOMPARE(s->ate(), kHoje);
            QVERIFY(s->tipo().isEmpty());
            QCOMPARE(s->resultado()->rowCount(), 0); // nothing searched before "Procurar"
            // The last 30 days and today, the quote left out.
            QCOMPARE(search(s), (QStringList{"2/10", "3/XY-20"}));
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            QVERIFY(!s->de().isValid());
            QCOMPARE(WindowFixture::child<QDateEdit>(s, "txtDataIni")->text().trimmed(), QString());
            // Start cleared: movement 1, 40 days back, is listed too; the quote 4 never is.
            QCOMPARE(search(s), (QStringList{"1/10", "1/XY-20", "2/10", "3/XY-20"}));
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btHojeIni"), Qt::LeftButton);
            QCOMPARE(s->de(), kHoje);
            // Today as the start leaves only movement 3.
            QCOMPARE(search(s), QStringList{"3/XY-20"});
            // Both ends cleared: the whole ledger.
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparFim"), Qt::LeftButton);
            QCOMPARE(search(s), (QStringList{"1/10", "1/XY-20", "2/10", "3/XY-20"}));
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btHojeFim"), Qt::LeftButton);
            QCOMPARE(s->ate(), kHoje);
            // Only an end: up to 10 days ago.
            WindowFixture::child<QDateEdit>(s, "txtDataFim")->setDate(kHoje.addDays(-10));
            // Start still cleared and end 10 days back: movements 1 and 2.
            QCOMPARE(search(s), (QStringList{"1/10", "1/XY-20", "2/10"}));
            WindowFixture::child<QRadioButton>(s, "rbEntrada")->click();
            // rbEntrada keeps the period and leaves only the entry, movement 1.
            QCOMPARE(search(s), (QStringList{"1/10", "1/XY-20"}));
            ran = true;
        });
        WindowFixture::click(w, "btPesquisa");
        // The handler ran, so the dialog did open.
        QVERIFY(ran);
    }

    void choosingALineShowsItInTheWindow()
    {
        auto *w = openMovimentacao();
        // The window opens showing movement 3's Porca line.
        QCOMPARE(shown(w), (std::pair{3, int(m_porca)}));
        onModal<TfrmPesqMovimentacao>([&](TfrmPesqMovimentacao *s) {
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            search(s);
            const int row = rowOf(s, QStringLiteral("1/XY-20"));
            QVERIFY(row >= 0);
            s->grade()->setCurrentIndex(s->resultado()->index(row, 0));
            // Return on the selected row chooses it.
            QTest::keyClick(s->grade(), Qt::Key_Return);
        });
        WindowFixture::click(w, "btPesquisa");
        // The caller moves to movement 1's Porca line, fills its fields from it and stays out of
        // editing.
        QCOMPARE(shown(w), (std::pair{1, int(m_porca)}));
        QCOMPARE(WindowFixture::field(w, "txtCodBarra")->text(), QStringLiteral("XY-20"));
        QCOMPARE(WindowFixture::field(w, "txtDocumento")->text(), QStringLiteral("NF 1"));
        QVERIFY(!w->editando());
    }

    void choosingAHeaderShowsItInTheWindow()
    {
        auto *w = openPedidos();
        QVERIFY(w);
        QCOMPARE(w->movimento(), 4); // the quote, last of all
        onModal<TfrmPesqPedidos>([&](TfrmPesqPedidos *s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Pesquisa de Pedidos"));
            QCOMPARE(s->de(), kHoje.addDays(-30));
            QCOMPARE(s->ate(), kHoje);
            // The header search starts with every type.
            QVERIFY(WindowFixture::child<QRadioButton>(s, "rbTodos")->isChecked());
            // Headers of every type, quotes included.
            QCOMPARE(search(s), (QStringList{"2/", "3/", "4/"}));
            WindowFixture::child<QRadioButton>(s, "rbOrcamento")->click();
            QCOMPARE(search(s), QStringList{"4/"});
            WindowFixture::child<QRadioButton>(s, "rbTodos")->click();
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            WindowFixture::type(WindowFixture::field(s, "txtDocumento"), QStringLiteral("d'Avila"));
            // With the start cleared, movement 2 is the only one with document d'Avila.
            QCOMPARE(search(s), QStringList{"2/"});
            // A double click on the row chooses it.
            const QRect cell = s->grade()->visualRect(s->resultado()->index(0, 0));
            // The first click selects the row, and the double click then chooses it.
            QTest::mouseClick(s->grade()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(s->grade()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        });
        WindowFixture::click(w, "btPesquisa");
        // The double click chose row 0, movement 2, and the caller moved to it.
        QCOMPARE(w->movimento(), 2);
        // Movement 2 is an exit, so the caller shows the exit type.
        QVERIFY(WindowFixture::child<QRadioButton>(w, "rbSaida")->isChecked());
        QCOMPARE(WindowFixture::field(w, "txtDocumento")->text(), QStringLiteral("d'Avila"));
    }

    // Closing without a choice leaves the caller where it was, also when an earlier search or the
    // party's search left a key behind.
    void closingWithoutAChoice_data()
    {
        QTest::addColumn<bool>("pedidos");
        QTest::addColumn<QString>("how");
        // Six rows: both callers, each closed by btFechar, Escape or close().
        for (const bool pedidos : {false, true}) {
            for (const char *how : {"Fechar", "Esc", "close box"})
                QTest::addRow("%s, %s", pedidos ? "headers" : "lines", how) << pedidos << QString::fromLatin1(how);
        }
    }
    void closingWithoutAChoice()
    {
        QFETCH(bool, pedidos);
        QFETCH(QString, how);
        QWidget *w = pedidos ? static_cast<QWidget *>(openPedidos()) : static_cast<QWidget *>(openMovimentacao());
        QVERIFY(w);
        // What the caller shows: the movement number for TfrmPedidos, the current header and
        // product for TfrmMovimentacao.
        const auto where = [&] {
            return pedidos ? std::pair{static_cast<TfrmPedidos *>(w)->movimento(), 0}
                           : shown(static_cast<TfrmMovimentacao *>(w));
        };
        const auto before = where();
        bool closed = false;
        // MovementSearchWindow matches either search dialog.
        onModal<MovementSearchWindow>([&](MovementSearchWindow *s) {
            // A party chosen through its own search is no choice of this one.
            auto *pessoa = combo(s, pedidos ? "lcbCliente" : "lcbPessoa");
            // Registered inside the outer handler, before F2 opens the party search; it chooses
            // the last party listed.
            onModal<TfrmPesqPessoas>([](TfrmPesqPessoas *p) {
                const int row = p->resultado()->rowCount() - 1;
                p->grade()->setCurrentIndex(p->resultado()->index(row, 0));
                QTest::keyClick(p->grade(), Qt::Key_Return);
            });
            pessoa->setFocus();
            // F2 in the combo opens the party search the inner handler waits for.
            QTest::keyClick(pessoa, Qt::Key_F2);
            // The party combo now holds a key from its own search.
            QVERIFY(pessoa->hasChoice());
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            search(s);
            // A row is selected, but not chosen.
            s->grade()->setCurrentIndex(s->resultado()->index(0, 0));
            if (how == QLatin1String("Fechar"))
                WindowFixture::click(s, "btFechar");
            else if (how == QLatin1String("Esc"))
                QTest::keyClick(s->grade(), Qt::Key_Escape);
            else
                s->close();
            // Checked inside the handler, before onModal would reject the dialog itself.
            closed = !s->isVisible();
        });
        WindowFixture::click(w, "btPesquisa");
        QVERIFY(closed);
        // Nothing the dialog held reached the caller.
        QCOMPARE(where(), before);
    }

    void partyLookupOfTheLineSearch()
    {
        auto *w = openMovimentacao();
        onModal<TfrmPesqMovimentacao>([&](TfrmPesqMovimentacao *s) {
            auto *pessoa = combo(s, "lcbPessoa");
            QVERIFY(!pessoa->hasChoice());
            // Both parties are offered, one client and one supplier.
            QCOMPARE(pessoa->count(), 2);
            // F2 opens the client and supplier search, searched once, its types left to the user.
            onModal<TfrmPesqPessoas>([&](TfrmPesqPessoas *p) {
                // Both show, since neither type is fixed; the second row is Ferragens Sul.
                QCOMPARE(p->resultado()->rowCount(), 2);
                QVERIFY(WindowFixture::child<QCheckBox>(p, "chkCliente")->isEnabled());
                p->grade()->setCurrentIndex(p->resultado()->index(1, 0));
                QTest::keyClick(p->grade(), Qt::Key_Return);
            });
            pessoa->setFocus();
            QTest::keyClick(pessoa, Qt::Key_F2);
            QCOMPARE(pessoa->currentText(), QStringLiteral("Ferragens Sul"));
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            // Ferragens Sul is party 2, only on movement 1.
            QCOMPARE(search(s), (QStringList{"1/10", "1/XY-20"}));
            // F2 again, closed without a choice: the party stays.
            onModal<TfrmPesqPessoas>([](TfrmPesqPessoas *p) { WindowFixture::click(p, "btFechar"); });
            QTest::keyClick(pessoa, Qt::Key_F2);
            QCOMPARE(pessoa->currentText(), QStringLiteral("Ferragens Sul"));
            QTest::keyClick(pessoa, Qt::Key_Delete);
            QVERIFY(!pessoa->hasChoice());
            // With no party and the start cleared, all four non-quote lines are back.
            QCOMPARE(search(s).size(), 4);
            WindowFixture::click(s, "btFechar");
        });
        WindowFixture::click(w, "btPesquisa");
    }

    void productLookupAndReference()
    {
        auto *w = openMovimentacao();
        onModal<TfrmPesqMovimentacao>([&](TfrmPesqMovimentacao *s) {
            QTest::mouseClick(WindowFixture::child<QToolButton>(s, "btLimparIni"), Qt::LeftButton);
            auto *produto = combo(s, "lcbProduto");
            QLineEdit *referencia = WindowFixture::field(s, "txtRefProd");
            onModal<TfrmPesqProd>([](TfrmPesqProd *p) {
                // Return in the grid chooses the product found by the reference 10.
                WindowFixture::type(p->txtReferencia(), QStringLiteral("10"));
                QTest::keyClick(p->grade(), Qt::Key_Return);
            });
            produto->setFocus();
            QTest::keyClick(produto, Qt::Key_F2);
            QCOMPARE(produto->currentText(), QStringLiteral("Parafuso"));
            QCOMPARE(referencia->text(), QStringLiteral("10"));
            // The quote 4 also has Parafuso but is never listed.
            QCOMPARE(search(s), (QStringList{"1/10", "2/10"}));
            // Delete clears product and reference.
            QTest::keyClick(produto, Qt::Key_Delete);
            QVERIFY(!produto->hasChoice());
            QVERIFY(referencia->text().isEmpty());
            // Without a product all four non-quote lines show again.
            QCOMPARE(search(s).size(), 4);

            // A typed reference chooses the first product (in the list's order) whose reference
            // it is, letter case ignored; the text stays as typed.
            WindowFixture::type(referencia, QStringLiteral("10"));
            QCOMPARE(produto->currentText(), QStringLiteral("Parafuso"));
            WindowFixture::retype(referencia, QStringLiteral("xY-20"));
            // Arruela, not Porca, as it comes first in the product list.
            QCOMPARE(produto->currentText(), QStringLiteral("Arruela"));
            QCOMPARE(referencia->text(), QStringLiteral("xY-20"));
            // No movement here has an Arruela line.
            QCOMPARE(search(s), QStringList{});
            // A reference that matches nothing leaves the product as it was.
            WindowFixture::type(referencia, QStringLiteral("9"));
            QCOMPARE(produto->currentText(), QStringLiteral("Arruela"));
            // Choosing in the list copies the product's reference.
            produto->setKey(m_porca);
            QCOMPARE(referencia->text(), QStringLiteral("XY-20"));
            // Porca is on movements 1 and 3.
            QCOMPARE(search(s), (QStringList{"1/XY-20", "3/XY-20"}));
            // An emptied reference removes the product filter.
            referencia->setFocus();
            referencia->selectAll();
            QTest::keyClick(referencia, Qt::Key_Backspace);
            QVERIFY(!produto->hasChoice());
            QCOMPARE(search(s).size(), 4);
            WindowFixture::click(s, "btFechar");
        });
        WindowFixture::click(w, "btPesquisa");
    }

    void partyLookupOfTheHeaderSearch_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("fornecedor");
        // Only an entry search looks for suppliers; every other type, and all types together,
        // looks for clients.
        QTest::newRow("entries: suppliers") << "rbEntrada" << true;
        QTest::newRow("exits: clients") << "rbSaida" << false;
        QTest::newRow("quotes: clients") << "rbOrcamento" << false;
        QTest::newRow("every type: clients") << "rbTodos" << false;
    }
    void partyLookupOfTheHeaderSearch()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, fornecedor);
        auto *w = openPedidos();
        onModal<TfrmPesqPedidos>([&](TfrmPesqPedidos *s) {
            // The type is chosen first, since the party search opens for that type.
            WindowFixture::child<QRadioButton>(s, tipo.toLatin1())->click();
            auto *cliente = combo(s, "lcbCliente");
            int listed = -1;
            onModal<TfrmPesqPessoas>([&](TfrmPesqPessoas *p) {
                auto *chkCliente = WindowFixture::child<QCheckBox>(p, "chkCliente");
                // The party search opens preset to the type the header search asked for.
                QCOMPARE(WindowFixture::child<QCheckBox>(p, "chkFornecedor")->isChecked(), fornecedor);
                QCOMPARE(chkCliente->isChecked(), !fornecedor);
                QVERIFY(!chkCliente->isEnabled());
                // Counted before Return; each party is only client or only supplier, so one row
                // shows.
                listed = p->resultado()->rowCount();
                QTest::keyClick(p->grade(), Qt::Key_Return);
            });
            cliente->setFocus();
            QTest::keyClick(cliente, Qt::Key_F2);
            // Read after F2 returns, once the party search has closed.
            QCOMPARE(listed, 1);
            // The one party listed is the one chosen.
            QCOMPARE(cliente->currentText(), fornecedor ? QStringLiteral("Ferragens Sul") : QStringLiteral("Ana"));
            QTest::keyClick(cliente, Qt::Key_Delete);
            QVERIFY(!cliente->hasChoice());
            WindowFixture::click(s, "btFechar");
        });
        WindowFixture::click(w, "btPesquisa");
    }

    // The header search names the party after the type of the movement shown when it opens.
    void partyCaptionFollowsTheCaller()
    {
        auto *w = openPedidos();
        QStringList captions;
        // Each call registers a handler that only reads the party label, then opens the dialog;
        // onModal closes it.
        const auto caption = [&] {
            onModal<TfrmPesqPedidos>(
                [&](TfrmPesqPedidos *s) { captions << WindowFixture::child<QLabel>(s, "lblCliente")->text(); });
            WindowFixture::click(w, "btPesquisa");
        };
        caption();                             // a quote, and no search opened yet
        WindowFixture::click(w, "btPrimeiro"); // the entry
        caption();
        WindowFixture::click(w, "btUltimo"); // a quote keeps what the last search was opened for
        caption();
        WindowFixture::click(w, "btAnterior"); // an exit
        caption();
        QCOMPARE(captions, (QStringList{"Cliente ( F2 - Pesquisa )", "Fornecedor ( F2 - Pesquisa )",
                                        "Fornecedor ( F2 - Pesquisa )", "Cliente ( F2 - Pesquisa )"}));
    }
};

// Unlike the GUI-less tests, this one needs a QApplication for its windows.
QTEST_MAIN(TstMovementSearchWindows)
#include "tst_movement_search_windows.moc"
