/*
 * Drives the product register window end to end. Each test gets a fresh WindowFixture, seeds
 * groups, products, companies and movements, opens TfrmProdutos, and presses its buttons and keys
 * by object name. It then checks both the widgets and the Produtos rows read back through SQL.
 * Messages go through DialogService, which records their texts and captions for the tests to
 * compare and answers confirmations from a queue. Editing follows Novo or Alterar, then Gravar or
 * Cancelar, and several tests check what each step keeps or refuses.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "registers/RegisterDataset.h"
#include "registers/ui/RecordTableModel.h"
#include "registers/ui/TfrmPesqProd.h"
#include "registers/ui/TfrmProdutos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace armavelo;
using test::WindowFixture;

class TstProdutosWindow : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    WindowFixture &f() { return m_f.get(); }
    // The singleton the window shows its messages through; the tests read its record of them and
    // queue its answers.
    DialogService &dialogs() { return DialogService::instance(); }

    // The second name is the one the main window's form list knows the window by, as closingGuard
    // looks it up.
    TfrmProdutos *open() { return f().open<TfrmProdutos>("Produtos2", "TfrmProdutos"); }
    // The column name is spliced into the SQL text while the reference is bound, so only fixed
    // column names may be passed. The default "10" is the reference most tests add.
    QVariant stored(const QString &column, const QString &referencia = QStringLiteral("10"))
    {
        return f().value(QStringLiteral("SELECT %1 FROM Produtos WHERE Referencia = :R").arg(column),
                         {{"R", referencia}});
    }

private Q_SLOTS:
    // Set before any window opens, so fields show "38,00" and typed "9,90" is read with a decimal
    // comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    // A fixture that fails to start fails the test before its body runs.
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    void newProductTypedAndSavedFromTheLastField()
    {
        f().addGrupo(QStringLiteral("Ferragens"));
        auto *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Produtos"));
        WindowFixture::click(w, "btNovo");
        // Novo puts the focus on the reference and prefills one unit per package.
        QVERIFY(WindowFixture::field(w, "txtReferencia")->hasFocus());
        QCOMPARE(WindowFixture::field(w, "txtQtdPacote")->text(), QStringLiteral("1"));
        WindowFixture::type(WindowFixture::field(w, "txtReferencia"), QStringLiteral("10"));
        // Enter moves the focus to the next field in order.
        WindowFixture::enter(WindowFixture::field(w, "txtReferencia"));
        QVERIFY(WindowFixture::field(w, "txtDescricao")->hasFocus());
        WindowFixture::type(WindowFixture::field(w, "txtDescricao"), QStringLiteral("Parafuso sextavado"));
        WindowFixture::enter(WindowFixture::field(w, "txtDescricao"));
        WindowFixture::type(WindowFixture::field(w, "txtUnidade"), QStringLiteral("UN"));
        WindowFixture::enter(WindowFixture::field(w, "txtUnidade"));
        auto *grupo = WindowFixture::child<QComboBox>(w, "lcbGrupo");
        QVERIFY(grupo->hasFocus());
        grupo->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only on a user choice, so the
        // test emits it for the window to take the group.
        Q_EMIT grupo->activated(0);
        WindowFixture::enter(grupo);
        WindowFixture::type(WindowFixture::field(w, "txtQuantidadeMinima"), QStringLiteral("5"));
        // retype is used because the field already holds the prefilled 1.
        WindowFixture::retype(WindowFixture::field(w, "txtQtdPacote"), QStringLiteral("12"));
        WindowFixture::type(WindowFixture::field(w, "txtPacote"), QStringLiteral("3/2"));
        // 3 packages of 12 plus 2 gives a stock of 38, shown with two decimals.
        QCOMPARE(WindowFixture::field(w, "txtQuantidade")->text(), QStringLiteral("38,00"));
        WindowFixture::type(WindowFixture::field(w, "txtPrecoVenda"), QStringLiteral("9,90"));
        WindowFixture::type(WindowFixture::field(w, "txtLocalizacao"), QStringLiteral("Prateleira 3"));
        // Up goes back one field; Enter in the last field saves.
        QTest::keyClick(WindowFixture::field(w, "txtLocalizacao"), Qt::Key_Up);
        QVERIFY(WindowFixture::field(w, "txtPrecoVenda")->hasFocus());
        WindowFixture::enter(WindowFixture::field(w, "txtLocalizacao"));
        // No dialog at all means Gravar found nothing to refuse.
        QCOMPARE(dialogs().shown().size(), 0);
        QCOMPARE(w->dataset().state(), DatasetState::Browse);
        QCOMPARE(stored(QStringLiteral("Descricao")).toString(), QStringLiteral("Parafuso sextavado"));
        QCOMPARE(stored(QStringLiteral("Quantidade")).toDouble(), 38.0);
        QCOMPARE(stored(QStringLiteral("QtdPacote")).toDouble(), 12.0);
        QCOMPARE(stored(QStringLiteral("QuantidadeMinima")).toDouble(), 5.0);
        QCOMPARE(stored(QStringLiteral("PrecoVenda")).toDouble(), 9.9);
        // 1 is the id of the only group added.
        QCOMPARE(stored(QStringLiteral("Grupo_ID")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("Localizacao")).toString(), QStringLiteral("Prateleira 3"));
        // After saving, the package text still reads 3/2 for 38 at 12 per package.
        QCOMPARE(w->txtPacote()->text(), QStringLiteral("3/2"));
    }

    // The balance and average cost belong to the ledger: a movement saved while the product window
    // is open must survive an edit of the product's other fields.
    void editKeepsStockChangedMeanwhile()
    {
        // The product starts with 5 in stock at a cost of 2.
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"Quantidade", 5.0}, {"Preco", 2.0}});
        auto *w = open();
        // Changed behind the window before Alterar. Entering edit then shows 42, so editing
        // rereads the row.
        f().db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = 42, Preco = 3.5 WHERE Referencia = '10'"));
        WindowFixture::click(w, "btAlterar");
        QCOMPARE(WindowFixture::field(w, "txtQuantidade")->text(), QStringLiteral("42,00"));
        WindowFixture::retype(WindowFixture::field(w, "txtLocalizacao"), QStringLiteral("Prateleira 9"));
        // Changed again after editing began. The save below must keep 43 and 3.75, not the 42 and
        // 3.5 the form loaded.
        f().db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = 43, Preco = 3.75 WHERE Referencia = '10'"));
        WindowFixture::click(w, "btGravar");
        QCOMPARE(dialogs().shown().size(), 0);
        QCOMPARE(stored(QStringLiteral("Localizacao")).toString(), QStringLiteral("Prateleira 9"));
        QCOMPARE(stored(QStringLiteral("Quantidade")).toDouble(), 43.0);
        QCOMPARE(stored(QStringLiteral("Preco")).toDouble(), 3.75);
    }

    // Typing a margin sets the sale price to cost × (1 + margin/100), shown with two places but
    // stored with four: 12.34 at 10 gives 13.574, shown as 13,57. A margin of 10,5 gives 13.6357
    // and is stored as the whole 10. Typing a sale price of 15 sets the margin to 22.
    void marginAndSalePriceFollowEachOther_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("otherField");
        QTest::addColumn<QString>("otherShows");
        QTest::addColumn<double>("storedPrice");
        QTest::addColumn<int>("storedMargin");
        QTest::newRow("margin 10 on 12.34") << "txtPercLucro"
                                            << "10"
                                            << "txtPrecoVenda"
                                            << "13,57" << 13.574 << 10;
        QTest::newRow("margin with decimals, stored whole") << "txtPercLucro"
                                                            << "10,5"
                                                            << "txtPrecoVenda"
                                                            << "13,64" << 13.6357 << 10;
        QTest::newRow("sale price 15") << "txtPrecoVenda"
                                       << "15"
                                       << "txtPercLucro"
                                       << "22,00%" << 15.0 << 22;
    }
    void marginAndSalePriceFollowEachOther()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, otherField);
        QFETCH(QString, otherShows);
        QFETCH(double, storedPrice);
        QFETCH(int, storedMargin);
        // PercLucro 50 is the starting margin, which every row replaces.
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"Preco", 12.34}, {"PercLucro", 50}});
        auto *w = open();
        // Two decimal places in the settings of the test database.
        QCOMPARE(WindowFixture::field(w, "txtPreco")->text(), QStringLiteral("12,34"));
        WindowFixture::click(w, "btAlterar");
        WindowFixture::retype(WindowFixture::field(w, fieldName.toLatin1()), typed);
        QCOMPARE(WindowFixture::field(w, otherField.toLatin1())->text(), otherShows);
        // Typing never rewrites the field being typed.
        QCOMPARE(WindowFixture::field(w, fieldName.toLatin1())->text(), typed);
        WindowFixture::click(w, "btGravar");
        QCOMPARE(stored(QStringLiteral("PrecoVenda")).toDouble(), storedPrice);
        QCOMPARE(stored(QStringLiteral("PercLucro")).toInt(), storedMargin);
    }

    void salePriceOnAZeroCostLeavesTheMargin()
    {
        f().addProduto(QStringLiteral("10"), QStringLiteral("Brinde"), {{"Preco", 0.0}, {"PercLucro", 7}});
        auto *w = open();
        WindowFixture::click(w, "btAlterar");
        // With zero cost no margin can be derived, so the margin field keeps 7,00% and no dialog
        // appears.
        WindowFixture::retype(WindowFixture::field(w, "txtPrecoVenda"), QStringLiteral("15"));
        QCOMPARE(WindowFixture::field(w, "txtPercLucro")->text(), QStringLiteral("7,00%"));
        QCOMPARE(dialogs().shown().size(), 0);
    }

    // The field sees each prefix of the typed text. "3a/2" passes through "3", which sets the
    // stock to 36, before "3a" is refused with a message, so 36 stays.
    void packageField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("error");
        QTest::newRow("3/2") << "3/2"
                             << "38,00"
                             << "";
        QTest::newRow("3/") << "3/"
                            << "36,00"
                            << "";
        QTest::newRow("/5") << "/5"
                            << "5,00"
                            << "";
        QTest::newRow("7") << "7"
                           << "84,00"
                           << "";
        QTest::newRow("letter before the slash refused, stock kept") << "3a/2"
                                                                     << "36,00"
                                                                     << "'3a' não é um valor inteiro válido";
    }
    void packageField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stock);
        QFETCH(QString, error);
        // A stock of 38 at 12 per package shows as 3/2 when the window opens.
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"Quantidade", 38.0}, {"QtdPacote", 12.0}});
        auto *w = open();
        QCOMPARE(w->txtPacote()->text(), QStringLiteral("3/2"));
        WindowFixture::click(w, "btAlterar");
        WindowFixture::retype(w->txtPacote(), typed);
        QCOMPARE(WindowFixture::field(w, "txtQuantidade")->text(), stock);
        // "/" alone, typed on the way to "/5", keeps the stock without a message.
        QCOMPARE(dialogs().last().text, error);
    }

    // Text that is merely unfinished gives no message while typing, but leaving it with Enter
    // raises an Erro dialog and keeps the focus there. The stock comes from the last whole entry.
    // Clearing the field sets it to 0, so "/", "-", "+" and "-/" leave 0,00, while "3/-" keeps the
    // 36 set by "3". "-1/-2" gives -12 − 2 = -14.
    void packageLeftUnfinished_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QStringList>("whileTyping");
        QTest::addColumn<QStringList>("onLeaving");
        const QStringList none;
        QTest::newRow("lone slash") << "/"
                                    << "0,00" << none << QStringList{"'/' não é um valor inteiro válido"};
        QTest::newRow("lone minus") << "-"
                                    << "0,00" << none << QStringList{"'-' não é um valor inteiro válido"};
        QTest::newRow("lone plus") << "+"
                                   << "0,00" << none << QStringList{"'+' não é um valor inteiro válido"};
        QTest::newRow("minus after the slash") << "3/-"
                                               << "36,00" << none << QStringList{"'-' não é um valor inteiro válido"};
        QTest::newRow("minus before the slash") << "-/"
                                                << "0,00" << none << QStringList{"'-' não é um valor inteiro válido"};
        QTest::newRow("finished entry") << "3/"
                                        << "36,00" << none << none;
        QTest::newRow("negative entry") << "-1/-2"
                                        << "-14,00" << none << none;
        QTest::newRow("emptied") << ""
                                 << "0,00" << none << none;
        // Reported while typing, and not a second time.
        QTest::newRow("letter") << "3a"
                                << "36,00" << QStringList{"'3a' não é um valor inteiro válido"} << none;
    }
    void packageLeftUnfinished()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stock);
        QFETCH(QStringList, whileTyping);
        QFETCH(QStringList, onLeaving);
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"Quantidade", 38.0}, {"QtdPacote", 12.0}});
        auto *w = open();
        WindowFixture::click(w, "btAlterar");
        WindowFixture::retype(w->txtPacote(), typed);
        // Only the dialogs raised during retype are counted at this point.
        QCOMPARE(dialogs().shownTexts(), whileTyping);
        WindowFixture::enter(w->txtPacote());
        // mid skips the dialogs already seen while typing, leaving only those raised by leaving
        // the field.
        QCOMPARE(dialogs().shownTexts().mid(whileTyping.size()), onLeaving);
        if (!onLeaving.isEmpty())
            QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
        // Refused: the focus goes back to the field, and the stock stays as the last whole entry
        // (the emptied field, "3/") set it.
        QCOMPARE(w->txtPacote()->hasFocus(), !onLeaving.isEmpty());
        QCOMPARE(WindowFixture::field(w, "txtQuantidade")->text(), stock);
    }

    // With three products the window opens on C, which has units per package but no stock.
    void packageTextFollowsTheRowShown()
    {
        f().addProduto(QStringLiteral("1"), QStringLiteral("A"), {{"Quantidade", 38.0}, {"QtdPacote", 12.0}});
        f().addProduto(QStringLiteral("2"), QStringLiteral("B"), {{"Quantidade", 10.0}, {"QtdPacote", 0.0}});
        f().addProduto(QStringLiteral("3"), QStringLiteral("C"), {{"QtdPacote", 12.0}});
        auto *w = open();
        QCOMPARE(WindowFixture::field(w, "txtDescricao")->text(), QStringLiteral("C"));
        // A null stock empties the package text.
        QCOMPARE(w->txtPacote()->text(), QString());
        WindowFixture::click(w, "btPrimeiro");
        // A has 38 at 12 per package, which shows as 3/2.
        QCOMPARE(w->txtPacote()->text(), QStringLiteral("3/2"));
        // Zero units per package: the text is not rewritten.
        WindowFixture::click(w, "btProximo");
        QCOMPARE(w->txtPacote()->text(), QStringLiteral("3/2"));
    }

    // "10a" is refused against the stored "10A", so the check ignores case. Editing may keep the
    // row's own reference.
    void referenceCheck_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new product, existing reference") << true << "10" << true;
        QTest::newRow("new product, existing reference in other case") << true << "10a" << true;
        QTest::newRow("new product, new reference") << true << "11" << false;
        QTest::newRow("editing keeps its own reference") << false << "10" << false;
    }
    void referenceCheck()
    {
        QFETCH(bool, newRow);
        QFETCH(QString, reference);
        QFETCH(bool, refused);
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        f().addProduto(QStringLiteral("10A"), QStringLiteral("Porca"));
        auto *w = open();
        // Moves to the first row, reference 10, so Alterar edits that product.
        WindowFixture::click(w, "btPrimeiro");
        WindowFixture::click(w, newRow ? "btNovo" : "btAlterar");
        WindowFixture::retype(WindowFixture::field(w, "txtReferencia"), reference);
        // Leaving the field checks it.
        WindowFixture::enter(WindowFixture::field(w, "txtReferencia"));
        QCOMPARE(dialogs().shown().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(dialogs().last().text, QStringLiteral("Já existe um produto com esta referência"));
            QCOMPARE(dialogs().last().caption, QStringLiteral("Erro"));
            QVERIFY(WindowFixture::field(w, "txtReferencia")->hasFocus());
        }
        // And Gravar checks it again.
        WindowFixture::click(w, "btGravar");
        // A refused reference leaves the dataset in editing after Gravar, while an accepted new
        // one adds a third product.
        QCOMPARE(w->dataset().isEditing(), refused);
        QCOMPARE(f().count(QStringLiteral("Produtos")), newRow && !refused ? 3 : 2);
    }

    // Gravar refuses text in the minimum stock field with a message naming the field, puts the
    // focus on it, and inserts nothing.
    void typingThatTheColumnCannotHold()
    {
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(WindowFixture::field(w, "txtReferencia"), QStringLiteral("99"));
        WindowFixture::type(WindowFixture::field(w, "txtQuantidadeMinima"), QStringLiteral("cinco"));
        WindowFixture::click(w, "btGravar");
        QCOMPARE(dialogs().last().text, QStringLiteral("O campo Estoque Mínimo deve conter um número."));
        QVERIFY(WindowFixture::field(w, "txtQuantidadeMinima")->hasFocus());
        QCOMPARE(WindowFixture::field(w, "txtUnidade")->maxLength(), 5);
        QCOMPARE(f().count(QStringLiteral("Produtos")), 0);
    }

    // While a new row is open, Sair is disabled and closing the frame is refused with a warning;
    // the window stays in the main window's form list.
    void closingGuard()
    {
        auto *w = open();
        WindowFixture::click(w, "btNovo");
        QVERIFY(!WindowFixture::enabled(w, "btSair"));
        QVERIFY(!WindowFixture::closeFrame(w));
        QCOMPARE(dialogs().last().text, QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
        QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(f().principal().forms().form(QStringLiteral("TfrmProdutos")), w);
        WindowFixture::click(w, "btCancelar");
        WindowFixture::click(w, "btSair");
        // Runs the pending deferred deletions, after which the form list no longer finds the
        // window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f().principal().forms().form(QStringLiteral("TfrmProdutos")));
    }

    // With Yes queued for the confirmation, a product without movements is deleted. A product with
    // one movement instead leaves a refusal message and stays.
    void deletion_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("lastText");
        QTest::addColumn<int>("left");
        QTest::newRow("no movements: deleted") << false << "Confirma exclusão de Parafuso?" << 0;
        QTest::newRow("with movements: refused")
            << true
            << "Não foi possível fazer a exclusão deste produto! Verifique se não existem movimentações "
               "relacionadas a ele."
            << 1;
    }
    void deletion()
    {
        QFETCH(bool, moved);
        QFETCH(QString, lastText);
        QFETCH(int, left);
        const qint64 produto = f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        if (moved) {
            f().addEmpresa(1, QStringLiteral("Loja"));
            f().addMovimento(1, 1, QStringLiteral("E"), produto, 5);
        }
        auto *w = open();
        // Answers the confirmation that the deletion asks for.
        dialogs().queueAnswer(Yes);
        WindowFixture::click(w, "btExcluir");
        // The first dialog is the confirmation. The last is that same confirmation when the
        // deletion succeeds, or the refusal when it does not.
        QCOMPARE(dialogs().shown().first().caption, QStringLiteral("Exclusão de Produtos"));
        QCOMPARE(dialogs().last().text, lastText);
        QCOMPARE(f().count(QStringLiteral("Produtos")), left);
    }

    // The per-company stock box is hidden with one company, and the window is then 188 pixels
    // tall. With two companies the box shows and the window grows to 300.
    void stockPerCompany_data()
    {
        QTest::addColumn<int>("companies");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("height");
        QTest::newRow("one company: hidden") << 1 << false << 188;
        QTest::newRow("two companies: shown") << 2 << true << 300;
    }
    void stockPerCompany()
    {
        QFETCH(int, companies);
        QFETCH(bool, shown);
        QFETCH(int, height);
        for (int id = 1; id <= companies; ++id)
            f().addEmpresa(id, QStringLiteral("Empresa %1").arg(id));
        const qint64 produto = f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        f().addMovimento(1, 1, QStringLiteral("E"), produto, 10);
        f().addMovimento(2, 1, QStringLiteral("S"), produto, 3);
        f().addMovimento(3, 1, QStringLiteral("D"), produto, 1);
        f().addMovimento(4, 1, QStringLiteral("O"), produto, 5);
        auto *w = open();
        QCOMPARE(!w->gbEstoque()->isHidden(), shown);
        QCOMPARE(w->height(), height);
        if (!shown)
            return;
        const RecordTableModel *m = w->estoquePorEmpresa();
        // One row for each company.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Estoque Atual"));
        // The first company's row holds the balance from the four movements, 8; the second company
        // has 0.
        QCOMPARE(m->value(0, QStringLiteral("Estoque")).toDouble(), 8.0);
        // Column 1 is formatted in the locale with two decimals.
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("10,00"));
        QCOMPARE(m->value(1, QStringLiteral("Estoque")).toDouble(), 0.0);
    }

    // The codes are shown with the row, checked before it is saved and saved with it.
    void productCodes_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("ncm");
        QTest::addColumn<QString>("message"); // "": saved
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("both") << "7891000000014"
                              << "73181500"
                              << "" << QStringList{"7891000000014|73181500"};
        QTest::newRow("GTIN alone") << "17891000000028"
                                    << ""
                                    << "" << QStringList{"17891000000028|"};
        QTest::newRow("cleared") << ""
                                 << ""
                                 << "" << QStringList();
        QTest::newRow("wrong check digit")
            << "7891000000015"
            << "73181500"
            << "O GTIN 7891000000015 não confere: o último dígito (dígito verificador) está errado."
            << QStringList{"7891000000028|"};
        QTest::newRow("short NCM") << "7891000000014"
                                   << "7318"
                                   << "O NCM tem 8 dígitos: \"7318\" não serve." << QStringList{"7891000000028|"};
    }
    void productCodes()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, ncm);
        QFETCH(QString, message);
        const qint64 id = f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        // Every row starts with the GTIN 7891000000028 already stored for the product and no NCM.
        f().db().exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN) VALUES (:P, '7891000000028')"),
                      {{"P", id}});
        auto *w = open();
        QCOMPARE(WindowFixture::field(w, "txtGTIN")->text(), QStringLiteral("7891000000028"));
        // The code fields are read-only until Alterar.
        QVERIFY(!WindowFixture::field(w, "txtGTIN")->isEnabled());
        WindowFixture::click(w, "btAlterar");
        WindowFixture::retype(WindowFixture::field(w, "txtGTIN"), gtin);
        WindowFixture::retype(WindowFixture::field(w, "txtNCM"), ncm);
        WindowFixture::click(w, "btGravar");
        // Gravar shows the check's message when there is one, and nothing otherwise.
        QCOMPARE(dialogs().shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused save stays in editing and leaves the stored codes untouched. Clearing both
        // codes leaves no row at all.
        QCOMPARE(w->dataset().isEditing(), !message.isEmpty());
        QStringList stored;
        QSqlQuery q = f().db().exec(QStringLiteral("SELECT GTIN, NCM FROM ProdutosCodigos"));
        while (q.next())
            stored << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        QTEST(stored, "stored");
        if (!message.isEmpty()) {
            // Cancelled, the stored codes come back.
            WindowFixture::click(w, "btCancelar");
            QCOMPARE(WindowFixture::field(w, "txtGTIN")->text(), QStringLiteral("7891000000028"));
        }
    }

    void searchWindow()
    {
        // Four products are added, and the window opens on the last one, 210.
        for (const char *ref : {"10", "100", "10A", "210"})
            f().addProduto(QString::fromLatin1(ref), QStringLiteral("Item ") + QString::fromLatin1(ref));
        auto *w = open();
        QCOMPARE(WindowFixture::field(w, "txtReferencia")->text(), QStringLiteral("210"));
        QStringList listed;
        // The callback runs inside the search dialog while it is open modally, so the click on
        // btProcurar below can return a choice.
        WindowFixture::whenModal([&listed](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqProd *>(modal);
            QVERIFY(search);
            // The list starts empty until something is typed.
            QCOMPARE(search->resultado()->rowCount(), 0);
            // "10" lists 10, 100 and 10A but not 210, so the search matches from the start of the
            // reference.
            WindowFixture::type(search->txtReferencia(), QStringLiteral("10"));
            for (int row = 0; row < search->resultado()->rowCount(); ++row)
                listed << search->resultado()->value(row, QStringLiteral("Referencia")).toString();
            // Row 1 is 100. Return picks it, and the main window moves to that product.
            search->grade()->setCurrentIndex(search->resultado()->index(1, 0));
            QTest::keyClick(search->grade(), Qt::Key_Return);
        });
        WindowFixture::click(w, "btProcurar");
        QCOMPARE(listed, (QStringList{"10", "100", "10A"}));
        QCOMPARE(WindowFixture::field(w, "txtReferencia")->text(), QStringLiteral("100"));
        // Closing without choosing after an earlier choice hands back nothing.
        WindowFixture::whenModal([](QWidget *modal) {
            auto *search = qobject_cast<TfrmPesqProd *>(modal);
            // The list now holds 210, but Fechar closes the dialog without choosing it.
            WindowFixture::type(search->txtReferencia(), QStringLiteral("210"));
            WindowFixture::click(search, "btFechar");
        });
        WindowFixture::click(w, "btProcurar");
        QCOMPARE(WindowFixture::field(w, "txtReferencia")->text(), QStringLiteral("100"));
    }
};

// Creates a full application, since these tests open widgets and dialogs.
QTEST_MAIN(TstProdutosWindow)
#include "tst_produtos_window.moc"
