/*
 * Tests the change-history window as opened from three places: the several-products order window,
 * the one-product movement window and the products register. It also checks the audit origin
 * recorded when a movement is deleted in the order window. Each slot gets its own
 * HistoricoFixture, with the movement menu installed on the main window. init adds a company, a
 * person and a product, creates yesterday's entry of 10, stores its line again as 12 and changes
 * the product's sale price from 2.5 to 3; these steps produce the history rows the tests read.
 * historico() flattens the table of the owner's child window named frmHistorico into strings.
 */
#include "WindowFixture.h"

#include "app/AuditContext.h"
#include "app/AuditOrigin.h"
#include "app/DialogService.h"
#include "movements/MovementService.h"
#include "movements/ui/MovementMenu.h"
#include "movements/ui/TfrmMovimentacao.h"
#include "movements/ui/TfrmPedidos.h"
#include "registers/RegisterDataset.h"
#include "registers/ui/TfrmProdutos.h"

#include <QAction>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using namespace armavelo;
using test::WindowFixture;

namespace {

class HistoricoFixture : public WindowFixture
{
public:
    // The menu is installed before any test triggers the movement actions by name.
    HistoricoFixture() { MovementMenu::install(principal()); }
};

} // namespace

class TstHistoricoWindow : public QObject
{
    Q_OBJECT

    test::PerTest<HistoricoFixture> m_f;
    HistoricoFixture &f() { return m_f.get(); }

    int m_produto = 0;
    int m_movimento = 0;

    // The rows of the history window `owner` opened, "Alteração|Objeto|Campo|Antes|Depois" each.
    static QStringList historico(QWidget *owner)
    {
        auto *window = owner->findChild<QWidget *>(QStringLiteral("frmHistorico"));
        if (!window || !window->isVisible())
            return {QStringLiteral("no history window")};
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("tblHistorico"));
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            // Columns 5, 6, 8, 9 and 10 hold the five parts named above; the other columns are not
            // compared.
            for (int c : {5, 6, 8, 9, 10})
                cells << table->item(r, c)->text();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init()
    {
        QVERIFY(m_f.start());
        f().addEmpresa(1, QStringLiteral("Loja 1"));
        f().listas().abreCabecalho();
        f().addPessoa(1, QStringLiteral("Ana"), {{"Cliente", true}});
        m_produto = int(f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"PrecoVenda", 2.5}}));
        Database &db = f().db();
        const QDate ontem = QDate::currentDate().addDays(-1);
        m_movimento = MovementService(db).cria(MovementHeader{0, 1, ontem, QTime(9, 0), QStringLiteral("E"), 1,
                                                              QStringLiteral("R-1"), QStringLiteral("x")},
                                               {{m_produto, 10, 2.0, {}}});
        // Rewriting the line from 10 to 12 yields the "Alteração|Item|Quantidade|10|12" row.
        MovementService(db).gravaItem(m_movimento, {m_produto, 12, 2.0, {}});
        // The price is edited and posted through RegisterDataset, which records the 2,5 to 3
        // change shown only by the product window.
        RegisterDataset products(db, RegisterDefinition::produtos());
        products.open();
        QVERIFY(products.locateKey(m_produto));
        products.edit();
        products.setValue(QStringLiteral("PrecoVenda"), 3.0);
        products.post();
    }
    void cleanup() { m_f.stop(); }

    // Each window shows the changes of what it shows, newest first.
    void historyOfWhatIsShown_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("rows");
        const QString quantity = QStringLiteral("Alteração|Item|Quantidade|10|12");
        // The header created: one row per field it was given, the last written first.
        const QStringList created{"Inclusão|Movimentação|Usuário||x", "Inclusão|Movimentação|Documento||R-1",
                                  "Inclusão|Movimentação|Pessoa||1",  "Inclusão|Movimentação|Empresa||1",
                                  "Inclusão|Movimentação|Tipo||E",    "Inclusão|Movimentação|Hora||09:00:00",
                                  "Inclusão|Movimentação|Data||*"};
        // Both movement windows list the same rows: the line's change first, then the line's
        // creation, then the header's fields.
        QTest::newRow("several products") << "pedidos" << QStringList{quantity, "Inclusão|Item|||*"} + created;
        QTest::newRow("one product") << "movimentacao" << QStringList{quantity, "Inclusão|Item|||*"} + created;
        // The product window shows its own price change plus the item rows for that product, but
        // none of the header's rows.
        QTest::newRow("product") << "produtos"
                                 << QStringList{"Alteração|Produto|Preço Venda|2,5|3", quantity, "Inclusão|Item|||*"};
    }
    void historyOfWhatIsShown()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, rows);
        QWidget *w = nullptr;
        if (window == QLatin1String("pedidos")) {
            f().principal().action(QStringLiteral("mnuSaidas"))->trigger();
            w = f().principal().forms().form(QStringLiteral("TfrmPedidos"));
        } else if (window == QLatin1String("movimentacao")) {
            f().principal().action(QStringLiteral("Entrada1"))->trigger();
            auto *single =
                qobject_cast<TfrmMovimentacao *>(f().principal().forms().form(QStringLiteral("TfrmMovimentacao")));
            QVERIFY(single);
            // localiza places the one-product window on the movement and product created in init.
            QVERIFY(single->localiza(m_movimento, m_produto));
            w = single;
        } else {
            w = f().open<TfrmProdutos>("Produtos2", "TfrmProdutos");
        }
        QVERIFY(w);
        auto *action = w->findChild<QAction *>(QStringLiteral("actHistorico"));
        QVERIFY(action);
        action->trigger();
        const QStringList shown = historico(w);
        QCOMPARE(shown.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QString &expected = rows.at(i);
            // A trailing asterisk marks a row whose end varies, such as the date, so only the part
            // before it is compared.
            if (expected.endsWith(QLatin1Char('*')))
                QVERIFY2(shown.at(i).startsWith(expected.chopped(1)), qPrintable(shown.at(i)));
            else
                QCOMPARE(shown.at(i), expected);
        }
        // Not modal: the window stays usable, and closing it leaves the owner open.
        QVERIFY(!QApplication::activeModalWidget());
        w->findChild<QWidget *>(QStringLiteral("frmHistorico"))->close();
        QVERIFY(w->isVisible());
    }

    // A movement deleted in the window is recorded with that window as its origin.
    void deletionInTheWindowNamesIt()
    {
        AuditContext::of(f().db()).usuario = QStringLiteral("jose");
        f().principal().action(QStringLiteral("mnuSaidas"))->trigger();
        auto *w = qobject_cast<TfrmPedidos *>(f().principal().forms().form(QStringLiteral("TfrmPedidos")));
        QVERIFY(w);
        QCOMPARE(w->movimento(), m_movimento);
        // A single Yes answers the deletion question. A pending count of 0 afterwards shows the
        // question was asked.
        DialogService::instance().queueAnswer(Yes);
        WindowFixture::click(w, "btExclui");
        QCOMPARE(DialogService::instance().pendingAnswers(), 0);
        // Only the item rows and the header's Data row are selected, giving one row per deleted
        // object in the order written.
        QSqlQuery q = f().db().exec(QStringLiteral("SELECT Objeto, Usuario, Origem FROM Alteracoes "
                                                   "WHERE Movimentacao_ID = :M AND Operacao = 'Exclusão' "
                                                   "AND (Objeto = 'Item' OR Campo = 'Data') ORDER BY Alteracao_ID"),
                                    {{"M", m_movimento}});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        QCOMPARE(rows, (QStringList{"Movimentação jose Movimentação (Vários Produtos) (janela)",
                                    "Item jose Movimentação (Vários Produtos) (janela)"}));
        // The origin was the window's only while it saved.
        QCOMPARE(AuditContext::of(f().db()).origem, QString());
    }

    // With nothing on screen there is nothing to show: the window says so.
    void nothingShownSaysSo()
    {
        f().db().exec(QStringLiteral("DELETE FROM ItensMovimentacoes"));
        f().db().exec(QStringLiteral("DELETE FROM Movimentacoes"));
        f().principal().action(QStringLiteral("mnuSaidas"))->trigger();
        QWidget *w = f().principal().forms().form(QStringLiteral("TfrmPedidos"));
        QVERIFY(w);
        w->findChild<QAction *>(QStringLiteral("actHistorico"))->trigger();
        // The message goes through DialogService, and no history window is created.
        QCOMPARE(DialogService::instance().last().text, QStringLiteral("Escolha uma movimentação gravada."));
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("frmHistorico")));
    }
};

QTEST_MAIN(TstHistoricoWindow)
#include "tst_historico_window.moc"
