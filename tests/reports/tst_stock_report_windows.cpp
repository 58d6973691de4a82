/*
 * Drives the stock report windows through the main window the way a user would. Each test installs
 * the reports menu, opens a TfrmRelatorio by menu action name and window name, then checks the
 * open form's caption, option switches, dates and product lookup. Results come from the form's own
 * accessors and from DialogService, which keeps the messages and previews the form shows, so a
 * report run is judged by the caption and text of the last dialog. A fresh WindowFixture, holding
 * company 1, is started before each test and stopped after it.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/ui/LookupCombo.h"
#include "reports/ReportCatalog.h"
#include "reports/ui/ReportMenu.h"
#include "reports/ui/TfrmRelatorio.h"
#include "shell/ui/BackgroundMdiArea.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace armavelo;
using namespace armavelo::reports;

class TstStockReportWindows : public QObject
{
    Q_OBJECT

    test::PerTest<test::WindowFixture> m_f;
    // Usable only between m_f.start() in init and m_f.stop() in cleanup.
    test::WindowFixture &f() { return m_f.get(); }

    TfrmRelatorio *open(const char *menu, const char *window)
    {
        // Installed on every call, because init starts the fixture afresh for each test and the
        // menu has to be on that test's main window before its action can be looked up by name.
        ReportMenu::install(f().principal());
        return f().open<TfrmRelatorio>(menu, window);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        // Company 1 exists before any window opens.
        f().addEmpresa(1, QStringLiteral("Alfa"));
    }
    void cleanup() { m_f.stop(); }

    // The four entries of the reports menu open their windows.
    void menuOpensTheStockReports_data()
    {
        // Each row pairs the menu action's object name, the form's object name and the title the
        // form must show.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("stock list") << "RelaodeProdutos1"
                                    << "TfrmRelProdutos"
                                    << "Relação de Produtos";
        QTest::newRow("cost") << "RelaodeProdutoscomCusto1"
                              << "TfrmRelCustoProdutos"
                              << "Relação de Custo x Estoque no Período";
        QTest::newRow("summary") << "ResumodaMovimentaodeProdutos1"
                                 << "TfrmRelResumoMovimentacao"
                                 << "Resumo da Movimentação de Produtos";
        QTest::newRow("physical/financial") << "RelaodeMovimentaoFsicaeFinanceira1"
                                            << "TfrmRelMovFisFinProd"
                                            << "Relatório de Movimentação Física/Financeira";
    }
    void menuOpensTheStockReports()
    {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        TfrmRelatorio *form = open(qPrintable(menu), qPrintable(window));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), caption);
        // "Fechar" closes the whole window: no empty frame stays for a logoff to count.
        form->findChild<QAction *>(QStringLiteral("btFechar"))->trigger();
        // QTRY_COMPARE keeps polling until the count reaches zero, so a close that completes later
        // in the event loop still passes; FechaJanelas must then succeed with nothing open, and no
        // dialog may have been raised on the way.
        QTRY_COMPARE(f().principal().mdiArea()->subWindowList().size(), 0);
        QVERIFY(f().principal().FechaJanelas());
        QCOMPARE(DialogService::instance().shown().size(), 0);
    }

    // "Inform. da última entrada" only below the minimum: another type turns it off and disables it.
    void lastEntrySwitchFollowsTheType()
    {
        TfrmRelatorio *form = open("RelaodeProdutos1", "TfrmRelProdutos");
        QVERIFY(form);
        auto *atual = test::WindowFixture::child<QRadioButton>(form, "rb-atual");
        auto *abaixo = test::WindowFixture::child<QRadioButton>(form, "rb-abaixo-minimo");
        auto *semEstoque = test::WindowFixture::child<QRadioButton>(form, "rb-sem-estoque");
        auto *ultima = test::WindowFixture::child<QCheckBox>(form, "ck-ultima-entrada");
        QVERIFY(atual && abaixo && semEstoque && ultima);
        // Starting state: current stock chosen, the last-entry box unchecked and disabled.
        QVERIFY(atual->isChecked());
        QVERIFY(!ultima->isEnabled());
        QVERIFY(!ultima->isChecked());
        // Choosing below-minimum enables the box; checking it leaves the default order untouched.
        QTest::mouseClick(abaixo, Qt::LeftButton);
        QVERIFY(ultima->isEnabled());
        ultima->click();
        QVERIFY(ultima->isChecked());
        // The product list orders by description by default.
        QCOMPARE(form->ordem(), QStringLiteral("Descrição"));
        // Leaving below-minimum must both disable and clear the box, not only grey it out.
        QTest::mouseClick(semEstoque, Qt::LeftButton);
        QVERIFY(!ultima->isEnabled());
        QVERIFY(!ultima->isChecked());
    }

    // The window runs its report: pages to the preview, or the report's message when nothing is listed.
    void stockListPreviewAndEmptyMessage()
    {
        TfrmRelatorio *form = open("RelaodeProdutos1", "TfrmRelProdutos");
        auto &dialogs = DialogService::instance();
        // The fixture starts with no product, so the first run lists nothing and shows the
        // report's empty message under the caption Atenção instead of a preview.
        form->GeraRelatorio(u'T');
        QCOMPARE(dialogs.last().text, QStringLiteral("Não existem registros para os parâmetros informados!"));
        QCOMPARE(dialogs.last().caption, QStringLiteral("Atenção"));
        // One product is enough for a page, and the preview then appears as a dialog titled after
        // the report.
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        form->GeraRelatorio(u'T');
        QCOMPARE(dialogs.last().caption, QStringLiteral("Visualização: Relação de Produtos"));
        // No dialog may be left waiting for an answer.
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // The cost report's period starts empty, and Delete empties a date again.
    void costPeriodStartsEmptyAndDeleteEmptiesIt()
    {
        TfrmRelatorio *form = open("RelaodeProdutoscomCusto1", "TfrmRelCustoProdutos");
        // Both ends of the period start null, and this window orders by reference by default.
        QVERIFY(form->inicio().isNull() && form->fim().isNull());
        QCOMPARE(form->ordem(), QStringLiteral("Referência"));
        auto *de = test::WindowFixture::child<QDateEdit>(form, "DateTimePicker1");
        // A date set on the widget shows through inicio() at once.
        de->setDate(QDate(2024, 3, 1));
        QCOMPARE(form->inicio(), QDate(2024, 3, 1));
        // Delete must turn the date back into a null one rather than leave 1 March in place.
        de->setFocus();
        QTest::keyClick(de, Qt::Key_Delete);
        QVERIFY(form->inicio().isNull());
    }

    // The physical/financial window: a typed reference chooses the product; the period is kept.
    void physicalFinancialForOneProduct()
    {
        const qint64 id = f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        f().addProduto(QStringLiteral("20"), QStringLiteral("Porca"));
        // The lookup lists are refreshed after both inserts and before the window opens.
        f().listas().atualizaListas();
        TfrmRelatorio *form = open("RelaodeMovimentaoFsicaeFinanceira1", "TfrmRelMovFisFinProd");
        QCOMPARE(form->ordem(), QStringLiteral("Descrição do Produto"));
        // Typing the reference 10 into the code field must pick that product's key, not the one of
        // reference 20.
        test::WindowFixture::type(test::WindowFixture::field(form, "txtCodBarra"), QStringLiteral("10"));
        QCOMPARE(form->produto().toLongLong(), id);
        form->GeraRelatorio(u'T');
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Visualização: Movimentação por Produto"));
    }
};

QTEST_MAIN(TstStockReportWindows)
#include "tst_stock_report_windows.moc"
