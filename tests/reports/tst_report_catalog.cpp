/*
 * Tests the report catalog, the shared report runner, the generic report window TfrmRelatorio and
 * the report menu. A local NumbersReport gives a fixed set of three movement numbers and a mark of
 * type "all", so the runner and window can be checked without real data. Window tests build a main
 * window fixture, install the report menu and trigger actions by name. Dialog answers are queued
 * in DialogService before the window asks for them. The last-printout marks in the Controle table
 * are then read back.
 */
#include "LedgerHistory.h"
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "app/ui/LookupCombo.h"
#include "registers/ui/TfrmPesqEmp.h"
#include "registers/ui/TfrmPesqPessoas.h"
#include "registers/ui/TfrmPesqProd.h"
#include "reports/CompanyHeader.h"
#include "reports/ListColumns.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportRunner.h"
#include "reports/ui/ReportMenu.h"
#include "reports/ui/TfrmRelatorio.h"
#include "security/MainMenuDefinition.h"
#include "security/RightsDefaults.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>

using namespace armavelo;
using namespace armavelo::reports;

namespace {

// Three movement numbers, the highest in the middle; a printout moves the mark of all types.
class NumbersReport : public Report
{
public:
    // Switches the layout to two passes so both runner paths can be checked against the same rows.
    bool twoPass = false;
    ReportStatement statement(const Database &, const ReportParameters &p) const override
    {
        // The rows come back in the order 3, 11, 5. A tipo of "nada" raises the minimum to 100,
        // which filters out every row.
        return {QStringLiteral("SELECT * FROM (SELECT 3 AS Movimentacao_ID UNION ALL SELECT 11 UNION ALL SELECT 5) T "
                               "WHERE Movimentacao_ID > :Min"),
                {{QStringLiteral("Min"), p.tipo == QLatin1String("nada") ? 100 : 0}}};
    }
    void defineLayout(ReportDefinition &report, const Database &, const ReportParameters &) const override
    {
        report.setTwoPass(twoPass);
        CompanyHeader::addTo(report, QStringLiteral("Números"));
        // One column, placed just below the company header, showing Movimentacao_ID.
        ListColumns::add(report, CompanyHeader::height,
                         {{QStringLiteral("Mov."), QStringLiteral("Movimentacao_ID"), 20}});
    }
    // Type "all", so a confirmed printout moves both the entry and the exit marks.
    std::optional<LastPrintoutMark::Tipo> lastPrintoutMark(const ReportParameters &) const override
    {
        return LastPrintoutMark::Tipo::Todos;
    }
};

// Catalog entry that shows the company, product and person fields in the generic window, and opens
// it under the window name TfrmRelNumeros.
ReportEntry numbersEntry()
{
    ReportEntry e;
    e.name = QStringLiteral("numeros");
    e.windowName = QStringLiteral("TfrmRelNumeros");
    e.caption = QStringLiteral("Números");
    e.company = true;
    e.product = true;
    e.person = true;
    e.create = [] { return std::make_unique<NumbersReport>(); };
    return e;
}

} // namespace

class TstReportCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets up scripted dialogs so the windows' questions take queued answers instead of blocking.
    void init() { test::scriptDialogs(); }

    // The rows are read once: the empty check and the highest movement number (the last printout
    // mark) leave every row to the layout, in one pass or two.
    void runnerReadsTheRowsOnce_data()
    {
        QTest::addColumn<bool>("twoPass");
        QTest::newRow("one pass") << false;
        QTest::newRow("two passes") << true;
    }
    void runnerReadsTheRowsOnce()
    {
        QFETCH(bool, twoPass);
        test::RegisterFixture f;
        NumbersReport report;
        report.twoPass = twoPass;
        // A default header and default parameters; the minimum is 0, so all three rows pass.
        const ReportRun run = ReportRunner::run(report, f.dados().Conexao, CompanyHeader(), {});
        QVERIFY(run.document);
        // The document must keep the query order, even after the highest row has been found.
        QCOMPARE(run.document->texts(QStringLiteral("fldMovimentacao_ID")), (QStringList{"3", "11", "5"}));
        QCOMPARE(run.highestMovement, 11);
        ReportParameters none;
        none.tipo = QStringLiteral("nada");
        // No rows: the run yields no document at all.
        QVERIFY(!ReportRunner::run(report, f.dados().Conexao, CompanyHeader(), none).document);
    }

    // A confirmed paper printout writes the highest movement number of the rows as the mark.
    void printoutMovesTheMarkToTheHighestRow()
    {
        test::RegisterFixture f;
        // Cleared so both marks start with no row before the printout.
        f.db().exec(QStringLiteral("DELETE FROM Controle"));
        const ReportEntry entry = numbersEntry();
        TfrmRelatorio window(f.host(), entry);
        auto &dialogs = DialogService::instance();
        // Answers the question "printed correctly?"; only a yes lets the marks move.
        dialogs.queueAnswer(Yes);
        window.GeraRelatorio(u'I');
        QCOMPARE(dialogs.last().text, QStringLiteral("Relatório impresso corretamente?"));
        const LastPrintoutMark::Marcas marcas = LastPrintoutMark::marcas(f.db());
        // Both marks take 11, the highest row, because the report's mark type is "all".
        QCOMPARE(marcas.entrada, 11);
        QCOMPARE(marcas.saida, 11);
        QCOMPARE(dialogs.unanswered(), 0);
    }

    void tableIsConsistent()
    {
        QSet<QString> names;
        QSet<QString> menus;
        // All main menu names, so each report's menu name can be checked to exist.
        for (const MenuEntry &m : MainMenuDefinition::entries())
            menus << m.name;
        for (const ReportEntry &e : ReportCatalog::all()) {
            QVERIFY2(!names.contains(e.name), qPrintable(e.name));
            names << e.name;
            QVERIFY(e.create);
            QVERIFY(e.create());
            // byName must return the very entry stored in the table, so pointers are compared, not
            // values.
            QCOMPARE(ReportCatalog::byName(e.name), &e);
            if (!e.menuName.isEmpty()) {
                QVERIFY2(menus.contains(e.menuName), qPrintable(e.menuName));
                QVERIFY(!e.windowName.isEmpty());
                QCOMPARE(ReportCatalog::byMenu(e.menuName), &e);
            }
        }
        // These four reports must stay in the catalog under these names.
        for (const char *name : {"produtos", "pessoas", "grupos", "setores"})
            QVERIFY(names.contains(QString::fromLatin1(name)));
    }

    // F2 in the company, product and person fields opens the register's search window, installed
    // with the program's menus; its choice becomes the field's.
    void f2OpensTheRegisterSearches_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("searchClass");
        QTest::newRow("company") << "lcbEmpresa"
                                 << "armavelo::TfrmPesqEmp";
        QTest::newRow("product reference") << "txtCodBarra"
                                           << "armavelo::TfrmPesqProd";
        QTest::newRow("product") << "lcbProduto"
                                 << "armavelo::TfrmPesqProd";
        QTest::newRow("person code") << "txtCod"
                                     << "armavelo::TfrmPesqPessoas";
    }
    void f2OpensTheRegisterSearches()
    {
        QFETCH(QString, field);
        QFETCH(QString, searchClass);
        test::WindowFixture f;
        f.addEmpresa(1, QStringLiteral("Alfa"));
        f.addEmpresa(2, QStringLiteral("Beta"));
        f.addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"));
        f.addPessoa(7, QStringLiteral("Ana"), {{QStringLiteral("Cliente"), true}});
        // Refreshes the lookup lists so the rows just added are offered.
        f.listas().atualizaListas();
        const ReportEntry entry = numbersEntry();
        TfrmRelatorio window(f.host(), entry);
        QCOMPARE(window.objectName(), QStringLiteral("TfrmRelNumeros"));
        window.show();
        QString opened;
        // Runs when the search window opens modally. It records the class and fills the grid: the
        // company search is filtered by typing Beta, the others list every row. Return on the grid
        // then picks the current row, which the report window takes as its field.
        test::WindowFixture::whenModal([&](QWidget *modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            auto *search = qobject_cast<SearchWindow *>(modal);
            if (auto *emp = qobject_cast<TfrmPesqEmp *>(modal))
                test::WindowFixture::type(emp->txtRazaoSocial(), QStringLiteral("Beta"));
            else
                search->pesquisa();
            search->grade()->setFocus();
            QTest::keyClick(search->grade(), Qt::Key_Return);
        });
        QWidget *control = window.findChild<QWidget *>(field);
        QVERIFY(control);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F2);
        QCOMPARE(opened, searchClass);
        // The company search picks 2 through the filter; the person search picks the only person,
        // 7.
        if (field == QLatin1String("lcbEmpresa"))
            QCOMPARE(window.empresa().toInt(), 2);
        else if (field == QLatin1String("txtCod"))
            QCOMPARE(window.pessoa().toInt(), 7);
        else
            QVERIFY(!window.produto().isNull());
    }

    // The report by type in its window: "Última Impressão" is on at start, the type chosen decides
    // which mark a confirmed paper printout moves, to the highest movement listed.
    void byTypeWindowMovesTheMarkOfItsType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<int>("saida");
        QTest::newRow("entries") << "entrada" << 3 << 1;
        QTest::newRow("exits") << "saida" << 0 << 2;
        QTest::newRow("all") << "todos" << 3 << 3;
    }
    void byTypeWindowMovesTheMarkOfItsType()
    {
        QFETCH(QString, tipo);
        QFETCH(int, entrada);
        QFETCH(int, saida);
        test::WindowFixture f;
        test::LedgerHistory ledger(f.db());
        ledger.seedParties();
        ledger.add(ledger.addProduto(QStringLiteral("A")), QStringLiteral("E 1; S 2; E 3"), QDate(2024, 1, 1));
        f.db().exec(QStringLiteral("DELETE FROM Controle"));
        // For the entries row a preset exit mark of 1 must survive, showing that an entry printout
        // leaves the exit mark alone.
        if (tipo == QLatin1String("entrada"))
            LastPrintoutMark::grava(f.db(), LastPrintoutMark::Tipo::Saida, 1);
        ReportMenu::install(f.principal());
        // The menu action opens the by-type report window, which is then looked up by its form
        // name.
        f.principal().action(QStringLiteral("ProdutosVendidosnoperodo1"))->trigger();
        auto *window = qobject_cast<TfrmRelatorio *>(f.principal().forms().form(QStringLiteral("TfrmRelMovimentacao")));
        QVERIFY(window);
        // At start "Última Impressão" and the type "all" are selected.
        QVERIFY(window->findChild<QRadioButton *>(QStringLiteral("ck-ultima-impressao"))->isChecked());
        QVERIFY(window->findChild<QRadioButton *>(QStringLiteral("rb-todos"))->isChecked());
        window->findChild<QRadioButton *>(QStringLiteral("rb-") + tipo)->setChecked(true);
        auto &dialogs = DialogService::instance();
        dialogs.queueAnswer(Yes);
        window->GeraRelatorio(u'I');
        QCOMPARE(dialogs.last().text, QStringLiteral("Relatório impresso corretamente?"));
        const LastPrintoutMark::Marcas marcas = LastPrintoutMark::marcas(f.db());
        // Each mark moves to the highest movement listed for the chosen type: 3 for entries, 2 for
        // exits, 3 for both under "all".
        QCOMPARE(marcas.entrada, entrada);
        QCOMPARE(marcas.saida, saida);
        // Nothing new after the mark: the empty message, no question.
        window->GeraRelatorio(u'I');
        QCOMPARE(dialogs.last().text, QStringLiteral("Não foram movimentados Produtos no período indicado!"));
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // The list choice of the report per person and product says whom the person lookup offers.
    void listChoiceChangesThePersonList()
    {
        test::WindowFixture f;
        ReportMenu::install(f.principal());
        f.principal().action(QStringLiteral("MovimentaoPorCliForeProdutos1"))->trigger();
        QWidget *window = f.principal().forms().form(QStringLiteral("TfrmRelMovCliForProd"));
        QVERIFY(window);
        auto *lookup = window->findChild<LookupCombo *>(QStringLiteral("DBLookupComboBox5"));
        // Before any choice the lookup offers every person.
        QCOMPARE(lookup->list(), f.listas().qrPesqPessoas);
        window->findChild<QRadioButton *>(QStringLiteral("rb-fornecedores"))->setChecked(true);
        QCOMPARE(lookup->list(), f.listas().qrPesqFornecedores);
        window->findChild<QRadioButton *>(QStringLiteral("rb-clientes"))->setChecked(true);
        QCOMPARE(lookup->list(), f.listas().qrPesqClientes);
        // The chosen list also sets the tipo parameter passed to the report.
        QCOMPARE(qobject_cast<TfrmRelatorio *>(window)->parameters().tipo, QStringLiteral("clientes"));
    }

    // Every report of the table with a menu entry opens its generic window from the menu.
    void menuOpensEachReport()
    {
        test::WindowFixture f;
        f.addEmpresa(1, QStringLiteral("Alfa"));
        ReportMenu::install(f.principal());
        for (const ReportEntry &e : ReportCatalog::all()) {
            if (e.menuName.isEmpty())
                continue;
            QAction *entry = f.principal().action(e.menuName);
            // Entries whose right starts off must be disabled for a user without it; enabling them
            // by hand stands for having the right.
            if (RightsDefaults::startsOff(e.menuName)) {
                // Off for a user nobody gave it to; given, it opens its report.
                QVERIFY2(!entry->isEnabled(), qPrintable(e.menuName));
                entry->setEnabled(true);
            }
            entry->trigger();
            // The window is found under the entry's window name, and its title must equal the
            // catalog caption.
            QWidget *window = f.principal().forms().form(e.windowName);
            QVERIFY2(window, qPrintable(e.windowName));
            QCOMPARE(window->objectName(), e.windowName);
            QCOMPARE(window->windowTitle(), e.caption);
        }
    }
};

QTEST_MAIN(TstReportCatalog)
#include "tst_report_catalog.moc"
