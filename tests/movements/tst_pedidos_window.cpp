/*
 * Drives the TfrmPedidos window through the main window's menu and toolbar against a fixture
 * database, and checks what it stores, lists and asks. Helpers seed companies, parties, products
 * and sectors (cadastros). They store movements directly through MovementService (movimento,
 * estoqueInicial), read lines and balances back with SQL (linhas, saldo), and mimic the operator's
 * clicks and keys (digitaItem, duploClique, escolheTipo). DialogService sits between the window
 * and its messages: a test queues answers before the action that asks, and cleanup fails any test
 * that leaves a question unanswered or an answer unused. Tests seed, store movements and only then
 * call open, because the window opens on the latest stored header.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/ui/LookupCombo.h"
#include "movements/MovementService.h"
#include "movements/ui/MovementMenu.h"
#include "movements/ui/TfrmPedidos.h"
#include "registers/ui/TfrmPesqPessoas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace armavelo;
using test::WindowFixture;

namespace {

// The register fixture's main window with the movement window attached to its menu.
class PedidosFixture : public WindowFixture
{
public:
    // Installed in the constructor so the mnuSaidas action used by open() exists before any test
    // runs.
    PedidosFixture() { MovementMenu::install(principal()); }
};

// Yesterday's date, taken once at start-up; movements stored through the helper carry it, while
// headers saved in the window take today's date, so the two can be told apart.
const QDate kOntem = QDate::currentDate().addDays(-1);

} // namespace

class TstPedidosWindow : public QObject
{
    Q_OBJECT

    test::PerTest<PedidosFixture> m_f;
    // The fixture is started in init and stopped in cleanup; f() returns the current test's
    // instance.
    PedidosFixture &f() { return m_f.get(); }
    DialogService &dialogs() { return DialogService::instance(); }

    qint64 m_parafuso = 0; // "10", sale price 2.50
    qint64 m_porca = 0;    // "20", sale price 1.20
    qint64 m_arruela = 0;  // "AB1", sale price 0.80

    // Triggers the menu action, then fetches the window from the main window's form registry by
    // class name; qobject_cast yields null if that form is not a TfrmPedidos. Triggering again
    // returns the window already open.
    TfrmPedidos *open()
    {
        f().principal().action(QStringLiteral("mnuSaidas"))->trigger();
        return qobject_cast<TfrmPedidos *>(f().principal().forms().form(QStringLiteral("TfrmPedidos")));
    }
    // Companies, parties, products and sectors every test uses; two companies on request.
    void cadastros(int empresas = 1)
    {
        // Company ids run from 1 to empresas; with more than one, the window shows the company
        // lookup and asks for a choice.
        for (int id = 1; id <= empresas; ++id)
            f().addEmpresa(id, QStringLiteral("Loja %1").arg(id));
        f().listas().abreCabecalho();
        // Ana is flagged only as client and Distribuidora only as supplier, so each party search
        // lists exactly one name.
        f().addPessoa(1, QStringLiteral("Ana"), {{"Cliente", true}});
        f().addPessoa(2, QStringLiteral("Distribuidora"), {{"Fornecedor", true}});
        // The product ids returned here are kept for saldo and for movements stored directly.
        m_parafuso =
            f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"Unidade", "UN"}, {"PrecoVenda", 2.5}});
        m_porca =
            f().addProduto(QStringLiteral("20"), QStringLiteral("Porca"), {{"Unidade", "PC"}, {"PrecoVenda", 1.2}});
        // Arruela has no unit and never gets stock; its reference holds letters for the
        // letter-case check.
        m_arruela = f().addProduto(QStringLiteral("AB1"), QStringLiteral("Arruela"), {{"PrecoVenda", 0.8}});
        f().addSetor(1, QStringLiteral("Balcão"));
        f().addSetor(2, QStringLiteral("Oficina"));
    }
    // A movement saved as another window would, yesterday at `hora`.
    int movimento(const QString &tipo, const QList<MovementLine> &lines, const QTime &hora = QTime(9, 0),
                  const QVariant &pessoa = 1)
    {
        // The party defaults to 1 (Ana); estoqueInicial passes 2, the supplier.
        MovementHeader h{0, 1, kOntem, hora, tipo, pessoa, QStringLiteral("R-1"), QStringLiteral(" admin às x")};
        return MovementService(f().db()).cria(h, lines);
    }
    // Stock to draw on: 10 of "10" at 2.00 and 5 of "20" at 1.00.
    void estoqueInicial()
    {
        // An entry at 08:00, before the 09:00 default, so any movement stored afterwards with the
        // default hour is the latest one and the window opens on it.
        movimento(QStringLiteral("E"), {{int(m_parafuso), 10, 2.0, {}}, {int(m_porca), 5, 1.0, {}}}, QTime(8, 0), 2);
    }
    double saldo(qint64 produto)
    {
        // Reads the product's stored Quantidade, which the lines change: entries and returns add,
        // exits subtract, quotes leave it.
        return f()
            .value(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}})
            .toDouble();
    }
    // The movement's lines as "reference quantity price sector;...".
    QString linhas(int movimento)
    {
        QStringList lines;
        // A line without a sector reads as 0, and lines come out by product id, so the text is
        // stable whatever order they were stored in, as in "10 4 3 2;20 2 1.5 0".
        QSqlQuery q = f().db().exec(
            QStringLiteral(
                "SELECT P.Referencia, I.Quantidade, I.Preco, COALESCE(I.Setor_ID, 0) FROM ItensMovimentacoes "
                "I JOIN Produtos P ON P.Produto_ID = I.Produto_ID WHERE I.Movimentacao_ID = :M "
                "ORDER BY I.Produto_ID"),
            {{"M", movimento}});
        // Plain %1 placeholders print the doubles with a point and without trailing zeros, as in
        // "2.5" and "3", as the expected strings show.
        while (q.next())
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(q.value(0).toString())
                         .arg(q.value(1).toDouble())
                         .arg(q.value(2).toDouble())
                         .arg(q.value(3).toInt());
        return lines.join(QLatin1Char(';'));
    }
    // The list's rows, cells joined by "|".
    static QStringList listados(TfrmPedidos *w)
    {
        // Reads every cell's text; the expected rows show seven columns: reference, description,
        // quantity, unit, price, sector and total.
        auto *list = WindowFixture::child<QTableWidget>(w, "lvItems");
        QStringList rows;
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << list->item(row, column)->text();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static LookupCombo *lookup(TfrmPedidos *w, const char *name) { return WindowFixture::child<LookupCombo>(w, name); }
    static QWidget *focused() { return QApplication::focusWidget(); }
    // Empty when no widget has the focus.
    static QString focusName() { return focused() ? focused()->objectName() : QString(); }
    static void escolheTipo(TfrmPedidos *w, const char *option)
    {
        // A real mouse click, so the radio button reacts through the same signals as an operator's
        // click.
        QTest::mouseClick(WindowFixture::child<QRadioButton>(w, option), Qt::LeftButton);
    }
    // Types a line as the operator does: reference and Enter, quantity and Enter, then the price
    // (left as suggested when empty), the sector, and Enter in the sector to store it.
    static void digitaItem(TfrmPedidos *w, const QString &referencia, const QString &quantidade,
                           const QString &preco = QString(), int setor = 0)
    {
        WindowFixture::retype(WindowFixture::field(w, "txtCodBarra"), referencia);
        WindowFixture::enter(WindowFixture::field(w, "txtCodBarra"));
        WindowFixture::retype(WindowFixture::field(w, "txtQtde"), quantidade);
        WindowFixture::enter(WindowFixture::field(w, "txtQtde"));
        // An empty preco leaves the suggested price in the field.
        if (!preco.isEmpty())
            WindowFixture::retype(WindowFixture::field(w, "txtPreco"), preco);
        WindowFixture::enter(WindowFixture::field(w, "txtPreco"));
        // The sector lookup is disabled for quotes, where Enter in the price already stores the
        // line, so the sector step is skipped.
        if (lookup(w, "lcbSetor")->isEnabled()) {
            if (setor > 0)
                lookup(w, "lcbSetor")->setKey(setor);
            WindowFixture::enter(lookup(w, "lcbSetor"));
        }
    }
    static void duploClique(TfrmPedidos *w, int row)
    {
        auto *list = WindowFixture::child<QTableWidget>(w, "lvItems");
        // Column 1 holds the description; the row is clicked once and then double-clicked at the
        // centre of that cell.
        const QRect cell = list->visualItemRect(list->item(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

private Q_SLOTS:
    // Brazilian Portuguese becomes the default locale, so numbers show as "2,50" and "1.000,00"
    // and dates as dd/MM/yyyy, as every expected text assumes.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init() { QVERIFY(m_f.start()); }
    void cleanup()
    {
        // Every dialog shown must have received an answer, and every queued answer must have been
        // used.
        QCOMPARE(dialogs().unanswered(), 0);
        QCOMPARE(dialogs().pendingAnswers(), 0);
        m_f.stop();
    }

    void opensOnceAndBrowsesHeaders()
    {
        cadastros();
        // The toolbar button opens the window too; open() then returns the same instance, and only
        // one child form is open.
        WindowFixture::click(&f().principal(), "ToolButton7");
        TfrmPedidos *w = qobject_cast<TfrmPedidos *>(f().principal().forms().form(QStringLiteral("TfrmPedidos")));
        QVERIFY(w);
        QCOMPARE(open(), w);
        QCOMPARE(f().principal().forms().openChildren().size(), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Movimentação de Produtos"));
        QCOMPARE(WindowFixture::child<QToolButton>(w, "btImprimir")->defaultAction()->text(),
                 QStringLiteral("&Imprimir"));
        // One company: the movement takes it without asking.
        QVERIFY(!lookup(w, "lcbEmpresa")->isVisibleTo(w));
        QVERIFY(!WindowFixture::child<QLabel>(w, "lbEmpresa")->isVisibleTo(w));
        // Nothing stored yet.
        for (const char *button : {"btAltera", "btExclui", "btPesquisa", "btImprimir", "btGrava", "btCancela",
                                   "btPrimeiro", "btAnterior", "btUltimo", "btProximo"})
            QVERIFY2(!WindowFixture::enabled(w, button), button);
        // With nothing stored, only new and close are enabled; the header panel plPrinc stays
        // disabled while the line panel plItems is enabled.
        QVERIFY(WindowFixture::enabled(w, "btNovo") && WindowFixture::enabled(w, "btFechar"));
        QVERIFY(!WindowFixture::child<QWidget>(w, "plPrinc")->isEnabled());
        QVERIFY(WindowFixture::child<QWidget>(w, "plItems")->isEnabled());
        // Closing lets the next open() build a window that shows the headers stored below.
        WindowFixture::closeFrame(w);

        // Three headers at the same moment come in number order; the window opens on the last.
        for (const char *tipo : {"E", "S", "D"})
            movimento(QString::fromLatin1(tipo), {});
        w = open();
        // Header 3 is the return, with Ana and document R-1; at the last header, next and last are
        // disabled.
        QCOMPARE(w->movimento(), 3);
        QVERIFY(WindowFixture::child<QRadioButton>(w, "rbDevolucao")->isChecked());
        QCOMPARE(lookup(w, "lcbCliente")->currentText(), QStringLiteral("Ana"));
        QCOMPARE(WindowFixture::field(w, "txtDocumento")->text(), QStringLiteral("R-1"));
        QVERIFY(!WindowFixture::enabled(w, "btProximo") && !WindowFixture::enabled(w, "btUltimo"));
        WindowFixture::click(w, "btAnterior");
        QCOMPARE(w->movimento(), 2);
        QVERIFY(WindowFixture::enabled(w, "btProximo") && WindowFixture::enabled(w, "btAnterior"));
        WindowFixture::click(w, "btPrimeiro");
        QCOMPARE(w->movimento(), 1);
        QVERIFY(!WindowFixture::enabled(w, "btPrimeiro") && !WindowFixture::enabled(w, "btAnterior"));
        // Header 1 is an entry: the party label reads Fornecedor and the document label Nota
        // Fiscal, against Cliente and Requisição for an exit.
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), QStringLiteral("Fornecedor"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label10")->text(), QStringLiteral("Nota Fiscal"));

        // "Procurar" opens the order search; closed without a choice, the header shown stays.
        QString opened;
        // whenModal sets the handler for the next modal window; it records the class and closes it
        // without a choice.
        WindowFixture::whenModal([&](QWidget *modal) {
            opened = modal->metaObject()->className();
            WindowFixture::click(modal, "btFechar");
        });
        WindowFixture::click(w, "btPesquisa");
        QCOMPARE(opened, QStringLiteral("armavelo::TfrmPesqPedidos"));
        QCOMPARE(w->movimento(), 1);
        // The focus comes back with the main window's activation (which the offscreen platform
        // leaves to the program).
        f().principal().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f().principal()));
        // DialogService records the print preview as a "window" whose caption starts with
        // Visualização.
        WindowFixture::click(w, "btImprimir");
        QCOMPARE(dialogs().last().kind, QStringLiteral("window"));
        QVERIFY(dialogs().last().caption.startsWith(QStringLiteral("Visualização")));

        // Editing a header locks everything but saving and cancelling.
        WindowFixture::click(w, "btAltera");
        QVERIFY(w->alterando());
        for (const char *button : {"btNovo", "btAltera", "btExclui", "btPesquisa", "btImprimir", "btPrimeiro",
                                   "btAnterior", "btUltimo", "btProximo", "btFechar"})
            QVERIFY2(!WindowFixture::enabled(w, button), button);
        QVERIFY(WindowFixture::enabled(w, "btGrava") && WindowFixture::enabled(w, "btCancela"));
        QVERIFY(WindowFixture::child<QWidget>(w, "plPrinc")->isEnabled());
        QVERIFY(!WindowFixture::child<QWidget>(w, "plItems")->isEnabled());
        // Editing starts with the focus on the date.
        QVERIFY(WindowFixture::child<QWidget>(w, "txtData")->hasFocus());
    }

    void exitHeaderThenLinesStoredOneByOne()
    {
        cadastros();
        // The stock entry becomes movement 1, so the header saved below gets id 2.
        estoqueInicial();
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        QVERIFY(w->incluindo());
        QVERIFY(WindowFixture::child<QWidget>(w, "txtData")->hasFocus());
        // A new header starts as an entry with an empty line list, whatever header was shown
        // before.
        QVERIFY(WindowFixture::child<QRadioButton>(w, "rbEntrada")->isChecked());
        QCOMPARE(WindowFixture::child<QTableWidget>(w, "lvItems")->rowCount(), 0);
        escolheTipo(w, "rbSaida");
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), QStringLiteral("Cliente"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label10")->text(), QStringLiteral("Requisição"));
        lookup(w, "lcbCliente")->setKey(1);
        WindowFixture::type(WindowFixture::field(w, "txtDocumento"), QStringLiteral("R-7"));
        // With one company, Enter in the document saves the header.
        WindowFixture::enter(WindowFixture::field(w, "txtDocumento"));
        // An empty shownTexts means the save raised no message.
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QVERIFY(!w->incluindo());
        QCOMPARE(w->movimento(), 2);
        const auto header = MovementService(f().db()).cabecalho(2);
        QVERIFY(header);
        QCOMPARE(header->tipo, QStringLiteral("S"));
        QCOMPARE(header->pessoaId.toInt(), 1);
        QCOMPARE(header->empresaId.toInt(), 1);
        QCOMPARE(header->documento, QStringLiteral("R-7"));
        // A header saved in the window takes today's date and a user text beginning with " admin
        // às ".
        QCOMPARE(header->data, QDate::currentDate());
        QVERIFY2(header->usuario.startsWith(QStringLiteral(" admin às ")), qPrintable(header->usuario));
        // Once the header is saved, the focus goes to the reference field for the lines.
        QCOMPARE(focusName(), QStringLiteral("txtCodBarra"));

        // A barcode reader types the reference and Enter: on to the quantity, sale price suggested.
        WindowFixture::type(WindowFixture::field(w, "txtCodBarra"), QStringLiteral("10"));
        WindowFixture::enter(WindowFixture::field(w, "txtCodBarra"));
        QCOMPARE(focusName(), QStringLiteral("txtQtde"));
        QCOMPARE(lookup(w, "lcbProduto")->currentText(), QStringLiteral("Parafuso"));
        QCOMPARE(WindowFixture::field(w, "txtUnd")->text(), QStringLiteral("UN"));
        QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("2,50"));
        WindowFixture::type(WindowFixture::field(w, "txtQtde"), QStringLiteral("3"));
        WindowFixture::enter(WindowFixture::field(w, "txtQtde"));
        QCOMPARE(focusName(), QStringLiteral("txtPreco"));
        // Enter in the price keeps the suggested 2,50 and moves on to the sector.
        WindowFixture::enter(WindowFixture::field(w, "txtPreco"));
        QCOMPARE(focusName(), QStringLiteral("lcbSetor"));
        lookup(w, "lcbSetor")->setKey(1);
        // Enter in the sector stores the line at once: the stock of "10" drops from 10 to 7, and
        // the fields and lookups clear for the next line.
        WindowFixture::enter(lookup(w, "lcbSetor"));
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(linhas(2), QStringLiteral("10 3 2.5 1"));
        QCOMPARE(saldo(m_parafuso), 7.0);
        // The total is 3 × 2,50 = 7,50.
        QCOMPARE(listados(w), QStringList{QStringLiteral("10|Parafuso|3,00|UN|2,50|Balcão|7,50")});
        for (const char *name : {"txtCodBarra", "txtQtde", "txtUnd", "txtPreco"})
            QVERIFY2(WindowFixture::field(w, name)->text().isEmpty(), name);
        QVERIFY(!lookup(w, "lcbProduto")->hasChoice() && !lookup(w, "lcbSetor")->hasChoice());
        QCOMPARE(focusName(), QStringLiteral("txtCodBarra"));

        // Two Porca at a typed 1,5, with no sector: the stock of 5 drops to 3, the line totals
        // 3,00 and its sector cell is empty.
        digitaItem(w, QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("1,5"));
        QCOMPARE(saldo(m_porca), 3.0);
        QCOMPARE(listados(w), (QStringList{QStringLiteral("10|Parafuso|3,00|UN|2,50|Balcão|7,50"),
                                           QStringLiteral("20|Porca|2,00|PC|1,50||3,00")}));
        // The items total is 3 + 2 = 5,00; the money total is 7,50 + 3,00 = 10,50.
        QCOMPARE(WindowFixture::child<QLabel>(w, "TOTALItens")->text(), QStringLiteral("Total Itens : 5,00"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "TOTAL")->text(), QStringLiteral("Total : 10,50"));

        // The same product again replaces its line: quantity, price and the sector chosen.
        digitaItem(w, QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("3"), 2);
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(linhas(2), QStringLiteral("10 4 3 2;20 2 1.5 0"));
        // The balance is 10 − 4 = 6, not 7 − 4, because the replaced line's 3 return to the stock
        // first.
        QCOMPARE(saldo(m_parafuso), 6.0);
        QCOMPARE(listados(w).first(), QStringLiteral("10|Parafuso|4,00|UN|3,00|Oficina|12,00"));
        // The total is 4 × 3 = 12,00 plus 3,00 for Porca, 15,00.
        QCOMPARE(WindowFixture::child<QLabel>(w, "TOTAL")->text(), QStringLiteral("Total : 15,00"));
    }

    void referenceSelectsTheProductExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("enterGoesTo");
        // Only a whole reference typed in its stored letter case selects a product: "1", the start
        // of "10", and "ab1" select nothing, and Enter then goes to the product lookup instead of
        // the quantity.
        QTest::newRow("whole reference") << "10"
                                         << "Parafuso"
                                         << "txtQtde";
        QTest::newRow("part of a reference") << "1"
                                             << ""
                                             << "lcbProduto";
        QTest::newRow("other letter case") << "ab1"
                                           << ""
                                           << "lcbProduto";
        QTest::newRow("letters as stored") << "AB1"
                                           << "Arruela"
                                           << "txtQtde";
    }
    void referenceSelectsTheProductExactly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, product);
        QFETCH(QString, enterGoesTo);
        cadastros();
        // An empty exit, so the window opens on a stored header.
        movimento(QStringLiteral("S"), {});
        auto *w = open();
        WindowFixture::type(WindowFixture::field(w, "txtCodBarra"), typed);
        // Typing alone selects the product, before any Enter.
        QCOMPARE(lookup(w, "lcbProduto")->currentText(), product);
        WindowFixture::enter(WindowFixture::field(w, "txtCodBarra"));
        QCOMPARE(focusName(), enterGoesTo);
        // Emptying the reference clears the product.
        WindowFixture::retype(WindowFixture::field(w, "txtCodBarra"), QStringLiteral("20"));
        // Two backspaces empty the field that held "20".
        QTest::keyClick(WindowFixture::field(w, "txtCodBarra"), Qt::Key_Backspace);
        QTest::keyClick(WindowFixture::field(w, "txtCodBarra"), Qt::Key_Backspace);
        QVERIFY(!lookup(w, "lcbProduto")->hasChoice());
    }

    void lineChecks_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("balance");
        // The shortage question for 12 against a stock of 10; "\r" separates its two lines.
        const QString beyond = QStringLiteral("Você tem 10 itens em estoque e quer dar saída em 12!\r"
                                              "Deseja continuar mesmo assim?");
        // An empty or zero quantity and a missing product are refused with a message, and the
        // focus goes to the field at fault.
        QTest::newRow("no quantity") << "10"
                                     << "" << -1 << "Insira a quantidade."
                                     << "txtQtde"
                                     << "" << 10.0;
        QTest::newRow("zero quantity") << "10"
                                       << "0" << -1 << "Insira a quantidade."
                                       << "txtQtde"
                                       << "" << 10.0;
        QTest::newRow("no product") << ""
                                    << "3" << -1 << "Insira um produto."
                                    << "lcbProduto"
                                    << "" << 10.0;
        // No to the shortage question keeps the line unstored and the focus on the quantity; Yes
        // stores it, taking the stock to 10 − 12 = −2.
        QTest::newRow("beyond the stock, refused") << "10"
                                                   << "12" << int(No) << beyond << "txtQtde"
                                                   << "" << 10.0;
        QTest::newRow("beyond the stock, accepted") << "10"
                                                    << "12" << int(Yes) << beyond << "txtCodBarra"
                                                    << "10 12 2.5 0" << -2.0;
        // Drawing exactly the stock asks nothing and leaves 0; no message is shown, so the
        // expected last text is empty.
        QTest::newRow("exactly the stock") << "10"
                                           << "10" << -1 << ""
                                           << "txtCodBarra"
                                           << "10 10 2.5 0" << 0.0;
    }
    void lineChecks()
    {
        QFETCH(QString, referencia);
        QFETCH(QString, quantidade);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, stored);
        QFETCH(double, balance);
        cadastros();
        estoqueInicial();
        const int saida = movimento(QStringLiteral("S"), {});
        auto *w = open();
        // An answer of −1 means no question, so nothing is queued; an unused answer would fail
        // cleanup.
        if (answer >= 0)
            dialogs().queueAnswer(answer);
        WindowFixture::type(WindowFixture::field(w, "txtCodBarra"), referencia);
        WindowFixture::type(WindowFixture::field(w, "txtQtde"), quantidade);
        // Enter in the sector runs every check of the line even though Enter was never pressed in
        // the earlier fields.
        WindowFixture::enter(lookup(w, "lcbSetor"));
        QCOMPARE(dialogs().last().text, message);
        if (!message.isEmpty())
            QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(focusName(), focus);
        QCOMPARE(linhas(saida), stored);
        QCOMPARE(saldo(m_parafuso), balance);
        // A refused line keeps what was typed.
        if (stored.isEmpty())
            QCOMPARE(WindowFixture::field(w, "txtQtde")->text(), quantidade);
    }

    void doubleClickEditsTheLineInPlace_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("parafuso");
        QTest::addColumn<double>("porca");
        QTest::addColumn<QString>("message");
        // Storing the line again with 9 takes the stock to 10 − 9 = 1; Porca stays at 3.
        QTest::newRow("stored again, new quantity") << "same"
                                                    << "10 9 2.5 1;20 2 1.2 0" << 1.0 << 3.0 << "";
        // Arruela has no stock: the exit asks first.
        QTest::newRow("stored with a product the movement lacks")
            << "other"
            << "20 2 1.2 0;AB1 3 0.8 1" << 10.0 << 3.0
            << "Você tem 0 itens em estoque e quer dar saída em 3!\rDeseja continuar mesmo assim?";
        // Storing it as a product the movement already holds would replace that product's line.
        QTest::newRow("stored with a product the movement holds")
            << "held"
            << "10 3 2.5 1;20 2 1.2 0" << 7.0 << 3.0 << "Esta movimentação já possui um item deste produto.";
        // Closing the window, moving to another movement or pressing Esc leaves the stored lines
        // and balances untouched.
        QTest::newRow("window closed midway") << "close"
                                              << "10 3 2.5 1;20 2 1.2 0" << 7.0 << 3.0 << "";
        QTest::newRow("moved to another movement") << "move"
                                                   << "10 3 2.5 1;20 2 1.2 0" << 7.0 << 3.0 << "";
        QTest::newRow("abandoned with Esc") << "esc"
                                            << "10 3 2.5 1;20 2 1.2 0" << 7.0 << 3.0 << "";
    }
    void doubleClickEditsTheLineInPlace()
    {
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(double, parafuso);
        QFETCH(double, porca);
        QFETCH(QString, message);
        cadastros();
        estoqueInicial();
        // An earlier empty exit at 08:30 gives btAnterior somewhere to go in the "move" row; the
        // window opens on the 10:00 exit.
        movimento(QStringLiteral("S"), {}, QTime(8, 30));
        const int saida =
            movimento(QStringLiteral("S"), {{int(m_parafuso), 3, 2.5, 1}, {int(m_porca), 2, 1.2, {}}}, QTime(10, 0));
        // 10 − 3 = 7 once the exit is stored.
        QCOMPARE(saldo(m_parafuso), 7.0);
        auto *w = open();
        QCOMPARE(w->movimento(), saida);
        duploClique(w, 0);
        // itemEmEdicao holds the product id of the line being edited.
        QCOMPARE(w->itemEmEdicao(), std::optional<int>(int(m_parafuso)));
        QCOMPARE(WindowFixture::field(w, "txtCodBarra")->text(), QStringLiteral("10"));
        QCOMPARE(lookup(w, "lcbProduto")->currentText(), QStringLiteral("Parafuso"));
        QCOMPARE(WindowFixture::field(w, "txtQtde")->text(), QStringLiteral("3,00"));
        QCOMPARE(WindowFixture::field(w, "txtUnd")->text(), QStringLiteral("UN"));
        QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("2,50"));
        QCOMPARE(lookup(w, "lcbSetor")->currentText(), QStringLiteral("Balcão"));
        QCOMPARE(focusName(), QStringLiteral("txtCodBarra"));
        // The line stays stored and listed, and shows as the one being edited.
        QCOMPARE(linhas(saida), QStringLiteral("10 3 2.5 1;20 2 1.2 0"));
        QCOMPARE(saldo(m_parafuso), 7.0);
        auto *list = WindowFixture::child<QTableWidget>(w, "lvItems");
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(list->item(0, 0)->isSelected());

        if (action == QLatin1String("same")) {
            // Drawing 9 from a stock of 10 of which this line's 3 already count: no question.
            WindowFixture::retype(WindowFixture::field(w, "txtQtde"), QStringLiteral("9"));
            WindowFixture::enter(lookup(w, "lcbSetor"));
        } else if (action == QLatin1String("other")) {
            WindowFixture::retype(WindowFixture::field(w, "txtCodBarra"), QStringLiteral("AB1"));
            // A new reference suggests that product's sale price in place of the line's price.
            QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("0,80"));
            WindowFixture::retype(WindowFixture::field(w, "txtQtde"), QStringLiteral("3"));
            dialogs().queueAnswer(Yes);
            WindowFixture::enter(lookup(w, "lcbSetor"));
        } else if (action == QLatin1String("held")) {
            WindowFixture::retype(WindowFixture::field(w, "txtCodBarra"), QStringLiteral("20"));
            QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("1,20"));
            WindowFixture::retype(WindowFixture::field(w, "txtQtde"), QStringLiteral("3"));
            WindowFixture::enter(lookup(w, "lcbSetor"));
            // Refused: the edit stays open, and Esc abandons it.
            QCOMPARE(w->itemEmEdicao(), std::optional<int>(int(m_parafuso)));
            QTest::keyClick(WindowFixture::field(w, "txtQtde"), Qt::Key_Escape);
        } else if (action == QLatin1String("close")) {
            QVERIFY(WindowFixture::closeFrame(w));
            // Cleared so the closing checks skip the window once it is closed.
            w = nullptr;
        } else if (action == QLatin1String("move")) {
            WindowFixture::click(w, "btAnterior");
            // Moving to another header ends the edit and empties the line fields.
            QVERIFY(!w->itemEmEdicao());
            QCOMPARE(WindowFixture::field(w, "txtCodBarra")->text(), QString());
        } else {
            QTest::keyClick(WindowFixture::field(w, "txtQtde"), Qt::Key_Escape);
            QVERIFY(!w->itemEmEdicao());
            QVERIFY(!lookup(w, "lcbProduto")->hasChoice());
            QCOMPARE(WindowFixture::field(w, "txtQtde")->text(), QString());
            QVERIFY(list->selectedItems().isEmpty());
            QCOMPARE(focusName(), QStringLiteral("txtCodBarra"));
        }
        // Only the "other" and "held" rows show a message.
        QCOMPARE(dialogs().shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(linhas(saida), stored);
        QCOMPARE(saldo(m_parafuso), parafuso);
        QCOMPARE(saldo(m_porca), porca);
        // The list checks apply only while the window still shows the edited exit; after "move" it
        // shows the earlier one, and after "close" there is no window.
        if (w && w->movimento() == saida) {
            QVERIFY(!w->itemEmEdicao());
            // One row per stored line: the separators plus one.
            QCOMPARE(list->rowCount(), stored.count(QLatin1Char(';')) + 1);
        }
    }

    void deleteKeyRemovesOneLineAfterTheQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("balance");
        QTest::newRow("yes") << int(Yes) << "20 2 1.2 0" << 10.0;
        QTest::newRow("no") << int(No) << "10 3 2.5 0;20 2 1.2 0" << 7.0;
    }
    void deleteKeyRemovesOneLineAfterTheQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(double, balance);
        cadastros();
        estoqueInicial();
        // Both lines are stored without a sector; the first row lists product "10".
        const int saida = movimento(QStringLiteral("S"), {{int(m_parafuso), 3, 2.5, {}}, {int(m_porca), 2, 1.2, {}}});
        auto *w = open();
        auto *list = WindowFixture::child<QTableWidget>(w, "lvItems");
        // The list takes the focus with row 0 current, so Delete acts on the "10" line.
        list->setFocus();
        list->setCurrentCell(0, 0);
        dialogs().queueAnswer(answer);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(dialogs().last().caption, QStringLiteral("Exclusão de Item"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Deseja excluir este item?"));
        QCOMPARE(dialogs().last().icon, MessageIcon::Question);
        // Yes removes only that line and gives its 3 back (7 → 10); No keeps both lines.
        QCOMPARE(linhas(saida), stored);
        QCOMPARE(saldo(m_parafuso), balance);
        QCOMPARE(list->rowCount(), stored.count(QLatin1Char(';')) + 1);
        // The header stays even without lines.
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 2);
    }

    void thousandsAndDecimalsAlike_data()
    {
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("row");
        // With 2 places the price 2850 shows as 2.850,00 and the total 3 × 2850 as 8.550,00; with
        // 3 places 2.850,125 × 3 = 8.550,375, shown with two places as 8.550,38.
        QTest::newRow("2 places") << 2 << "10|Parafuso|3,00|UN|2.850,00||8.550,00";
        QTest::newRow("3 places") << 3 << "10|Parafuso|3,00|UN|2.850,125||8.550,38";
    }
    // Quantities, prices and totals of the list follow one rule: thousands grouped, the price with
    // the configured decimal places, money with two.
    void thousandsAndDecimalsAlike()
    {
        QFETCH(int, casas);
        QFETCH(QString, row);
        cadastros();
        // The decimal places are set before the window opens.
        f().db().exec(QStringLiteral("UPDATE Configuracoes SET CasasDecimais = :C"), {{"C", casas}});
        f().listas().abreCabecalho();
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        // A quote draws no stock, so even 1000 Porca asks nothing.
        escolheTipo(w, "rbOrcamento");
        lookup(w, "lcbCliente")->setKey(1);
        WindowFixture::click(w, "btGrava");
        digitaItem(w, QStringLiteral("10"), QStringLiteral("3"),
                   casas == 2 ? QStringLiteral("2850") : QStringLiteral("2850,125"));
        // 1000 × 0,5 = 500 added to 8.550,00 or 8.550,375 gives 9.050,00 or 9.050,38; the item
        // count is 3 + 1000 = 1.003,00.
        digitaItem(w, QStringLiteral("20"), QStringLiteral("1000"), QStringLiteral("0,5"));
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(listados(w).first(), row);
        // Section 2 of a row is its quantity.
        QCOMPARE(listados(w).last().section(QLatin1Char('|'), 2, 2), QStringLiteral("1.000,00"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "TOTALItens")->text(), QStringLiteral("Total Itens : 1.003,00"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "TOTAL")->text(),
                 casas == 2 ? QStringLiteral("Total : 9.050,00") : QStringLiteral("Total : 9.050,38"));
    }

    void quoteLinesCountForNothingUntilTheTypeChanges()
    {
        cadastros();
        estoqueInicial();
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        escolheTipo(w, "rbOrcamento");
        // A quote keeps the labels of the type before it and has no sector.
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), QStringLiteral("Fornecedor"));
        lookup(w, "lcbCliente")->setKey(1);
        // btGrava saves the header; nothing is asked.
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        const int orcamento = w->movimento();
        QVERIFY(!lookup(w, "lcbSetor")->isEnabled());
        // Enter in the price stores a quote's line.
        digitaItem(w, QStringLiteral("10"), QStringLiteral("4"));
        QCOMPARE(linhas(orcamento), QStringLiteral("10 4 2.5 0"));
        QCOMPARE(listados(w), QStringList{QStringLiteral("10|Parafuso|4,00|UN|2,50||10,00")});
        QCOMPARE(WindowFixture::child<QLabel>(w, "TOTALItens")->text(), QStringLiteral("Total Itens : 4,00"));
        // The quote's line leaves the stock of 10 untouched.
        QCOMPARE(saldo(m_parafuso), 10.0);

        // Made an exit, the quote's lines count at once; the new type asks for its party again.
        WindowFixture::click(w, "btAltera");
        escolheTipo(w, "rbSaida");
        // Choosing another type clears the party already chosen.
        QVERIFY(!lookup(w, "lcbCliente")->hasChoice());
        WindowFixture::click(w, "btGrava");
        // Saving without a party is refused and the window stays in editing.
        QCOMPARE(dialogs().last().text, QStringLiteral("Insira o cliente."));
        QVERIFY(w->alterando());
        lookup(w, "lcbCliente")->setKey(1);
        WindowFixture::click(w, "btGrava");
        QVERIFY(!w->alterando());
        // Still two headers, the stock entry and the former quote: the type change updates the
        // header instead of adding one.
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 2);
        QCOMPARE(MovementService(f().db()).cabecalho(orcamento)->tipo, QStringLiteral("S"));
        // Once the header is an exit, its line draws at once: 10 − 4 = 6.
        QCOMPARE(saldo(m_parafuso), 6.0);
        QVERIFY(lookup(w, "lcbSetor")->isEnabled());
    }

    // A saved quote made an exit is checked line by line as storing its lines would be: No keeps
    // the quote, Yes saves the exit.
    void typeChangeToExitAsksAboutTheStock_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("balance");
        QTest::newRow("No") << int(No) << "O" << 10.0;
        // Yes saves the exit and draws 10 − 100 = −90; No keeps the quote and the stock of 10.
        QTest::newRow("Yes") << int(Yes) << "S" << -90.0;
    }
    void typeChangeToExitAsksAboutTheStock()
    {
        QFETCH(int, answer);
        QFETCH(QString, tipo);
        QFETCH(double, balance);
        cadastros();
        estoqueInicial();
        // The quote at 09:00 comes after the 08:00 entry, so the window opens on it.
        const int orcamento = movimento(QStringLiteral("O"), {{int(m_parafuso), 100, 2.5, {}}});
        auto *w = open();
        QCOMPARE(w->movimento(), orcamento);
        WindowFixture::click(w, "btAltera");
        escolheTipo(w, "rbSaida");
        lookup(w, "lcbCliente")->setKey(1);
        dialogs().queueAnswer(answer);
        WindowFixture::click(w, "btGrava");
        // Here the quantity shows as stored, 100,00, while a typed line quotes the text as typed,
        // such as 12.
        QCOMPARE(dialogs().shownTexts(),
                 QStringList{QStringLiteral("Você tem 10 itens em estoque e quer dar saída em 100,00!\r"
                                            "Deseja continuar mesmo assim?")});
        // After No the window is still editing, and it is cancelled at the end.
        QCOMPARE(w->alterando(), answer == No);
        QCOMPARE(MovementService(f().db()).cabecalho(orcamento)->tipo, tipo);
        QCOMPARE(saldo(m_parafuso), balance);
        if (w->alterando())
            WindowFixture::click(w, "btCancela");
    }

    // A figure wider than its column widens the column instead of being cut short.
    void wideFiguresShowWhole()
    {
        cadastros();
        // 1000 at 1234,5 gives a total of 1.234.500,00, wider than the column's usual width.
        const int entrada = movimento(QStringLiteral("E"), {{int(m_parafuso), 1000, 1234.5, {}}});
        auto *w = open();
        QCOMPARE(w->movimento(), entrada);
        auto *list = WindowFixture::child<QTableWidget>(w, "lvItems");
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("1.000,00"));
        // Columns 2, 4 and 6 are quantity, price and total; each text's pixel width must stay
        // below its column's width.
        for (int column : {2, 4, 6}) {
            const QString text = list->item(0, column)->text();
            QVERIFY2(list->fontMetrics().horizontalAdvance(text) < list->columnWidth(column), qPrintable(text));
        }
    }

    // Another workstation spends the stock while the operator reads the shortage question: the
    // save checks again under its locks and asks with the stock as it is then, before writing.
    void stockSpentWhileAskingIsAskedAgain_data()
    {
        QTest::addColumn<bool>("cabecalho"); // the type change of a saved quote, else a line
        QTest::addColumn<int>("answer");     // to the second question
        QTest::addColumn<double>("balance");
        QTest::newRow("line, No") << false << int(No) << 7.0;
        // Once the other exit has taken 3, Yes draws from 7: 7 − 12 = −5 for the line, 7 − 100 =
        // −93 for the quote; No leaves 7.
        QTest::newRow("line, Yes") << false << int(Yes) << -5.0;
        QTest::newRow("quote made an exit, No") << true << int(No) << 7.0;
        QTest::newRow("quote made an exit, Yes") << true << int(Yes) << -93.0;
    }
    void stockSpentWhileAskingIsAskedAgain()
    {
        QFETCH(bool, cabecalho);
        QFETCH(int, answer);
        QFETCH(double, balance);
        cadastros();
        estoqueInicial();
        const int movement = cabecalho ? movimento(QStringLiteral("O"), {{int(m_parafuso), 100, 2.5, {}}})
                                       : movimento(QStringLiteral("S"), {});
        auto *w = open();
        QCOMPARE(w->movimento(), movement);
        // The handler runs when the next message is shown: it stores an exit of 3 at 10:00, taking
        // the stock from 10 to 7 while the first question is open. The first answer is Yes, and
        // the second question gets the row's answer.
        dialogs().onNextMessage([&] { movimento(QStringLiteral("S"), {{int(m_parafuso), 3, 2.5, {}}}, QTime(10, 0)); });
        dialogs().queueAnswer(Yes);
        dialogs().queueAnswer(answer);
        // The header path quotes the stored quantity formatted, the line path the quantity as
        // typed.
        const QString exit = cabecalho ? QStringLiteral("100,00") : QStringLiteral("12");
        if (cabecalho) {
            WindowFixture::click(w, "btAltera");
            escolheTipo(w, "rbSaida");
            lookup(w, "lcbCliente")->setKey(1);
            WindowFixture::click(w, "btGrava");
        } else {
            WindowFixture::type(WindowFixture::field(w, "txtCodBarra"), QStringLiteral("10"));
            WindowFixture::type(WindowFixture::field(w, "txtQtde"), QStringLiteral("12"));
            WindowFixture::enter(lookup(w, "lcbSetor"));
        }
        const QString question = QStringLiteral("Você tem %1 itens em estoque e quer dar saída em %2!\r"
                                                "Deseja continuar mesmo assim?");
        // The first question quotes the stock of 10, the second the stock of 7 after the other
        // exit.
        QCOMPARE(dialogs().shownTexts(), QStringList({question.arg(10).arg(exit), question.arg(7).arg(exit)}));
        QCOMPARE(saldo(m_parafuso), balance);
        if (cabecalho) {
            QCOMPARE(MovementService(f().db()).cabecalho(movement)->tipo,
                     answer == Yes ? QStringLiteral("S") : QStringLiteral("O"));
            if (w->alterando())
                WindowFixture::click(w, "btCancela");
        } else {
            QCOMPARE(linhas(movement), answer == Yes ? QStringLiteral("10 12 2.5 0") : QString());
        }
    }

    // Dates: a stored date outside the accepted range (or the old empty date) shows and stays
    // through an edit; a new one outside it is refused.
    void headerDates_data()
    {
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QString>("shownDate");
        QTest::addColumn<QDate>("typed"); // null: left as shown
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("kept");
        // A stored date outside the range, or 01/01/1900, shows as stored and survives an edit
        // that leaves it alone.
        QTest::newRow("before the range, kept")
            << QDate(1850, 7, 1) << "01/07/1850" << QDate() << "" << QDate(1850, 7, 1);
        QTest::newRow("the old empty date, kept")
            << QDate(1900, 1, 1) << "01/01/1900" << QDate() << "" << QDate(1900, 1, 1);
        // A typed year 224 is refused with the range message, and the stored date stays.
        QTest::newRow("typo refused") << QDate(2024, 5, 2) << "02/05/2024" << QDate(224, 3, 1)
                                      << "A data 01/03/0224 está fora da faixa aceita (01/01/1900 a 31/12/2099)."
                                      << QDate(2024, 5, 2);
        QTest::newRow("date in the range")
            << QDate(2024, 5, 2) << "02/05/2024" << QDate(2025, 1, 31) << "" << QDate(2025, 1, 31);
    }
    void headerDates()
    {
        QFETCH(QDate, stored);
        QFETCH(QString, shownDate);
        QFETCH(QDate, typed);
        QFETCH(QString, message);
        QFETCH(QDate, kept);
        cadastros();
        // Stored straight through cria, so the date can lie outside the range the window accepts;
        // the header is a quote.
        const int id = MovementService(f().db()).cria(
            MovementHeader{0, 1, stored, QTime(9, 0), QStringLiteral("O"), 1, QString(), QStringLiteral(" x")}, {});
        auto *w = open();
        QCOMPARE(w->movimento(), id);
        auto *data = WindowFixture::child<QDateEdit>(w, "txtData");
        QCOMPARE(data->text(), shownDate);
        WindowFixture::click(w, "btAltera");
        // A null typed date leaves the field as shown.
        if (typed.isValid())
            data->setDate(typed);
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(MovementService(f().db()).cabecalho(id)->data, kept);
        if (w->alterando())
            WindowFixture::click(w, "btCancela");
    }

    void headerChecks_data()
    {
        QTest::addColumn<int>("empresas");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("partyLabel");
        QTest::addColumn<int>("pessoa");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // For every type, saving without a party shows "Insira o cliente.", whatever the label
        // reads.
        for (const auto &[option, label] : {std::pair{"rbEntrada", "Fornecedor"},
                                            {"rbDevolucao", "Cliente"},
                                            {"rbSaida", "Cliente"},
                                            {"rbOrcamento", "Fornecedor"}})
            QTest::addRow("no party, %s", option) << 1 << option << label << 0 << 0 << "Insira o cliente."
                                                  << "lcbCliente";
        // With two companies and none chosen, the save asks for the company and focuses its
        // lookup.
        QTest::newRow("two companies, none chosen") << 2 << "rbSaida"
                                                    << "Cliente" << 1 << 0 << "Insira a empresa."
                                                    << "lcbEmpresa";
        // With the second company chosen, the header is saved with company 2.
        QTest::newRow("two companies, the second chosen") << 2 << "rbSaida"
                                                          << "Cliente" << 1 << 2 << ""
                                                          << "txtCodBarra";
        // With one company, the header is saved under company 1 without asking.
        QTest::newRow("one company") << 1 << "rbEntrada"
                                     << "Fornecedor" << 2 << 0 << ""
                                     << "txtCodBarra";
    }
    void headerChecks()
    {
        QFETCH(int, empresas);
        QFETCH(QString, option);
        QFETCH(QString, partyLabel);
        QFETCH(int, pessoa);
        QFETCH(int, empresa);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        cadastros(empresas);
        auto *w = open();
        QCOMPARE(lookup(w, "lcbEmpresa")->isVisibleTo(w), empresas > 1);
        WindowFixture::click(w, "btNovo");
        escolheTipo(w, option.toLatin1());
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), partyLabel);
        if (pessoa > 0)
            lookup(w, "lcbCliente")->setKey(pessoa);
        if (empresa > 0)
            lookup(w, "lcbEmpresa")->setKey(empresa);
        // Enter in the document saves, or moves to the company when it is asked for; Enter there saves.
        WindowFixture::enter(WindowFixture::field(w, "txtDocumento"));
        // With two companies, Enter in the document moves to the company, and Enter there saves.
        if (empresas > 1) {
            QCOMPARE(focusName(), QStringLiteral("lcbEmpresa"));
            lookup(w, "lcbEmpresa")->hidePopup();
            WindowFixture::enter(lookup(w, "lcbEmpresa"));
        }
        QCOMPARE(dialogs().last().text, message);
        QCOMPARE(focusName(), focus);
        // Exactly one header is saved when no message appears; otherwise none is saved and the
        // window stays including.
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), message.isEmpty() ? 1 : 0);
        QCOMPARE(w->incluindo(), !message.isEmpty());
        if (message.isEmpty())
            QCOMPARE(MovementService(f().db()).cabecalho(1)->empresaId.toInt(), empresa > 0 ? empresa : 1);
        else
            QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
    }

    void suggestedPrices_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<bool>("byLookup");
        QTest::addColumn<QString>("price");
        QTest::newRow("entry: last entry price") << "E"
                                                 << "10" << false << "3,00";
        QTest::newRow("entry without earlier entry") << "E"
                                                     << "AB1" << false << "0,00";
        QTest::newRow("return: last entry price, not the sale price") << "D"
                                                                      << "10" << true << "3,00";
        QTest::newRow("return without earlier entry: 0") << "D"
                                                         << "AB1" << false << "0,00";
        QTest::newRow("exit: sale price") << "S"
                                          << "20" << true << "1,20";
        QTest::newRow("quote: sale price") << "O"
                                           << "10" << false << "2,50";
    }
    void suggestedPrices()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, referencia);
        QFETCH(bool, byLookup);
        QFETCH(QString, price);
        cadastros();
        // Entries at 07:00 and 07:30 leave 3,00 as the last entry price of "10" and 0,50 as that
        // of "20"; Arruela never gets an entry, so its suggestion is 0,00. Exits and quotes
        // suggest the sale price instead.
        movimento(QStringLiteral("E"), {{int(m_parafuso), 1, 2.0, {}}}, QTime(7, 0), 2);
        movimento(QStringLiteral("E"), {{int(m_parafuso), 1, 3.0, {}}, {int(m_porca), 1, 0.5, {}}}, QTime(7, 30), 2);
        // The header of the tested type is stored at 09:00, the latest, so the window opens on it.
        movimento(tipo, {});
        auto *w = open();
        // Choosing the product by description in the lookup still fills in its reference, as
        // checked below.
        if (byLookup) {
            auto *produto = lookup(w, "lcbProduto");
            produto->setFocus(Qt::TabFocusReason);
            produto->hidePopup();
            produto->setCurrentIndex(produto->findText(referencia == QLatin1String("10") ? QStringLiteral("Parafuso")
                                                                                         : QStringLiteral("Porca")));
            WindowFixture::enter(produto);
        } else {
            WindowFixture::type(WindowFixture::field(w, "txtCodBarra"), referencia);
            WindowFixture::enter(WindowFixture::field(w, "txtCodBarra"));
        }
        QCOMPARE(focusName(), QStringLiteral("txtQtde"));
        QCOMPARE(WindowFixture::field(w, "txtCodBarra")->text(), referencia);
        QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), price);
        // A price typed afterwards stays when the product field is left again.
        WindowFixture::retype(WindowFixture::field(w, "txtPreco"), QStringLiteral("9"));
        // Leaving the reference field and entering the quantity again must not bring back the
        // suggestion over the typed 9.
        WindowFixture::field(w, "txtCodBarra")->setFocus(Qt::BacktabFocusReason);
        WindowFixture::field(w, "txtQtde")->setFocus(Qt::TabFocusReason);
        QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("9"));
    }

    void partySearchFollowsTheType_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("entry: suppliers") << "rbEntrada" << false << QStringList{QStringLiteral("Distribuidora")};
        QTest::newRow("return: clients") << "rbDevolucao" << true << QStringList{QStringLiteral("Ana")};
        QTest::newRow("quote: clients") << "rbOrcamento" << true << QStringList{QStringLiteral("Ana")};
    }
    void partySearchFollowsTheType()
    {
        QFETCH(QString, option);
        QFETCH(bool, clientes);
        QFETCH(QStringList, listed);
        cadastros();
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        escolheTipo(w, option.toLatin1());
        // Each flag starts opposite to what is expected, so the checks fail if the search window
        // never opens.
        bool clienteMarcado = !clientes, fornecedorMarcado = clientes, tipoLivre = true;
        QStringList names;
        WindowFixture::whenModal([&](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqPessoas *>(modal);
            QVERIFY(search);
            auto *cliente = WindowFixture::child<QCheckBox>(search, "chkCliente");
            clienteMarcado = cliente->isChecked();
            fornecedorMarcado = WindowFixture::child<QCheckBox>(search, "chkFornecedor")->isChecked();
            tipoLivre = cliente->isEnabled();
            for (int row = 0; row < search->resultado()->rowCount(); ++row)
                names << search->resultado()->value(row, QStringLiteral("Nome")).toString();
            // The first result is chosen with Return; its name then shows in the party lookup.
            search->grade()->setCurrentIndex(search->resultado()->index(0, 0));
            QTest::keyClick(search->grade(), Qt::Key_Return);
        });
        auto *cliente = lookup(w, "lcbCliente");
        cliente->setFocus();
        cliente->hidePopup();
        // F2 in the party lookup opens the party search with the client or supplier box set for
        // the type and not editable.
        QTest::keyClick(cliente, Qt::Key_F2);
        QCOMPARE(clienteMarcado, clientes);
        QCOMPARE(fornecedorMarcado, !clientes);
        QVERIFY(!tipoLivre);
        QCOMPARE(names, listed);
        QCOMPARE(cliente->currentText(), listed.first());
        // Delete clears the party.
        cliente->hidePopup();
        QTest::keyClick(cliente, Qt::Key_Delete);
        QVERIFY(!cliente->hasChoice());
    }

    void cancelledNewHeaderThenAlterEditsTheShownOne()
    {
        cadastros();
        const int saida = movimento(QStringLiteral("S"), {});
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        QCOMPARE(WindowFixture::field(w, "txtDocumento")->text(), QString());
        // Cancel restores the shown exit with its document R-1.
        WindowFixture::click(w, "btCancela");
        QVERIFY(!w->incluindo());
        QCOMPARE(WindowFixture::field(w, "txtDocumento")->text(), QStringLiteral("R-1"));
        QVERIFY(WindowFixture::child<QRadioButton>(w, "rbSaida")->isChecked());
        WindowFixture::click(w, "btAltera");
        WindowFixture::retype(WindowFixture::field(w, "txtDocumento"), QStringLiteral("R-2"));
        // Enter in the document saves the edit: the same header is updated and keeps yesterday's
        // date, with no new header added.
        WindowFixture::enter(WindowFixture::field(w, "txtDocumento"));
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 1);
        const auto header = MovementService(f().db()).cabecalho(saida);
        QCOMPARE(header->documento, QStringLiteral("R-2"));
        QCOMPARE(header->data, kOntem);
        QVERIFY(header->usuario.startsWith(QStringLiteral(" admin às ")));
        QCOMPARE(w->movimento(), saida);
    }

    void excluiRemovesTheWholeMovementAfterTheQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("headers");
        QTest::addColumn<double>("balance");
        // Yes removes the exit and both its lines, giving back the stock (10 and 5); No keeps 7
        // and 3.
        QTest::newRow("yes") << int(Yes) << 1 << 10.0;
        QTest::newRow("no") << int(No) << 2 << 7.0;
    }
    void excluiRemovesTheWholeMovementAfterTheQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, headers);
        QFETCH(double, balance);
        cadastros();
        estoqueInicial();
        const int saida = movimento(QStringLiteral("S"), {{int(m_parafuso), 3, 2.5, {}}, {int(m_porca), 2, 1.2, {}}});
        auto *w = open();
        QCOMPARE(w->movimento(), saida);
        dialogs().queueAnswer(answer);
        WindowFixture::click(w, "btExclui");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Exclusão de Itens"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Deseja excluir todos os itens?"));
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), headers);
        // Each remaining header holds two lines: the entry has two, and so has the exit when it is
        // kept.
        QCOMPARE(f().count(QStringLiteral("ItensMovimentacoes")), headers * 2);
        QCOMPARE(saldo(m_parafuso), balance);
        QCOMPARE(saldo(m_porca), headers == 1 ? 5.0 : 3.0);
        // The window shows a movement that still exists.
        QCOMPARE(w->movimento(), headers == 1 ? 1 : saida);
        QCOMPARE(listados(w).size(), 2);
    }
};

QTEST_MAIN(TstPedidosWindow)
#include "tst_pedidos_window.moc"
