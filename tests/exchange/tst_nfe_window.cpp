// The NF-e import window driven as a user does: the files chosen through the scripted dialogs,
// a line without product chosen with F2, the note saved and shown in the multi-product window,
// and the same note refused the second time.

#include "StagedDatabase.h"
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "exchange/ui/ExchangeMenu.h"
#include "exchange/ui/TfrmImportaNfe.h"
#include "movements/ui/TfrmPedidos.h"
#include "shell/SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace armavelo;
using test::WindowFixture;

namespace {

const QString samples = QStringLiteral(ARMAVELO_NFE_SAMPLES);
const QString smallKey = QStringLiteral("35260312345678000195550010000010011102030400");

QString sample(const char *name)
{
    return samples + QLatin1Char('/') + QLatin1String(name);
}

class NfeFixture : public WindowFixture
{
public:
    NfeFixture() { ExchangeMenu::install(*this); }
};

} // namespace

class TstNfeWindow : public QObject
{
    Q_OBJECT

    test::PerTest<NfeFixture> m_f;
    NfeFixture &f() { return m_f.get(); }
    DialogService &dialogs() { return DialogService::instance(); }

    qint64 m_parafuso = 0;
    qint64 m_arruela = 0;

    void cadastros()
    {
        f().addEmpresa(1, QStringLiteral("Loja de Exemplo"));
        f().db().exec(QStringLiteral("UPDATE Empresa SET CNPJ = '11222333000181' WHERE Empresa_ID = 1"));
        f().listas().abreCabecalho();
        m_parafuso = f().addProduto(QStringLiteral("P1"), QStringLiteral("Parafuso 6mm"));
        m_arruela = f().addProduto(QStringLiteral("P2"), QStringLiteral("Arruela 6mm"));
        f().db().exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN) VALUES (:P, '7891000000014')"),
                      {{QStringLiteral("P"), m_parafuso}});
    }
    // The menu entry with `files` chosen in its dialog.
    TfrmImportaNfe *open(const QStringList &files)
    {
        dialogs().queueText(files.join(QLatin1Char('\n')));
        f().principal().action(QStringLiteral("ImportarNFe1"))->trigger();
        return qobject_cast<TfrmImportaNfe *>(f().principal().forms().form(QStringLiteral("TfrmImportaNfe")));
    }
    static QString cell(TfrmImportaNfe *w, int row, int column)
    {
        const QTableWidgetItem *item = WindowFixture::child<QTableWidget>(w, "lvItens")->item(row, column);
        return item ? item->text() : QString();
    }
    int count(const char *table)
    {
        return f().db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
    }

private slots:
    void init()
    {
        QVERIFY(m_f.start());
        cadastros();
    }
    void cleanup()
    {
        m_f.stop();
        QCOMPARE(dialogs().unanswered(), 0);
        QCOMPARE(dialogs().pendingAnswers(), 0);
    }

    void chooseWithF2AndSave()
    {
        TfrmImportaNfe *w = open({sample("pequena.xml")});
        QVERIFY(w);
        QCOMPARE(dialogs().shown().first().kind, QStringLiteral("openFiles"));
        QCOMPARE(w->notas(), 1);
        QCOMPARE(WindowFixture::child<QLabel>(w, "lbNumero")->text(), QStringLiteral("NF 1001/1"));
        QCOMPARE(WindowFixture::child<QComboBox>(w, "cbEmpresa")->currentData().toInt(), 1);
        QCOMPARE(WindowFixture::child<QLabel>(w, "lbAutorizacao")->text(), QStringLiteral("Autorizada"));
        auto *table = WindowFixture::child<QTableWidget>(w, "lvItens");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(cell(w, 0, TfrmImportaNfe::ColProduto), QStringLiteral("P1 - Parafuso 6mm"));
        QCOMPARE(cell(w, 0, TfrmImportaNfe::ColCusto), QStringLiteral("2,5000"));
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColProduto), QStringLiteral("não encontrado"));
        QCOMPARE(table->item(1, TfrmImportaNfe::ColProduto)->foreground().color(), QColor(Qt::red));
        QVERIFY(WindowFixture::child<QLabel>(w, "lbTotais")->text().contains(QStringLiteral("Valor da nota: 37,30")));

        // Saving with the line still missing is refused with the import's own reason.
        WindowFixture::click(w, "btGravar");
        QVERIFY(dialogs().last().text.contains(QStringLiteral("tem 1 produto(s) não encontrado(s)")));
        QCOMPARE(count("Movimentacoes"), 0);

        table->setCurrentCell(1, TfrmImportaNfe::ColProduto);
        f().queueChoice(QStringLiteral("TfrmPesqProd"), SearchChoice{m_arruela, 0});
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F2);
        QCOMPARE(f().searchesAsked(), QStringList{QStringLiteral("TfrmPesqProd")});
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColProduto), QStringLiteral("P2 - Arruela 6mm"));
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColQuantidade), QStringLiteral("3,0000"));
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColCusto), QStringLiteral("4,1000"));

        WindowFixture::click(w, "btGravar");
        // The supplier was new: told.
        QVERIFY(dialogs().last().text.startsWith(QStringLiteral("Fornecedor Distribuidora Ficticia")));
        const int movimento = f().db().scalar(QStringLiteral("SELECT MAX(Movimentacao_ID) FROM Movimentacoes")).toInt();
        QVERIFY(movimento > 0);
        QCOMPARE(test::rowsOf(f().db(),
                              "SELECT Produto_ID, Quantidade, Preco FROM ItensMovimentacoes ORDER BY Produto_ID", 3),
                 (QStringList{QStringLiteral("%1|10|2.5").arg(m_parafuso), QStringLiteral("%1|3|4.1").arg(m_arruela)}));
        QCOMPARE(test::rowsOf(f().db(), "SELECT Codigo, Produto_ID FROM FornecedoresProdutos ORDER BY Codigo", 2),
                 (QStringList{QStringLiteral("A-10|%1").arg(m_parafuso), QStringLiteral("B-20|%1").arg(m_arruela)}));
        QCOMPARE(w->notas(), 0);
        auto *pedidos = qobject_cast<TfrmPedidos *>(f().principal().forms().form(QStringLiteral("TfrmPedidos")));
        QVERIFY(pedidos);
        QCOMPARE(pedidos->movimento(), movimento);

        // The same note again: refused when the file is read, with the movement it became.
        WindowFixture::closeFrame(w);
        TfrmImportaNfe *again = open({sample("pequena.xml")});
        QVERIFY(again);
        QCOMPARE(again->notas(), 0);
        QCOMPARE(
            dialogs().last().text,
            QStringLiteral("pequena.xml: A nota %1 já foi importada na movimentação %2.").arg(smallKey).arg(movimento));
        QCOMPARE(count("Movimentacoes"), 1);
    }

    // Several files at once; a bad one is told and the others stay; a note without authorisation
    // is loaded only when the user says so.
    void severalFilesAndQuestions_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("notas");
        QTest::newRow("unauthorised taken") << true << 2;
        QTest::newRow("unauthorised left out") << false << 1;
    }
    void severalFilesAndQuestions()
    {
        QFETCH(bool, answer);
        dialogs().queueAnswer(Ok); // the truncated file
        dialogs().queueAnswer(answer ? Yes : No);
        TfrmImportaNfe *w = open({sample("truncada.xml"), sample("sem-autorizacao.xml"), sample("caixa.xml")});
        QVERIFY(w);
        const QStringList texts = dialogs().shownTexts();
        QTEST(w->notas(), "notas");
        QVERIFY2(texts.at(1).contains(QStringLiteral("truncada.xml")), qPrintable(texts.at(1)));
        QVERIFY(texts.at(2).contains(QStringLiteral("Deseja importá-la mesmo assim?")));
        QCOMPARE(WindowFixture::child<QComboBox>(w, "cbNota")->count(), w->notas());
    }

    // "Criar produto" makes the product from the line when the note is saved; with the setting,
    // the unit cost is the note's price alone.
    void createProductAndPriceAlone()
    {
        QCOMPARE(SettingsStore(f().db()).grava({2, 1, true}), QString());
        TfrmImportaNfe *w = open({sample("acrescimos.xml")});
        QVERIFY(w);
        QCOMPARE(cell(w, 0, TfrmImportaNfe::ColCusto), QStringLiteral("25,0000"));
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColProduto), QStringLiteral("não encontrado"));
        WindowFixture::child<QTableWidget>(w, "lvItens")->setCurrentCell(1, 0);
        QTest::mouseClick(WindowFixture::child<QPushButton>(w, "btCriarProduto"), Qt::LeftButton);
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColProduto), QStringLiteral("novo: PORCA SEXTAVADA 6MM"));
        const int produtos = count("Produtos");
        WindowFixture::click(w, "btGravar");
        QCOMPARE(count("Produtos"), produtos + 1);
        QCOMPARE(test::rowsOf(f().db(),
                              "SELECT P.Descricao, I.Preco FROM ItensMovimentacoes I JOIN Produtos P ON "
                              "P.Produto_ID = I.Produto_ID ORDER BY I.Produto_ID",
                              2),
                 (QStringList{"Parafuso 6mm|25", "PORCA SEXTAVADA 6MM|3.33"}));
    }

    // One choice covers the lines of a repeated code; the factor typed on a chosen line counts for
    // both and is remembered with the link. 2 + 3 boxes of 2: 10 units, (10.00 + 18.00) / 10 = 2.80.
    void repeatedCodeWithFactor()
    {
        TfrmImportaNfe *w = open({sample("repetido.xml")});
        QVERIFY(w);
        auto *table = WindowFixture::child<QTableWidget>(w, "lvItens");
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColProduto), QStringLiteral("não encontrado"));
        table->setCurrentCell(1, TfrmImportaNfe::ColProduto);
        f().queueChoice(QStringLiteral("TfrmPesqProd"), SearchChoice{m_arruela, 0});
        QTest::mouseClick(WindowFixture::child<QPushButton>(w, "btProduto"), Qt::LeftButton);
        QCOMPARE(cell(w, 0, TfrmImportaNfe::ColProduto), QStringLiteral("P2 - Arruela 6mm"));
        QCOMPARE(cell(w, 1, TfrmImportaNfe::ColProduto), QStringLiteral("P2 - Arruela 6mm"));
        QVERIFY(table->item(0, TfrmImportaNfe::ColFator)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(table->item(0, TfrmImportaNfe::ColQuantidade)->flags() & Qt::ItemIsEditable));
        table->item(0, TfrmImportaNfe::ColFator)->setText(QStringLiteral("2"));
        QTRY_COMPARE(cell(w, 1, TfrmImportaNfe::ColQuantidade), QStringLiteral("6,0000"));
        QCOMPARE(cell(w, 0, TfrmImportaNfe::ColQuantidade), QStringLiteral("4,0000"));
        QCOMPARE(cell(w, 0, TfrmImportaNfe::ColCusto), QStringLiteral("2,5000"));
        // A factor that is no number is refused and the one before stays.
        table->item(1, TfrmImportaNfe::ColFator)->setText(QStringLiteral("caixa"));
        QCOMPARE(dialogs().last().icon, MessageIcon::Warning);
        QTRY_COMPARE(cell(w, 1, TfrmImportaNfe::ColFator), QStringLiteral("2,0000"));
        WindowFixture::click(w, "btGravar");
        QCOMPARE(test::rowsOf(f().db(), "SELECT Produto_ID, Quantidade, Preco FROM ItensMovimentacoes", 3),
                 QStringList{QStringLiteral("%1|10|2.8").arg(m_arruela)});
        QCOMPARE(test::rowsOf(f().db(), "SELECT Codigo, Produto_ID, Fator FROM FornecedoresProdutos", 3),
                 QStringList{QStringLiteral("B-20|%1|2").arg(m_arruela)});
    }

    // The multi-product window's button opens the import.
    void buttonInMultiProductWindow()
    {
        auto *pedidos = qobject_cast<TfrmPedidos *>(
            f().MostraForm(QStringLiteral("TfrmPedidos"), [this] { return new TfrmPedidos(f()); }));
        QVERIFY(pedidos);
        auto *button = WindowFixture::child<QPushButton>(pedidos, "btImportaNfe");
        QVERIFY(button && !button->isHidden() && button->isEnabled());
        dialogs().queueText(QString()); // the file dialog cancelled
        button->click();
        QVERIFY(f().principal().forms().form(QStringLiteral("TfrmImportaNfe")));
        QCOMPARE(dialogs().last().kind, QStringLiteral("openFiles"));
    }
};

QTEST_MAIN(TstNfeWindow)
#include "tst_nfe_window.moc"
