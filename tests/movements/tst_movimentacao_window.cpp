/*
 * Drives the product movement window through WindowFixture the way an operator would. It opens the
 * window from the menu that MovementMenu installs, types into and clicks its named child widgets,
 * and checks both what the widgets show and the rows stored in Movimentacoes, ItensMovimentacoes
 * and Produtos. DialogService is a shared instance that records each message and takes answers
 * from a queue. A test therefore queues Yes or No before the click that asks, then compares the
 * texts shown and checks that no answer is left over. Movements that set the scene are written
 * with MovementService directly, and each test adds the companies it needs, because without one
 * the window does not open.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/ui/LookupCombo.h"
#include "movements/MovementService.h"
#include "movements/ui/MovementMenu.h"
#include "movements/ui/TfrmMovimentacao.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPesqProd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace armavelo;
using test::WindowFixture;

class TstMovimentacaoWindow : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    // The fixture is started in init and stopped in cleanup, so every test has its own database
    // and windows.
    WindowFixture &f() { return m_f.get(); }
    // The window and the test share this instance: the window's questions consume its queued
    // answers, and its record of shown messages is what the tests compare.
    DialogService &dialogs() { return DialogService::instance(); }

    qint64 m_parafuso = 0; // "10", 5 in stock, sold at 9.90
    qint64 m_porca = 0;    // "20", never moved

    static LookupCombo *combo(QWidget *w, const char *name) { return WindowFixture::child<LookupCombo>(w, name); }
    static QLineEdit *field(QWidget *w, const char *name) { return WindowFixture::field(w, name); }
    // Clicks the radio button as a user would, so the window also reacts to the change of type.
    static void option(QWidget *w, const char *name) { WindowFixture::child<QRadioButton>(w, name)->click(); }
    // A drop-down opens as it is entered: let it open, then close it.
    static void settle(QComboBox *combo)
    {
        // Pending events run first, so the popup that entering opened is shown before it is
        // hidden.
        QCoreApplication::processEvents();
        combo->hidePopup();
    }

    // Companies first: the header query is read again, as after a save in the company register.
    void addEmpresas(int count)
    {
        // Companies get ids 1 up to count. With two companies, a test either chooses one or leaves
        // the choice empty on purpose.
        for (int id = 1; id <= count; ++id)
            f().addEmpresa(id, QStringLiteral("Empresa %1").arg(id));
        f().listas().atualizaListas();
    }
    // Returns null when the window refuses to open, as noCompanyNoWindow checks. Called again, it
    // returns the window already open, as commandsWhileEditing checks.
    TfrmMovimentacao *open()
    {
        MovementMenu::install(f().principal());
        return f().open<TfrmMovimentacao>("Entrada1", "TfrmMovimentacao");
    }
    // Stores a movement directly, bypassing the window: the time is 9:00 with a fixed user stamp,
    // person and document stay empty unless given, and the company defaults to 1. Returns the
    // movement number.
    int movimento(const QString &tipo, const QDate &data, const QList<MovementLine> &lines,
                  const QVariant &pessoa = QVariant(), const QString &documento = QString(), int empresa = 1)
    {
        return MovementService(f().db()).cria(
            MovementHeader{0, empresa, data, QTime(9, 0), tipo, pessoa, documento, QStringLiteral(" x")}, lines);
    }
    QVariant produto(const char *column, qint64 id)
    {
        return f().value(QStringLiteral("SELECT %1 FROM Produtos WHERE Produto_ID = :P").arg(QLatin1String(column)),
                         {{"P", id}});
    }
    // header and line read a null QVariant once the row is gone, which the deletion checks rely
    // on.
    QVariant header(const char *column, int id)
    {
        return f().value(
            QStringLiteral("SELECT %1 FROM Movimentacoes WHERE Movimentacao_ID = :I").arg(QLatin1String(column)),
            {{"I", id}});
    }
    QVariant line(const char *column, int id, qint64 produto)
    {
        return f().value(QStringLiteral("SELECT %1 FROM ItensMovimentacoes WHERE Movimentacao_ID = :I AND "
                                        "Produto_ID = :P")
                             .arg(QLatin1String(column)),
                         {{"I", id}, {"P", produto}});
    }
    // The movement and product of the row shown.
    static std::pair<int, int> shown(const TfrmMovimentacao *w)
    {
        // current() is null when the window shows no row; the pair {0, 0} then means that nothing
        // is shown.
        const auto *row = w->movimentacao().current();
        return row ? std::pair{row->header.id, row->line.produtoId} : std::pair{0, 0};
    }

private Q_SLOTS:
    // Brazilian Portuguese for every test: numbers show a decimal comma, as in 10,00, and dates
    // read dd/MM/yyyy.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init()
    {
        QVERIFY(m_f.start());
        // Person 1 is only a supplier and person 2 only a client, which decides which party list
        // each one appears in.
        f().addPessoa(1, QStringLiteral("Ferragens Sul"), {{"Fornecedor", true}, {"Cliente", false}});
        f().addPessoa(2, QStringLiteral("Bruno"), {{"Cliente", true}, {"Fornecedor", false}});
        f().addSetor(3, QStringLiteral("Oficina"));
        // The ids that addProduto returns are kept for the lines and queries below; the 5 in stock
        // are written into the product directly, not through a movement.
        m_parafuso = f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"),
                                    {{"Quantidade", 5.0}, {"PrecoVenda", 9.9}, {"Unidade", "UN"}});
        m_porca = f().addProduto(QStringLiteral("20"), QStringLiteral("Porca"), {{"PrecoVenda", 1.5}});
    }
    void cleanup() { m_f.stop(); }

    void newEntryTypedAndSaved()
    {
        addEmpresas(1);
        auto *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Movimentação de Produtos"));
        // An empty ledger: nothing to change, delete or print.
        for (const char *off : {"btAltera", "btExclui", "btnImprimir", "btGrava", "btCancela", "btPrimeiro"})
            QVERIFY2(!WindowFixture::enabled(w, off), off);
        // With an empty ledger only including, searching and closing are available.
        for (const char *on : {"btNovo", "btPesquisa", "btFechar"})
            QVERIFY2(WindowFixture::enabled(w, on), on);

        // Incluir starts an empty entry with today's date and no type chosen yet.
        WindowFixture::click(w, "btNovo");
        auto *data = WindowFixture::child<QDateEdit>(w, "txtData");
        QVERIFY(data->hasFocus());
        QCOMPARE(data->date(), QDate::currentDate());
        QVERIFY(w->tipo().isEmpty());
        // Enter moves from field to field: date, time, then the type group.
        WindowFixture::enter(data);
        WindowFixture::enter(WindowFixture::child<QTimeEdit>(w, "txtHora"));
        // Entering the type group chooses an entry.
        QVERIFY(WindowFixture::child<QRadioButton>(w, "rbEntrada")->hasFocus());
        QCOMPARE(w->tipo(), QStringLiteral("E"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label13")->text(), QStringLiteral("Nota Fiscal"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), QStringLiteral("Fornecedor"));
        // Enter leaves the type group for the document. With one company, the next stop after the
        // document is the reference, because the company combo only shows with two companies.
        WindowFixture::enter(WindowFixture::child<QRadioButton>(w, "rbEntrada"));
        WindowFixture::type(field(w, "txtDocumento"), QStringLiteral("NF 123"));
        WindowFixture::enter(field(w, "txtDocumento"));
        QVERIFY(field(w, "txtCodBarra")->hasFocus());
        WindowFixture::type(field(w, "txtCodBarra"), QStringLiteral("10"));
        // A known reference chooses the product, and Enter skips the product combo, going straight
        // to the quantity.
        WindowFixture::enter(field(w, "txtCodBarra"));
        QVERIFY(field(w, "txtQtde")->hasFocus());
        QCOMPARE(combo(w, "lcbProduto")->currentText(), QStringLiteral("Parafuso"));
        QCOMPARE(field(w, "txtPreco")->text(), QStringLiteral("0,00")); // no earlier entry
        // Three decimals are typed; the field keeps two, so 10,005 is stored as 10.01.
        WindowFixture::type(field(w, "txtQtde"), QStringLiteral("10,005"));
        WindowFixture::enter(field(w, "txtQtde"));
        WindowFixture::retype(field(w, "txtPreco"), QStringLiteral("2,5"));
        // The Up arrow in the price goes back to the quantity; Enter twice then comes forward
        // again to the sector.
        QTest::keyClick(field(w, "txtPreco"), Qt::Key_Up);
        QVERIFY(field(w, "txtQtde")->hasFocus());
        WindowFixture::enter(field(w, "txtQtde"));
        WindowFixture::enter(field(w, "txtPreco"));
        QVERIFY(combo(w, "lcbSetor")->hasFocus());
        combo(w, "lcbSetor")->setKey(3);
        WindowFixture::enter(combo(w, "lcbSetor"));
        // Enter in the party id field goes on to the party combo, whose list opens and is closed
        // by settle.
        WindowFixture::enter(field(w, "txtPartic"));
        auto *partic = combo(w, "lcbPartic");
        QVERIFY(partic->hasFocus());
        settle(partic);
        // Choosing party 1 in the combo writes its id into txtPartic.
        partic->setKey(1);
        QCOMPARE(field(w, "txtPartic")->text(), QStringLiteral("1"));
        // Enter in the last field saves.
        QTest::keyClick(partic, Qt::Key_Return);

        QCOMPARE(dialogs().shownTexts(), QStringList());
        QVERIFY(!w->editando());
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 1);
        // With one company, that company is taken without being chosen.
        QCOMPARE(header("Empresa_ID", 1).toInt(), 1);
        QCOMPARE(header("Data", 1).toDate(), QDate::currentDate());
        QCOMPARE(header("Tipo", 1).toString(), QStringLiteral("E"));
        QCOMPARE(header("Pessoa_ID", 1).toInt(), 1);
        QCOMPARE(header("Documento", 1).toString(), QStringLiteral("NF 123"));
        // The stamp starts with the user text and today's date in dd/MM/yyyy; the rest varies, so
        // only that prefix is compared.
        const QString stamp = header("Usuario", 1).toString();
        QVERIFY2(stamp.startsWith(QStringLiteral(" admin às ") + QDate::currentDate().toString("dd/MM/yyyy ")),
                 qPrintable(stamp));
        QCOMPARE(line("Setor_ID", 1, m_parafuso).toInt(), 3);
        QCOMPARE(line("Quantidade", 1, m_parafuso).toDouble(), 10.01); // stored as the field shows it
        QCOMPARE(line("Preco", 1, m_parafuso).toDouble(), 2.5);
        // The stock is the ledger's: the 5 listed before are gone.
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 10.01);
        QCOMPARE(produto("Preco", m_parafuso).toDouble(), 2.5);
        // After the save, the window shows the saved row: movement 1, product Parafuso.
        QCOMPARE(shown(w), (std::pair{1, int(m_parafuso)}));
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("10,01"));
        QCOMPARE(field(w, "txtUnd")->text(), QStringLiteral("UN"));
        // The stamp label shows exactly what was stored.
        QCOMPARE(WindowFixture::child<QLabel>(w, "DBText1")->text(), stamp);
        // Closing is allowed again once the edit is saved.
        QVERIFY(WindowFixture::enabled(w, "btFechar"));
    }

    // Alt with the underlined letter of a toolbar command runs it while the focus is in the
    // window; a disabled command's letter does nothing here.
    void altLettersRunTheCommands()
    {
        addEmpresas(1);
        // One stored movement, so there is a row to change with Alterar.
        movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 10, 2.0, {}}}, 1);
        auto *w = open();
        auto *novo = WindowFixture::child<QToolButton>(w, "btNovo");
        QCOMPARE(novo->defaultAction()->text(), QStringLiteral("&Incluir"));
        QCOMPARE(WindowFixture::child<QToolButton>(w, "btGrava")->defaultAction()->text(), QStringLiteral("&Gravar"));
        QTest::keyClick(w, Qt::Key_G, Qt::AltModifier); // "&Gravar" is disabled while browsing
        QVERIFY(!w->editando());
        QTest::keyClick(w, Qt::Key_I, Qt::AltModifier);
        QVERIFY(w->incluindo());
        QVERIFY(WindowFixture::child<QDateEdit>(w, "txtData")->hasFocus());
        // Alt+C, sent to whichever widget has the focus, cancels the new entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(!w->editando());
        // Alt+A starts a change of the shown row.
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        QVERIFY(w->alterando());
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("7"));
        // Alt+G pressed inside the quantity field still saves, and no question is asked.
        QTest::keyClick(field(w, "txtQtde"), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QVERIFY(!w->editando());
        QCOMPARE(line("Quantidade", 1, m_parafuso).toDouble(), 7.0);
        // The typed letter went to no field.
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("7,00"));
    }

    // Tab into "Descrição" drops its list down; Tab again closes it and moves on, as from the
    // closed field, keeping the product chosen.
    void tabLeavesTheOpenProductList()
    {
        addEmpresas(1);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(field(w, "txtCodBarra"), QStringLiteral("10"));
        // Tab from a filled reference lands on the product combo, which opens its list. QTRY waits
        // because the list shows only after the event loop runs.
        QTest::keyClick(field(w, "txtCodBarra"), Qt::Key_Tab);
        auto *produto = combo(w, "lcbProduto");
        QVERIFY(produto->hasFocus());
        QTRY_VERIFY(produto->view()->isVisible());
        // The key is sent to the open list's view, because the popup, not the combo, holds the
        // keyboard.
        QTest::keyClick(produto->view(), Qt::Key_Tab);
        QTRY_VERIFY(!produto->view()->isVisible());
        QVERIFY(field(w, "txtQtde")->hasFocus());
        QCOMPARE(produto->currentText(), QStringLiteral("Parafuso"));
        // Backtab works the same way in reverse: the list opens on entry, and a second Backtab
        // closes it and goes back to the reference.
        QTest::keyClick(field(w, "txtQtde"), Qt::Key_Backtab);
        QVERIFY(produto->hasFocus());
        QTRY_VERIFY(produto->view()->isVisible());
        QTest::keyClick(produto->view(), Qt::Key_Backtab);
        QTRY_VERIFY(!produto->view()->isVisible());
        QVERIFY(field(w, "txtCodBarra")->hasFocus());
    }

    // The first letter typed in the sector list chooses the sector, also with none chosen yet.
    void sectorChosenByItsFirstLetter()
    {
        addEmpresas(1);
        f().addSetor(4, QStringLiteral("Balcão"));
        f().listas().atualizaListas();
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        auto *setor = combo(w, "lcbSetor");
        // Tab focus, as if the combo were reached by keyboard; no sector is chosen yet.
        setor->setFocus(Qt::TabFocusReason);
        QVERIFY(!setor->hasChoice());
        // O matches Oficina, sector 3.
        QTest::keyClick(setor, Qt::Key_O, Qt::NoModifier);
        QCOMPARE(setor->key().toInt(), 3);
        // A pause starts a new search.
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        // After waiting longer than the keyboard search interval, B is not appended to O; it
        // matches Balcão, sector 4, which was added before the lists were read again.
        QTest::keyClick(setor, Qt::Key_B, Qt::NoModifier);
        QCOMPARE(setor->key().toInt(), 4);
    }

    void saveChecks_data()
    {
        // Each row sets up a new movement and queues answers. It then expects the exact messages
        // in order, whether a second movement was saved, and which field holds the focus after a
        // refusal.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("empresas");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("comProduto");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("preco"); // empty: as suggested
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("focus");

        // Messages the window shows; \r separates the two lines of the stock question.
        const QString tipoText = QStringLiteral("Selecione o Tipo da Movimentação!");
        const QString requisicao =
            QStringLiteral("Este cliente já possui uma requisição com o número informado! Deseja continuar?");
        const QString empresa = QStringLiteral("Selecione a empresa que deseja realizar a movimentação.");
        const QString falta =
            QStringLiteral("Você tem 5 itens em estoque e quer dar saída em 8!\rDeseja continuar mesmo assim?");
        using L = QList<int>;
        // No type radio button is clicked, so the save is refused at once.
        QTest::newRow("no type") << "" << 1 << "" << true << "1"
                                 << "2" << L{} << QStringList{tipoText} << false << "";
        // An exit with document R1 and client 2 matches the seeded entry's requisition, so the
        // window asks; Yes goes on to save and No stops.
        QTest::newRow("repeated requisition, Yes") << "S" << 1 << "R1" << true << "1"
                                                   << "" << L{Yes} << QStringList{requisicao} << true << "";
        QTest::newRow("repeated requisition, No") << "S" << 1 << "R1" << true << "1"
                                                  << "" << L{No} << QStringList{requisicao} << false << "";
        // R2 matches no stored requisition, and nothing is asked.
        QTest::newRow("requisition of another number") << "S" << 1 << "R2" << true << "1"
                                                       << "" << L{} << QStringList{} << true << "";
        // Two companies and none chosen.
        QTest::newRow("no company of two") << "E" << 2 << "" << true << "1"
                                           << "2" << L{} << QStringList{empresa} << false << "";
        // The requisition question comes first; after Yes, the missing company still stops the
        // save.
        QTest::newRow("requisition asked before the company")
            << "S" << 2 << "R1" << true << "1"
            << "" << L{Yes} << QStringList{requisicao, empresa} << false << "";
        QTest::newRow("no product") << "E" << 1 << "" << false << "1"
                                    << "2" << L{} << QStringList{QStringLiteral("Selecione um Produto!")} << false
                                    << "";
        // A zero quantity is refused, and the message speaks of an entry even for an exit.
        QTest::newRow("quantity 0") << "S" << 1 << "" << true << "0"
                                    << "" << L{} << QStringList{QStringLiteral("Digite a quantidade da entrada!")}
                                    << false << "";
        // 0,004 rounds to 0,00 in the field, so it counts as no quantity.
        QTest::newRow("quantity rounding to 0")
            << "E" << 1 << "" << true << "0,004"
            << "2" << L{} << QStringList{QStringLiteral("Digite a quantidade da entrada!")} << false << "";
        // Only zero is refused: a negative quantity on a return saves.
        QTest::newRow("negative quantity passes") << "D" << 1 << "" << true << "-1"
                                                  << "" << L{} << QStringList{} << true << "";
        // An entry needs a cost: price 0 is refused and the focus goes to the price field. A
        // return at price 0 saves.
        QTest::newRow("entry at price 0")
            << "E" << 1 << "" << true << "1"
            << "0" << L{} << QStringList{QStringLiteral("O preço de custo é campo obritatório!")} << false
            << "txtPreco";
        QTest::newRow("return at price 0") << "D" << 1 << "" << true << "1"
                                           << "0" << L{} << QStringList{} << true << "";
        // Five out of five in stock saves with no question. Eight out of five asks, and the text
        // carries both numbers.
        QTest::newRow("exit of the whole stock") << "S" << 1 << "" << true << "5"
                                                 << "" << L{} << QStringList{} << true << "";
        QTest::newRow("exit over the stock, Yes") << "S" << 1 << "" << true << "8"
                                                  << "" << L{Yes} << QStringList{falta} << true << "";
        // No to the shortage question keeps the edit open and moves the focus to the quantity.
        QTest::newRow("exit over the stock, No") << "S" << 1 << "" << true << "8"
                                                 << "" << L{No} << QStringList{falta} << false << "txtQtde";
    }
    void saveChecks()
    {
        QFETCH(QString, tipo);
        QFETCH(int, empresas);
        QFETCH(QString, documento);
        QFETCH(bool, comProduto);
        QFETCH(QString, quantidade);
        QFETCH(QString, preco);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        QFETCH(QString, focus);
        // In a row with two companies, the company combo is left unset.
        addEmpresas(empresas);
        // The product's 5 in stock come from an entry under requisition "R1" of client 2.
        movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 5, 2.0, 0}}, 2,
                  QStringLiteral("R1"));
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        // An empty type clicks no radio button.
        if (tipo == QLatin1String("E"))
            option(w, "rbEntrada");
        else if (tipo == QLatin1String("D"))
            option(w, "rbDevolucao");
        else if (tipo == QLatin1String("S"))
            option(w, "rbSaida");
        WindowFixture::type(field(w, "txtDocumento"), documento);
        // Without a product, the row reaches the product check.
        if (comProduto)
            combo(w, "lcbProduto")->setKey(m_parafuso);
        WindowFixture::type(field(w, "txtQtde"), quantidade);
        // An empty price column keeps whatever the window suggested.
        if (!preco.isEmpty())
            WindowFixture::retype(field(w, "txtPreco"), preco);
        // Client 2 together with document R1 is what matches the seeded requisition.
        combo(w, "lcbPartic")->setKey(2);
        // Answers are queued before the click, in the order the questions come.
        for (int answer : answers)
            dialogs().queueAnswer(answer);

        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), messages);
        // No answer is left over: the window asked exactly as many questions as the row queued.
        QCOMPARE(dialogs().pendingAnswers(), 0);
        if (!messages.isEmpty())
            QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(w->editando(), !saved);
        // The seeded movement is the first; a save makes two.
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), saved ? 2 : 1);
        if (!focus.isEmpty())
            QVERIFY(field(w, focus.toLatin1())->hasFocus());
        // Yes to the shortage saves an exit of 8 against 5: 5 - 8 = -3.
        if (QTest::currentDataTag() == QLatin1String("exit over the stock, Yes"))
            QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), -3.0);
        // No clears the quantity, which then shows 0,00.
        if (QTest::currentDataTag() == QLatin1String("exit over the stock, No"))
            QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("0,00"));
    }

    // Every save recomputes the stored stock, so an exit is checked against it (without the edited
    // movement's own line), not against the product list read when the window opened.
    void exitCheckedAgainstTheStoredStock()
    {
        addEmpresas(1);
        auto *w = open();
        // Created after the window opened, so the only stock the window could have read at opening
        // is the 5 that init wrote, while the ledger now holds an entry of 10.
        movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 10, 2.0, 0}}, 1);
        WindowFixture::click(w, "btNovo");
        option(w, "rbSaida");
        combo(w, "lcbProduto")->setKey(m_parafuso);
        WindowFixture::type(field(w, "txtQtde"), QStringLiteral("4"));
        combo(w, "lcbPartic")->setKey(2);
        // 4 out of the ledger's 10: no question, and the stock becomes 6.
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList{});
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 6.0);
        // Raising the saved exit to 9 draws on 6 left plus its own 4: no question.
        WindowFixture::click(w, "btAltera");
        // When 9 is edited in, the available stock is the 6 left plus the line's own 4, which is
        // 10. So there is still no question, and the stock becomes 10 - 9 = 1.
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("9"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList{});
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 1.0);
        // One more than that asks.
        WindowFixture::click(w, "btAltera");
        // 11 exceeds those 10: the question shows 10 and 11, and No leaves the stock at 1.
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("11"));
        dialogs().queueAnswer(No);
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(),
                 QStringList{QStringLiteral(
                     "Você tem 10 itens em estoque e quer dar saída em 11!\rDeseja continuar mesmo assim?")});
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 1.0);
    }

    // Another workstation changes the stock while the operator reads a question: the save checks
    // the requisition and the stock again under its locks and asks what changed before writing.
    void exitCheckedAgainWhenWritten_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("meanwhile"); // type and quantity saved during the first question
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<double>("balance"); // nothing saved: what the other workstation left
        using L = QList<int>;
        const QString requisicao =
            QStringLiteral("Este cliente já possui uma requisição com o número informado! Deseja continuar?");
        const QString falta =
            QStringLiteral("Você tem %1 itens em estoque e quer dar saída em %2!\rDeseja continuar mesmo assim?");
        // An exit of 3 against 5. While the requisition question is open, another exit of 4 leaves
        // 1, so after Yes the stock is checked again. The shortage question shows 1 and 3, and No
        // saves nothing, leaving 1.
        QTest::newRow("stock spent during the requisition question, No")
            << "R1"
            << "3"
            << "S 4" << L{Yes, No} << QStringList{requisicao, falta.arg(1).arg(3)} << 1.0;
        // The same, with Yes to both: the exit is saved, and 1 - 3 = -2.
        QTest::newRow("stock spent during the requisition question, Yes")
            << "R1"
            << "3"
            << "S 4" << L{Yes, Yes} << QStringList{requisicao, falta.arg(1).arg(3)} << -2.0;
        // An exit of 8 against 5 asks at once. An exit of 2 during that question leaves 3, so the
        // save asks again with 3 and 8, and Yes saves: 3 - 8 = -5.
        QTest::newRow("stock spent further during the shortage question")
            << ""
            << "8"
            << "S 2" << L{Yes, Yes} << QStringList{falta.arg(5).arg(8), falta.arg(3).arg(8)} << -5.0;
        // An entry of 10 during the question raises the stock to 15, which is enough for 8: there
        // is no second question, and 15 - 8 = 7.
        QTest::newRow("stock added during the shortage question: no second question")
            << ""
            << "8"
            << "E 10" << L{Yes} << QStringList{falta.arg(5).arg(8)} << 7.0;
    }
    void exitCheckedAgainWhenWritten()
    {
        QFETCH(QString, documento);
        QFETCH(QString, quantidade);
        QFETCH(QString, meanwhile);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(double, balance);
        addEmpresas(1);
        // 5 in stock from an entry under requisition "R1" of client 2.
        movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 5, 2.0, 0}}, 2,
                  QStringLiteral("R1"));
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        option(w, "rbSaida");
        WindowFixture::type(field(w, "txtDocumento"), documento);
        combo(w, "lcbProduto")->setKey(m_parafuso);
        WindowFixture::type(field(w, "txtQtde"), quantidade);
        combo(w, "lcbPartic")->setKey(2);
        // meanwhile holds the type and the quantity separated by a space, as in S 4.
        const QStringList other = meanwhile.split(QLatin1Char(' '));
        // The callback runs when the window shows its next message, while that question is still
        // open, and saves a movement the way another workstation would. The expected balances show
        // that it runs for the first message only.
        dialogs().onNextMessage([&] {
            movimento(other.at(0), QDate(2024, 5, 3), {MovementLine{int(m_parafuso), other.at(1).toDouble(), 2.0, 0}});
        });
        for (int answer : answers)
            dialogs().queueAnswer(answer);
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), messages);
        QCOMPARE(dialogs().pendingAnswers(), 0);
        // The last answer decides: Yes saves, No leaves the edit open.
        const bool saved = answers.last() == Yes;
        QCOMPARE(w->editando(), !saved);
        // The seeded entry and the other workstation's movement make 2; a save makes 3.
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), saved ? 3 : 2);
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), balance);
        if (!saved)
            QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("0,00"));
    }

    void dialogKinds()
    {
        addEmpresas(1);
        // Here the seeded movement with R1 and client 2 is an exit, and it still brings the
        // requisition question below.
        movimento(QStringLiteral("S"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 1, 2.0, 0}}, 2,
                  QStringLiteral("R1"));
        auto *w = open();
        WindowFixture::click(w, "btGrava"); // nothing to save while browsing
        WindowFixture::click(w, "btNovo");
        // Saving an empty new entry shows the missing-type message as information.
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().icon, MessageIcon::Information);
        option(w, "rbSaida");
        WindowFixture::type(field(w, "txtDocumento"), QStringLiteral("R1"));
        combo(w, "lcbPartic")->setKey(2);
        // No to the requisition question, which comes as a warning with Yes and No. Two messages
        // in all shows that the click while browsing showed none.
        dialogs().queueAnswer(No);
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().icon, MessageIcon::Warning);
        QCOMPARE(dialogs().last().buttons, Yes | No);
        QCOMPARE(dialogs().shown().size(), 2);
    }

    // A movement of the multi-product window shows one row per line; quotes never show.
    void multiLineMovementRowByRow()
    {
        addEmpresas(1);
        // Movement a has two lines, one for each product. The quote after it holds a line that
        // never becomes a row.
        const int a = movimento(QStringLiteral("E"), QDate(2024, 5, 2),
                                {MovementLine{int(m_parafuso), 10, 2.0, {}}, MovementLine{int(m_porca), 4, 3.0, {}}});
        movimento(QStringLiteral("O"), QDate(2024, 5, 3), {MovementLine{int(m_parafuso), 7, 9.9, {}}}, 2);
        const int c = movimento(QStringLiteral("S"), QDate(2024, 5, 4), {MovementLine{int(m_parafuso), 3, 9.9, {}}}, 2,
                                QStringLiteral("R5"));
        auto *w = open();
        // Three rows: the two lines of a and the one line of c.
        QCOMPARE(w->movimentacao().count(), 3);
        // The window opens on the last row, the exit c, showing the client labels and its
        // requisition.
        QCOMPARE(shown(w), (std::pair{c, int(m_parafuso)}));
        QCOMPARE(w->tipo(), QStringLiteral("S"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), QStringLiteral("Cliente"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label13")->text(), QStringLiteral("Requisição"));
        QCOMPARE(combo(w, "lcbPartic")->currentText(), QStringLiteral("Bruno"));
        QCOMPARE(field(w, "txtPartic")->text(), QStringLiteral("2"));
        QCOMPARE(field(w, "txtDocumento")->text(), QStringLiteral("R5"));
        // On the last row, there is no next or last row to go to.
        QVERIFY(!WindowFixture::enabled(w, "btProximo"));
        QVERIFY(!WindowFixture::enabled(w, "btUltimo"));
        // The first row is a's Parafuso line, with a's date and the time 9:00.
        WindowFixture::click(w, "btPrimeiro");
        QCOMPARE(shown(w), (std::pair{a, int(m_parafuso)}));
        QCOMPARE(w->tipo(), QStringLiteral("E"));
        QCOMPARE(WindowFixture::child<QLabel>(w, "Label2")->text(), QStringLiteral("Fornecedor"));
        QCOMPARE(WindowFixture::child<QDateEdit>(w, "txtData")->date(), QDate(2024, 5, 2));
        QCOMPARE(WindowFixture::child<QTimeEdit>(w, "txtHora")->time(), QTime(9, 0));
        QCOMPARE(field(w, "txtCodBarra")->text(), QStringLiteral("10"));
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("10,00"));
        QCOMPARE(field(w, "txtPreco")->text(), QStringLiteral("2,00"));
        QVERIFY(!WindowFixture::enabled(w, "btAnterior"));
        // The next row is the other line of the same movement.
        WindowFixture::click(w, "btProximo");
        QCOMPARE(shown(w), (std::pair{a, int(m_porca)}));
        QCOMPARE(combo(w, "lcbProduto")->currentText(), QStringLiteral("Porca"));
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("4,00"));

        // Declined: nothing changes.
        dialogs().queueAnswer(No);
        WindowFixture::click(w, "btExclui");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Exclusão de Movimentação"));
        QCOMPARE(dialogs().last().text, QStringLiteral("Confirma exclusão desta Movimentação?"));
        // Four lines remain: two in a, one in the quote and one in c.
        QCOMPARE(f().count(QStringLiteral("ItensMovimentacoes")), 4);
        // The row's line goes, its product is recomputed, the header stays for the other line.
        dialogs().queueAnswer(Yes);
        WindowFixture::click(w, "btExclui");
        // Movement a keeps one line. Porca, with no line left, is recomputed to 0 in stock and 0
        // in cost.
        QCOMPARE(f().count(QStringLiteral("ItensMovimentacoes"), QStringLiteral("Movimentacao_ID = 1")), 1);
        QCOMPARE(header("Tipo", a).toString(), QStringLiteral("E"));
        QCOMPARE(produto("Quantidade", m_porca).toDouble(), 0.0);
        QCOMPARE(produto("Preco", m_porca).toDouble(), 0.0);
        QCOMPARE(shown(w), (std::pair{c, int(m_parafuso)})); // the last row
        // The header goes with its last line.
        WindowFixture::click(w, "btPrimeiro");
        dialogs().queueAnswer(Yes);
        // Deleting a's last row removes its header. Parafuso is left with c's exit of 3, since the
        // quote counts for nothing: -3.
        WindowFixture::click(w, "btExclui");
        QVERIFY(header("Tipo", a).isNull());
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), -3.0);
        QCOMPARE(w->movimentacao().count(), 1);
        QCOMPARE(dialogs().pendingAnswers(), 0);
    }

    void editingARowOfAMultiLineMovement()
    {
        addEmpresas(1);
        // a holds Parafuso 10 and Porca 4 in sector 3; b is an exit of 3 Parafuso under
        // requisition R5 of client 2.
        const int a = movimento(QStringLiteral("E"), QDate(2024, 5, 2),
                                {MovementLine{int(m_parafuso), 10, 2.0, {}}, MovementLine{int(m_porca), 4, 3.0, 3}});
        const int b = movimento(QStringLiteral("S"), QDate(2024, 5, 4), {MovementLine{int(m_parafuso), 3, 9.9, {}}}, 2,
                                QStringLiteral("R5"));
        const qint64 arruela = f().addProduto(QStringLiteral("30"), QStringLiteral("Arruela"));
        // A stored balance that only a recomputation puts right.
        f().db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = 999 WHERE Produto_ID = :P"),
                      {{"P", m_parafuso}});
        // The lists are read again, so the window knows Arruela.
        f().listas().atualizaListas();
        auto *w = open();
        // btPrimeiro, then btProximo, reaches a's Porca line.
        WindowFixture::click(w, "btPrimeiro");
        WindowFixture::click(w, "btProximo");
        QCOMPARE(shown(w), (std::pair{a, int(m_porca)}));
        WindowFixture::click(w, "btAltera");
        QVERIFY(w->alterando());
        QVERIFY(WindowFixture::child<QDateEdit>(w, "txtData")->hasFocus());
        // Fechar is off while editing.
        QVERIFY(!WindowFixture::enabled(w, "btFechar"));
        WindowFixture::child<QDateEdit>(w, "txtData")->setDate(QDate(2024, 5, 6));
        // Reference 30 switches the line to Arruela.
        WindowFixture::retype(field(w, "txtCodBarra"), QStringLiteral("30"));
        QCOMPARE(combo(w, "lcbProduto")->currentText(), QStringLiteral("Arruela"));
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("5"));
        WindowFixture::retype(field(w, "txtPreco"), QStringLiteral("4"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QVERIFY(!w->editando());
        // The shared header changed; the line moved to the new product, keeping its sector.
        QCOMPARE(header("Data", a).toDate(), QDate(2024, 5, 6));
        QVERIFY(header("Usuario", a).toString().startsWith(QStringLiteral(" admin às ")));
        QVERIFY(line("Quantidade", a, m_porca).isNull());
        QCOMPARE(line("Quantidade", a, arruela).toDouble(), 5.0);
        QCOMPARE(line("Setor_ID", a, arruela).toInt(), 3);
        // a's other line is unchanged.
        QCOMPARE(line("Quantidade", a, m_parafuso).toDouble(), 10.0);
        // Former product, new product, and the movement's other product are recomputed.
        QCOMPARE(produto("Quantidade", m_porca).toDouble(), 0.0);
        QCOMPARE(produto("Quantidade", arruela).toDouble(), 5.0);
        QCOMPARE(produto("Preco", arruela).toDouble(), 4.0);
        // Parafuso's 999 is recomputed: 10 in and 3 out gives 7.
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 7.0);
        // Still on the line just edited, not the movement's first line.
        QCOMPARE(shown(w), (std::pair{a, int(arruela)}));

        // An exit edited with its own requisition finds itself: Yes saves.
        WindowFixture::click(w, "btPrimeiro");
        // b is now the first row, since a's date moved to 6 May, after b's 4 May.
        QCOMPARE(shown(w).first, b);
        WindowFixture::click(w, "btAltera");
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("2"));
        // b's own R5 is found as a stored requisition, so the question comes. Yes saves the new
        // quantity and keeps the stored price 9.9, and Parafuso ends at 10 - 2 = 8.
        dialogs().queueAnswer(Yes);
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().text,
                 QStringLiteral("Este cliente já possui uma requisição com o número informado! Deseja continuar?"));
        QVERIFY(!w->editando());
        QCOMPARE(line("Quantidade", b, m_parafuso).toDouble(), 2.0);
        QCOMPARE(line("Preco", b, m_parafuso).toDouble(), 9.9);
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 8.0);
    }

    // A change the database refuses is reported with its message; the edit goes on.
    void refusedChangeKeepsTheEdit()
    {
        addEmpresas(1);
        const int a = movimento(QStringLiteral("E"), QDate(2024, 5, 2),
                                {MovementLine{int(m_parafuso), 10, 2.0, {}}, MovementLine{int(m_porca), 4, 3.0, {}}});
        auto *w = open();
        // Opens on the last row, a's Porca line.
        QCOMPARE(shown(w), (std::pair{a, int(m_porca)}));
        WindowFixture::click(w, "btAltera");
        // Reference 10 would give a a second Parafuso line.
        WindowFixture::retype(field(w, "txtCodBarra"), QStringLiteral("10"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs().last().icon, MessageIcon::Error);
        // The text comes from the database's refusal and is shown in an error dialog.
        QCOMPARE(dialogs().last().text, QStringLiteral("Esta movimentação já possui um item deste produto."));
        QVERIFY(w->alterando());
        // Both lines stay as stored.
        QCOMPARE(line("Quantidade", a, m_porca).toDouble(), 4.0);
        QCOMPARE(line("Quantidade", a, m_parafuso).toDouble(), 10.0);
    }

    // Edits store the quantity as the field shows it, too.
    void editRoundsTheQuantity()
    {
        addEmpresas(1);
        const int a = movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 10, 2.0, 0}});
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        // 3,456 is stored as 3.46, both in the line and in the recomputed stock.
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("3,456"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(line("Quantidade", a, m_parafuso).toDouble(), 3.46);
        QCOMPARE(produto("Quantidade", m_parafuso).toDouble(), 3.46);
        // Cancelling an edit puts the row back.
        WindowFixture::click(w, "btAltera");
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("7"));
        // btCancela discards the typed 7.
        WindowFixture::click(w, "btCancela");
        QVERIFY(!w->editando());
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("3,46"));
    }

    void referenceSelectsTheProduct_data()
    {
        QTest::addColumn<bool>("replace"); // else typed after "10"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("leftWith"); // the reference shown after leaving the field
        // Typing 0 after 10 gives 100, the longer reference.
        QTest::newRow("a longer reference") << false << "0"
                                            << "Parafuso longo"
                                            << "100";
        // 10x matches nothing: Parafuso stays chosen, and leaving the field shows its reference 10
        // again.
        QTest::newRow("no such reference: product kept") << false << "x"
                                                         << "Parafuso"
                                                         << "10";
        // AB-1, typed over 10, matches exactly.
        QTest::newRow("exact") << true << "AB-1"
                               << "Abraçadeira"
                               << "AB-1";
        // The match is case-sensitive: ab-1 chooses nothing, and the typed text stays.
        QTest::newRow("letter case differs: nothing chosen") << true << "ab-1"
                                                             << ""
                                                             << "ab-1";
        // Clearing the field clears the product.
        QTest::newRow("emptied: no product") << true << ""
                                             << ""
                                             << "";
    }
    void referenceSelectsTheProduct()
    {
        QFETCH(bool, replace);
        QFETCH(QString, typed);
        QFETCH(QString, product);
        QFETCH(QString, leftWith);
        // 100 starts with 10, and AB-1 matches only in its own letter case.
        f().addProduto(QStringLiteral("100"), QStringLiteral("Parafuso longo"));
        f().addProduto(QStringLiteral("AB-1"), QStringLiteral("Abraçadeira"));
        addEmpresas(1);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(field(w, "txtCodBarra"), QStringLiteral("10"));
        QCOMPARE(combo(w, "lcbProduto")->currentText(), QStringLiteral("Parafuso"));
        if (replace)
            WindowFixture::retype(field(w, "txtCodBarra"), typed);
        else
            WindowFixture::type(field(w, "txtCodBarra"), typed);
        QCOMPARE(combo(w, "lcbProduto")->currentText(), product);
        // Enter goes on to the quantity when a reference is typed, else to the product.
        WindowFixture::enter(field(w, "txtCodBarra"));
        // With text left in the reference field, Enter goes to the quantity, otherwise to the
        // product combo; this holds for ab-1 too, where no product was chosen.
        const bool filled = !leftWith.isEmpty();
        QCOMPARE(field(w, "txtQtde")->hasFocus(), filled);
        QCOMPARE(combo(w, "lcbProduto")->hasFocus(), !filled);
        // The product combo may have opened its list on focus; settle closes it before the text is
        // read.
        settle(combo(w, "lcbProduto"));
        QCOMPARE(field(w, "txtCodBarra")->text(), leftWith);
        // Unknown references show no message.
        QCOMPARE(dialogs().shown().size(), 0);
    }

    void suggestedPrice_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("onChoice"); // the price once the product is chosen
        QTest::addColumn<QString>("price");    // after leaving the field
        // Company 1's entries cost 2.0 and then 2.5, so the suggestion is the latest, 2,50, and it
        // shows only after leaving the reference.
        QTest::newRow("entry: the last entry's price in the company") << "rbEntrada"
                                                                      << "10"
                                                                      << ""
                                                                      << "2,50";
        QTest::newRow("return: the last entry's price, not the sale price") << "rbDevolucao"
                                                                            << "10"
                                                                            << ""
                                                                            << "2,50";
        // An exit takes the product's sale price, 9,90, shown as soon as the product is chosen.
        QTest::newRow("exit: the sale price") << "rbSaida"
                                              << "10"
                                              << "9,90"
                                              << "9,90";
        // Porca has no entries, so the suggestion is 0,00.
        QTest::newRow("entry without earlier entries: 0") << "rbEntrada"
                                                          << "20"
                                                          << ""
                                                          << "0,00";
        QTest::newRow("return without earlier entries: 0") << "rbDevolucao"
                                                           << "20"
                                                           << ""
                                                           << "0,00";
    }
    void suggestedPrice()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, reference);
        QFETCH(QString, onChoice);
        QFETCH(QString, price);
        // Two companies, so the company is chosen explicitly below.
        addEmpresas(2);
        movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 1, 2.0, 0}});
        movimento(QStringLiteral("E"), QDate(2024, 5, 3), {MovementLine{int(m_parafuso), 1, 2.5, 0}});
        // Later entries of another company, and exits, suggest nothing.
        movimento(QStringLiteral("E"), QDate(2024, 5, 4), {MovementLine{int(m_parafuso), 1, 7.0, 0}}, {}, {}, 2);
        movimento(QStringLiteral("S"), QDate(2024, 5, 5), {MovementLine{int(m_parafuso), 1, 8.0, 0}});
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        combo(w, "lcbEmpresa")->setKey(1);
        // The tipo column holds the radio button's object name.
        option(w, tipo.toLatin1());
        WindowFixture::type(field(w, "txtCodBarra"), reference);
        // Right after the choice, the price is empty for entries and returns and is the sale price
        // for exits.
        QCOMPARE(field(w, "txtPreco")->text(), onChoice);
        WindowFixture::enter(field(w, "txtCodBarra"));
        QCOMPARE(field(w, "txtPreco")->text(), price);
        // Re-reading the lists (a save in a register) is no new choice.
        WindowFixture::retype(field(w, "txtPreco"), QStringLiteral("1"));
        f().listas().atualizaListas();
        // Reading the lists again keeps the typed price and the reference.
        QCOMPARE(field(w, "txtPreco")->text(), QStringLiteral("1"));
        QCOMPARE(field(w, "txtCodBarra")->text(), reference);
        // Leaving the product field suggests again.
        combo(w, "lcbProduto")->setFocus(Qt::TabFocusReason);
        settle(combo(w, "lcbProduto"));
        field(w, "txtQtde")->setFocus(Qt::TabFocusReason);
        // Leaving the product combo suggests again for entries and returns, overwriting the typed
        // 1; for an exit, the typed 1 stays.
        QCOMPARE(field(w, "txtPreco")->text(), tipo == QLatin1String("rbSaida") ? QStringLiteral("1") : price);
    }

    // A save in a register re-reads the shared lists: the product being entered stays chosen, also
    // beyond the first rows the list reads at once.
    void choiceSurvivesReReadingTheLists()
    {
        // Three hundred products, R1 to R300, come before the one chosen, so Zíper lies far down
        // the list.
        f().db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                     "INSERT INTO Produtos (Referencia, Descricao) SELECT 'R' || i, 'Item ' || i "
                                     "FROM n"));
        const qint64 last = f().addProduto(QStringLiteral("Z"), QStringLiteral("Zíper"));
        addEmpresas(1);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        option(w, "rbSaida");
        WindowFixture::type(field(w, "txtCodBarra"), QStringLiteral("Z"));
        // Reference Z chooses Zíper, the last product added.
        QCOMPARE(combo(w, "lcbProduto")->key().toLongLong(), last);
        // A typed price, to see that no new suggestion replaces it.
        WindowFixture::retype(field(w, "txtPreco"), QStringLiteral("1"));
        f().listas().atualizaListas();
        QCOMPARE(combo(w, "lcbProduto")->key().toLongLong(), last);
        QCOMPARE(field(w, "txtCodBarra")->text(), QStringLiteral("Z"));
        QCOMPARE(field(w, "txtPreco")->text(), QStringLiteral("1"));
    }

    // "&Alterar", then Enter from the reference to the quantity (the path the window is built
    // for), a new quantity and "&Gravar": the stored price, party and date stay as they were.
    void editKeepsWhatIsStored_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("party");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shownDate");
        // The last entry's price (3,00) and the sale price (9,90) differ from the stored ones.
        QTest::newRow("entry price") << "E" << 2.0 << 1 << QDate(2024, 5, 2) << "02/05/2024";
        QTest::newRow("exit price") << "S" << 5.0 << 2 << QDate(2024, 5, 2) << "02/05/2024";
        // A client on an entry, or a supplier on an exit, is kept even though the party list
        // follows the type.
        QTest::newRow("client on an entry") << "E" << 2.0 << 2 << QDate(2024, 5, 2) << "02/05/2024";
        QTest::newRow("supplier on an exit") << "S" << 5.0 << 1 << QDate(2024, 5, 2) << "02/05/2024";
        // Dates outside 1900 to 2099 stay as stored when the date is not typed again;
        // newDateOutsideTheRangeRefused refuses them only when typed anew.
        QTest::newRow("date before the range") << "E" << 2.0 << 1 << QDate(1850, 7, 1) << "01/07/1850";
        QTest::newRow("the old empty date") << "E" << 2.0 << 1 << QDate(1899, 12, 30) << "30/12/1899";
    }
    void editKeepsWhatIsStored()
    {
        QFETCH(QString, tipo);
        QFETCH(double, price);
        QFETCH(int, party);
        QFETCH(QDate, date);
        QFETCH(QString, shownDate);
        addEmpresas(1);
        // Entries on 3 May at 3.0 make 3,00 the last entry price.
        movimento(QStringLiteral("E"), QDate(2024, 5, 3), {MovementLine{int(m_porca), 1, 3.0, 0}});
        movimento(QStringLiteral("E"), QDate(2024, 5, 3), {MovementLine{int(m_parafuso), 20, 3.0, 0}});
        // a is dated before those entries, so the first row is a.
        const int a = movimento(tipo, date, {MovementLine{int(m_parafuso), 10, price, 0}}, party);
        auto *w = open();
        WindowFixture::click(w, "btPrimeiro");
        QCOMPARE(shown(w).first, a);
        auto *data = WindowFixture::child<QDateEdit>(w, "txtData");
        // The stored date shows as it is, even outside the range the window accepts.
        QCOMPARE(data->text(), shownDate);
        QCOMPARE(combo(w, "lcbPartic")->key().toInt(), party);
        WindowFixture::click(w, "btAltera");
        // The focus is set directly on the reference, and Enter is taken from there to the
        // quantity.
        field(w, "txtCodBarra")->setFocus(Qt::TabFocusReason);
        WindowFixture::enter(field(w, "txtCodBarra"));
        QVERIFY(field(w, "txtQtde")->hasFocus());
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("4"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        QVERIFY(!w->editando());
        QCOMPARE(line("Quantidade", a, m_parafuso).toDouble(), 4.0);
        // Price, party and date read back as stored before the edit.
        QCOMPARE(line("Preco", a, m_parafuso).toDouble(), price);
        QCOMPARE(header("Pessoa_ID", a).toInt(), party);
        QCOMPARE(header("Data", a).toDate(), date);
    }

    // A date typed anew must lie in the accepted range; the edit goes on at the date.
    void newDateOutsideTheRangeRefused()
    {
        addEmpresas(1);
        const int a = movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 10, 2.0, 0}});
        auto *w = open();
        WindowFixture::click(w, "btAltera");
        auto *data = WindowFixture::child<QDateEdit>(w, "txtData");
        // Year 224, far before the accepted range.
        data->setDate(QDate(224, 3, 1));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().text,
                 QStringLiteral("A data 01/03/0224 está fora da faixa aceita (01/01/1900 a 31/12/2099)."));
        QVERIFY(w->alterando());
        // The focus returns to the date, and the stored date is unchanged.
        QVERIFY(data->hasFocus());
        QCOMPARE(header("Data", a).toDate(), QDate(2024, 5, 2));
    }

    // The line shown was deleted meanwhile (another window or workstation): the edit is refused
    // and does not bring it back.
    void staleEditRefused()
    {
        addEmpresas(1);
        const int a = movimento(QStringLiteral("E"), QDate(2024, 5, 2),
                                {MovementLine{int(m_parafuso), 10, 2.0, 0}, MovementLine{int(m_porca), 4, 3.0, 0}});
        auto *w = open();
        QCOMPARE(shown(w), (std::pair{a, int(m_porca)}));
        WindowFixture::click(w, "btAltera");
        // The line is deleted outside the window after the edit has started.
        MovementService(f().db()).excluiItem(a, int(m_porca), true);
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("5"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
        QCOMPARE(dialogs().last().text,
                 QStringLiteral("O item desta linha da movimentação %1 não existe mais.").arg(a));
        // The refused save does not store the line again; Porca, with no line, stays at 0.
        QVERIFY(line("Quantidade", a, m_porca).isNull());
        QCOMPARE(produto("Quantidade", m_porca).toDouble(), 0.0);
    }

    // While a movement is typed ("&Fechar" disabled) the close box asks: No keeps the typing,
    // Yes drops it and closes.
    void closeBoxAsksWhileTyping()
    {
        addEmpresas(1);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::retype(field(w, "txtQtde"), QStringLiteral("3"));
        dialogs().queueAnswer(No);
        // closeFrame returns whether the window closed. No keeps it open with the new entry and
        // its typed 3.
        QVERIFY(!WindowFixture::closeFrame(w));
        QCOMPARE(
            dialogs().last().text,
            QStringLiteral("A movimentação em digitação ainda não foi gravada.\rDeseja fechar a janela e perdê-la?"));
        QVERIFY(w->incluindo());
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("3"));
        dialogs().queueAnswer(Yes);
        // Yes closes the window without saving anything.
        QVERIFY(WindowFixture::closeFrame(w));
        QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 0);
    }

    // The party belongs to the type: a change of type while entering clears it.
    void typeChangeClearsTheParty()
    {
        addEmpresas(1);
        auto *w = open();
        auto *partic = combo(w, "lcbPartic");
        // Before any type is chosen, the party combo lists clients.
        QCOMPARE(partic->list(), f().listas().qrPesqClientes);
        WindowFixture::click(w, "btNovo");
        option(w, "rbEntrada");
        // An entry lists suppliers.
        QCOMPARE(partic->list(), f().listas().qrPesqFornecedores);
        partic->setKey(1);
        QCOMPARE(partic->currentText(), QStringLiteral("Ferragens Sul"));
        // Switching to an exit swaps in the client list and clears the supplier that was chosen.
        option(w, "rbSaida");
        QCOMPARE(partic->list(), f().listas().qrPesqClientes);
        QVERIFY(!partic->hasChoice());
        QCOMPARE(field(w, "txtPartic")->text(), QString());
        partic->setKey(2);
        QCOMPARE(field(w, "txtPartic")->text(), QStringLiteral("2"));
        // A return also clears the choice.
        option(w, "rbDevolucao");
        QVERIFY(!partic->hasChoice());
        // Delete clears the party too.
        partic->setKey(2);
        partic->setFocus();
        settle(partic);
        // Delete in the combo clears the party and its id field.
        QTest::keyClick(partic, Qt::Key_Delete);
        QVERIFY(!partic->hasChoice());
        QCOMPARE(field(w, "txtPartic")->text(), QString());
        // Passing through the type group keeps the type chosen.
        WindowFixture::enter(WindowFixture::child<QTimeEdit>(w, "txtHora"));
        // Enter from the time passes through the type group, where a new entry without a type got
        // E; here the chosen D stays.
        QCOMPARE(w->tipo(), QStringLiteral("D"));
    }

    void company_data()
    {
        QTest::addColumn<int>("empresas");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("stored");
        // With one company, the company panel is hidden and the window is 224 pixels high; with
        // two, the panel shows and the window is 260 pixels high.
        QTest::newRow("one company: taken without asking") << 1 << 224 << 1;
        QTest::newRow("two companies: chosen") << 2 << 260 << 2;
    }
    void company()
    {
        QFETCH(int, empresas);
        QFETCH(int, height);
        QFETCH(int, stored);
        addEmpresas(empresas);
        auto *w = open();
        // The panel is visible only with more than one company.
        QCOMPARE(!WindowFixture::child<QWidget>(w, "pnlEmpresa")->isHidden(), empresas > 1);
        QCOMPARE(w->height(), height);
        WindowFixture::click(w, "btNovo");
        option(w, "rbDevolucao");
        if (empresas > 1) {
            // The company comes before the reference.
            WindowFixture::enter(field(w, "txtDocumento"));
            // Enter from the document goes to the company combo, which comes before the reference.
            QVERIFY(combo(w, "lcbEmpresa")->hasFocus());
            settle(combo(w, "lcbEmpresa"));
            combo(w, "lcbEmpresa")->setKey(2);
        } else {
            // With one company, the combo is not found at all.
            QVERIFY(!combo(w, "lcbEmpresa"));
        }
        // A return of 1 Parafuso at the suggested 0,00, which a return accepts.
        WindowFixture::type(field(w, "txtCodBarra"), QStringLiteral("10"));
        WindowFixture::enter(field(w, "txtCodBarra"));
        WindowFixture::type(field(w, "txtQtde"), QStringLiteral("1"));
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().shownTexts(), QStringList());
        // The company stored is the only one, or the one chosen.
        QCOMPARE(header("Empresa_ID", 1).toInt(), stored);
        // No sector chosen: sector 0; no party chosen: none.
        QVERIFY(!line("Setor_ID", 1, m_parafuso).isNull());
        // No sector chosen stores sector 0, not null, while no party chosen stores null.
        QCOMPARE(line("Setor_ID", 1, m_parafuso).toInt(), 0);
        QVERIFY(header("Pessoa_ID", 1).isNull());
    }

    void partySearchFollowsTheType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<bool>("fornecedor");
        QTest::addColumn<int>("listed");
        // An entry searches suppliers only and an exit clients only; a return checks neither box
        // and lists both people.
        QTest::newRow("entry: suppliers") << "rbEntrada" << false << true << 1;
        QTest::newRow("exit: clients") << "rbSaida" << true << false << 1;
        QTest::newRow("return: everybody") << "rbDevolucao" << false << false << 2;
    }
    void partySearchFollowsTheType()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, cliente);
        QFETCH(bool, fornecedor);
        QFETCH(int, listed);
        addEmpresas(1);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        option(w, tipo.toLatin1());
        auto *partic = combo(w, "lcbPartic");
        partic->setFocus();
        settle(partic);
        // Filled in by the modal callback; -1 would show that it never ran.
        int rows = -1;
        QString chosen;
        // whenModal runs the callback on the next modal window, here the person search that F2
        // opens.
        WindowFixture::whenModal([&](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqPessoas *>(modal);
            QVERIFY(search);
            auto *chkCliente = WindowFixture::child<QCheckBox>(search, "chkCliente");
            QCOMPARE(chkCliente->isChecked(), cliente);
            QCOMPARE(WindowFixture::child<QCheckBox>(search, "chkFornecedor")->isChecked(), fornecedor);
            // The client box is shown but cannot be changed.
            QVERIFY(!chkCliente->isEnabled());
            rows = search->resultado()->rowCount();
            // The id of the row under the cursor, which Return then chooses.
            chosen = QString::number(search->resultado()
                                         ->value(search->grade()->currentIndex().row(), QStringLiteral("Pessoa_ID"))
                                         .toLongLong());
            QTest::keyClick(search->grade(), Qt::Key_Return);
        });
        QTest::keyClick(partic, Qt::Key_F2);
        QCOMPARE(rows, listed);
        // The chosen person's id fills txtPartic.
        QCOMPARE(field(w, "txtPartic")->text(), chosen);
        QVERIFY(partic->hasChoice());
    }

    void productSearchChoosesTheProduct()
    {
        addEmpresas(1);
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        option(w, "rbSaida");
        // In the product search that F2 opens, typing 10 in its reference filter and pressing
        // Return chooses Parafuso.
        WindowFixture::whenModal([](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqProd *>(modal);
            QVERIFY(search);
            WindowFixture::type(search->txtReferencia(), QStringLiteral("10"));
            QTest::keyClick(search->grade(), Qt::Key_Return);
        });
        field(w, "txtCodBarra")->setFocus();
        QTest::keyClick(field(w, "txtCodBarra"), Qt::Key_F2);
        QCOMPARE(combo(w, "lcbProduto")->currentText(), QStringLiteral("Parafuso"));
        QCOMPARE(field(w, "txtCodBarra")->text(), QStringLiteral("10"));
        // An exit suggests the sale price, 9,90.
        QCOMPARE(field(w, "txtPreco")->text(), QStringLiteral("9,90"));
    }

    void commandsWhileEditing()
    {
        addEmpresas(1);
        movimento(QStringLiteral("E"), QDate(2024, 5, 2), {MovementLine{int(m_parafuso), 10, 2.0, 0}});
        auto *w = open();
        // With a stored movement, printing is available.
        QVERIFY(WindowFixture::enabled(w, "btnImprimir"));
        WindowFixture::click(w, "btNovo");
        QVERIFY(w->incluindo());
        // Including disables every command except saving and cancelling, including Fechar and the
        // Visualizar1 action.
        for (const char *off : {"btNovo", "btAltera", "btExclui", "btPesquisa", "btnImprimir", "btPrimeiro",
                                "btAnterior", "btUltimo", "btProximo", "btFechar"})
            QVERIFY2(!WindowFixture::enabled(w, off), off);
        QVERIFY(!w->findChild<QAction *>(QStringLiteral("Visualizar1"))->isEnabled());
        QVERIFY(WindowFixture::enabled(w, "btGrava"));
        // The fields are enabled only while editing.
        QVERIFY(WindowFixture::child<QWidget>(w, "pnlCampos")->isEnabled());
        WindowFixture::click(w, "btCancela");
        QVERIFY(!w->editando());
        QVERIFY(!WindowFixture::child<QWidget>(w, "pnlCampos")->isEnabled());
        // Cancelling puts the shown row back.
        QCOMPARE(field(w, "txtQtde")->text(), QStringLiteral("10,00"));

        // "Procurar" opens the movement search; closed without a choice, the row shown stays.
        const auto before = shown(w);
        QString opened;
        // The search closes through its own Fechar button with nothing chosen.
        WindowFixture::whenModal([&](QWidget *modal) {
            opened = modal->metaObject()->className();
            WindowFixture::click(modal, "btFechar");
        });
        WindowFixture::click(w, "btPesquisa");
        // The class name, namespace included, identifies the movement search.
        QCOMPARE(opened, QStringLiteral("armavelo::TfrmPesqMovimentacao"));
        QCOMPARE(shown(w), before);
        WindowFixture::click(w, "btnImprimir");
        // Printing and preview each show a dialog whose caption starts with Impressão or
        // Visualização.
        QVERIFY(dialogs().last().caption.startsWith(QStringLiteral("Impressão")));
        w->findChild<QAction *>(QStringLiteral("Visualizar1"))->trigger();
        QVERIFY(dialogs().last().caption.startsWith(QStringLiteral("Visualização")));

        // One window: the command again brings it to the front.
        QCOMPARE(open(), w);
        WindowFixture::click(w, "btFechar");
        // Closing deletes the window later; delivering the posted DeferredDelete events runs that
        // deletion, so the form registry no longer lists it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f().principal().forms().form(QStringLiteral("TfrmMovimentacao")));
    }

    void noCompanyNoWindow()
    {
        // With no company, the window does not open, and a message says why.
        QVERIFY(!open());
        QCOMPARE(dialogs().last().text, QStringLiteral("É necessário cadastrar pelo menos uma empresa!"));
    }
};

// QTEST_MAIN creates a full application, which the widgets need.
QTEST_MAIN(TstMovimentacaoWindow)
#include "tst_movimentacao_window.moc"
