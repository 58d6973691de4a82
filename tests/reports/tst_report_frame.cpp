/*
 * Tests drive the report window TfrmRelatorio through GeraRelatorio with a destination letter, or
 * through keys, over a minimal GroupsReport built from a local catalog entry. GroupsReport stores
 * the parameters it last received in g_lastParameters, binds g_mark into every row and counts
 * printout-mark queries in g_printed. init resets those globals and starts a fresh fixture holding
 * one company before each test. Dialogs get their answers from DialogService queues and are read
 * back from its record of shown boxes; most tests end by checking that no queued answer went
 * unused. Database failures are provoked by moving a table away for the span of one run.
 */
#include "TableAway.h"
#include "TestSupport.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/LookupCombo.h"
#include "reports/CompanyHeader.h"
#include "reports/ListColumns.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDefinition.h"
#include "reports/ui/ReportProgressWindow.h"
#include "reports/ui/TfrmRelatorio.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace armavelo;
using namespace armavelo::reports;

namespace {

// What the last run was given, and the mark its rows carry.
ReportParameters g_lastParameters;
int g_mark = 0;
// Counts calls to lastPrintoutMark, so a test can tell how many paper printouts finished.
int g_printed = 0;

// The smallest report a window can run: its query, its layout.
class GroupsReport : public Report
{
public:
    // Stores p before building the statement, so a test can read what the window passed even when
    // the query returns no rows. The clause ":Grup IS NULL" makes a null group match every row.
    // With grupo 2, only rows whose Grupo_ID is 2 or more are returned.
    ReportStatement statement(const Database &, const ReportParameters &p) const override
    {
        g_lastParameters = p;
        return {QStringLiteral("SELECT Grupo_ID, Nome, :Mark AS Movimentacao_ID FROM Grupos\n"
                               "WHERE Grupo_ID >= :Grup OR :Grup IS NULL\nORDER BY Nome"),
                {{QStringLiteral("Mark"), g_mark}, {QStringLiteral("Grup"), p.grupo}}};
    }
    // The title carries the period as dd/MM/yyyy. It is followed by one list column headed
    // "Grupo", showing Nome at width 80, placed right under the company header's height.
    void defineLayout(ReportDefinition &report, const Database &, const ReportParameters &p) const override
    {
        CompanyHeader::addTo(report, QStringLiteral("Grupos de %1 a %2")
                                         .arg(p.inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                              p.fim.toString(QStringLiteral("dd/MM/yyyy"))));
        ListColumns::add(report, CompanyHeader::height, {{QStringLiteral("Grupo"), QStringLiteral("Nome"), 80}});
    }
    QString emptyMessage() const override
    {
        return QStringLiteral("Não existem registros para os parâmetros informados!");
    }
    bool hidesFrameLinesInFile() const override { return true; }
    // Asked once per finished paper printout; with a mark, a confirmed one moves the mark of all types.
    std::optional<LastPrintoutMark::Tipo> lastPrintoutMark(const ReportParameters &) const override
    {
        // Incremented before the decision, so queries that return no mark are counted too.
        ++g_printed;
        return g_mark > 0 ? std::optional(LastPrintoutMark::Tipo::Todos) : std::nullopt;
    }
};

// The company, group and period flags give the window those parameter boxes. Each ordering pairs a
// shown caption with the key the report receives: parametersAndDefaults expects "Descrição" as the
// default and "descricao" in the parameters. create makes a new GroupsReport on each call.
ReportEntry entry()
{
    ReportEntry e;
    e.name = QStringLiteral("grupos-teste");
    e.windowName = QStringLiteral("TfrmRelTeste");
    e.caption = QStringLiteral("Relatório de teste");
    e.proposedFileName = QStringLiteral("Relatório de Teste");
    e.company = true;
    e.group = true;
    e.period = true;
    e.orderings = {{QStringLiteral("Descrição"), QStringLiteral("descricao")},
                   {QStringLiteral("Data"), QStringLiteral("data")},
                   {QStringLiteral("Referência"), QStringLiteral("referencia")}};
    e.create = [] { return std::make_unique<GroupsReport>(); };
    return e;
}

} // namespace

class TstReportFrame : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Session &dados() { return m_f.dados(); }
    SharedLists &listas() { return m_f.listas(); }

private Q_SLOTS:
    // The globals outlive each test and are reset here. Company 1 makes the database hold a single
    // company, for which parametersAndDefaults expects the company box hidden.
    void init()
    {
        g_lastParameters = {};
        g_mark = 0;
        g_printed = 0;
        QVERIFY(m_f.start());
        dados().Conexao.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Um')"));
    }
    // Stops the fixture after every test, so the next init starts a new one.
    void cleanup() { m_f.stop(); }

    // No groups are inserted, so the run finds no rows. The only dialog is the report's
    // emptyMessage under the caption "Atenção".
    void emptyResultShowsTheMessage()
    {
        TfrmRelatorio window(m_f.host(), entry());
        window.GeraRelatorio(u'T');
        QCOMPARE(DialogService::instance().last().text,
                 QStringLiteral("Não existem registros para os parâmetros informados!"));
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(DialogService::instance().shown().size(), 1);
    }

    // Alt with the underlined letter runs the window's command: "&Visualizar" previews.
    void altLetterRunsTheCommand()
    {
        TfrmRelatorio window(m_f.host(), entry());
        window.show();
        // The query is still empty, so the empty-rows message being the only dialog shows that
        // Alt+V ran the preview command.
        QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
        QCOMPARE(DialogService::instance().shownTexts(),
                 QStringList{"Não existem registros para os parâmetros informados!"});
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("ToolButton1"))->defaultAction()->text(),
                 QStringLiteral("&Visualizar"));
    }

    // The trail's report takes a user and a movement number besides the period and the kind.
    void userAndMovementFilters()
    {
        // The window is built from the catalog's own entry, so the lookup must succeed before it
        // is dereferenced.
        const ReportEntry *alteracoes = ReportCatalog::byName(QStringLiteral("alteracoes"));
        QVERIFY(alteracoes);
        TfrmRelatorio window(m_f.host(), *alteracoes);
        auto *usuario = window.findChild<QLineEdit *>(QStringLiteral("txtUsuario"));
        auto *movimento = window.findChild<QLineEdit *>(QStringLiteral("txtMovimento"));
        QVERIFY(usuario && movimento);
        // Empty fields give an empty user, a null movement and the kind "todas".
        QVERIFY(window.parameters().usuario.isEmpty());
        QVERIFY(window.parameters().movimento.isNull());
        QCOMPARE(window.parameters().tipo, QStringLiteral("todas"));
        // The user's surrounding spaces are trimmed, and the movement text "12" reaches the
        // parameters as the integer 12.
        usuario->setText(QStringLiteral(" ana "));
        movimento->setText(QStringLiteral("12"));
        QCOMPARE(window.parameters().usuario, QStringLiteral("ana"));
        QCOMPARE(window.parameters().movimento, QVariant(12));
        // A report without them has neither field.
        TfrmRelatorio other(m_f.host(), entry());
        QVERIFY(!other.findChild<QLineEdit *>(QStringLiteral("txtUsuario")));
        QVERIFY(!other.findChild<QLineEdit *>(QStringLiteral("txtMovimento")));
    }

    void parametersAndDefaults()
    {
        TfrmRelatorio window(m_f.host(), entry());
        QVERIFY(!window.companyBoxShown());
        // The default period runs from 30 days ago to today, and the first ordering is
        // preselected.
        QCOMPARE(window.inicio(), QDate::currentDate().addDays(-30));
        QCOMPARE(window.fim(), QDate::currentDate());
        QCOMPARE(window.ordem(), QStringLiteral("Descrição"));
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('A'), ('B')"));
        // The shared lists are refreshed after the insert and before the run.
        listas().atualizaListas();
        window.GeraRelatorio(u'T');
        // With no group chosen, grupo is null, so the query's IS NULL branch lets every row
        // through. ordem carries the ordering's key, not its caption.
        QVERIFY(g_lastParameters.grupo.isNull());
        QCOMPARE(g_lastParameters.inicio, window.inicio());
        QCOMPARE(g_lastParameters.ordem, QStringLiteral("descricao"));
        // With rows present, 'T' shows the preview, recorded as a dialog captioned "Visualização:
        // ".
        QCOMPARE(DialogService::instance().last().caption, QStringLiteral("Visualização: "));
        auto *grupo = window.findChild<LookupCombo *>(QStringLiteral("lcbGrupo"));
        // setKey selects group 2, and Delete clears the lookup back to null.
        grupo->setKey(2);
        QCOMPARE(window.grupo().toInt(), 2);
        QTest::keyClick(grupo, Qt::Key_Delete);
        QVERIFY(window.grupo().isNull());
    }

    void companyBoxWithTwoCompanies()
    {
        // A second company makes the window show the company box.
        dados().Conexao.exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Dois')"));
        // A static hook answers the company search: F2 on the lookup takes the returned key. It is
        // reset to nullptr at the end so later tests do not inherit it.
        TfrmRelatorio::searches().empresa = [] { return QStringLiteral("2"); };
        TfrmRelatorio window(m_f.host(), entry());
        QVERIFY(window.companyBoxShown());
        auto *empresa = window.findChild<LookupCombo *>(QStringLiteral("lcbEmpresa"));
        QVERIFY(window.empresa().isNull());
        QTest::keyClick(empresa, Qt::Key_F2);
        QCOMPARE(window.empresa().toInt(), 2);
        // A search closed without a choice leaves the lookup as it was.
        TfrmRelatorio::searches().empresa = [] { return QString(); };
        QTest::keyClick(empresa, Qt::Key_F2);
        QCOMPARE(window.empresa().toInt(), 2);
        QTest::keyClick(empresa, Qt::Key_Delete);
        QVERIFY(window.empresa().isNull());
        TfrmRelatorio::searches().empresa = nullptr;
    }

    void exportToASpreadsheet()
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('A')"));
        TfrmRelatorio window(m_f.host(), entry());
        auto &dialogs = DialogService::instance();
        // An empty answer cancels the save dialog. That dialog's text still ends with the proposed
        // file name plus ".xlsx".
        dialogs.queueText(QString()); // cancelled: nothing happens
        window.GeraRelatorio(u'A');
        QVERIFY(dialogs.last().text.endsWith(QStringLiteral("Relatório de Teste.xlsx")));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("saida"));
        // The answer has no extension, and the file found afterwards carries ".xlsx".
        dialogs.queueText(file);
        window.GeraRelatorio(u'A');
        QVERIFY(QFileInfo(file + QStringLiteral(".xlsx")).size() > 0);
        window.GeraRelatorio(u'I');
        // Two spreadsheet runs and one paper run leave a count of one.
        QCOMPARE(g_printed, 1);
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // A spreadsheet that cannot be written: one box naming the file and why, and no file left.
    void exportThatCannotBeWritten()
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('A')"));
        TfrmRelatorio window(m_f.host(), entry());
        auto &dialogs = DialogService::instance();
        QTemporaryDir dir;
        // A plain file named "arquivo" stands where the target's folder should be, so the folder
        // cannot be created.
        QFile blocker(dir.filePath(QStringLiteral("arquivo")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString file = dir.filePath(QStringLiteral("arquivo/saida.xlsx")); // its folder is a file
        dialogs.queueText(file);
        window.GeraRelatorio(u'A');
        const ShownDialog box = dialogs.last();
        QCOMPARE(box.caption, QStringLiteral("Erro"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1").arg(file)),
                 qPrintable(box.text));
        // The failure text appears once. The folder still holds only the blocker, so no partial or
        // temporary file was left behind.
        QCOMPARE(box.text.count(QStringLiteral("Não foi possível gravar")), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("arquivo")});
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // Cancelled in the progress window: no file, no message, the next run writes as before.
    void cancelledExportLeavesNoFile()
    {
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('A')"));
        TfrmRelatorio window(m_f.host(), entry());
        auto &dialogs = DialogService::instance();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("saida.xlsx"));
        dialogs.queueText(file);
        QList<ReportProgress> seen;
        // The scripted progress window records each progress call and answers false, which
        // cancels. It is reset before the checks so later runs go unscripted. One recorded call
        // shows the run stopped at its first report.
        ReportProgressWindow::script([&seen](const ReportProgress &progress) {
            seen << progress;
            return false;
        });
        window.GeraRelatorio(u'A');
        ReportProgressWindow::script({});
        QCOMPARE(seen.size(), 1);
        // The save dialog is the last thing shown: cancelling adds no message box.
        QCOMPARE(dialogs.last().kind, QStringLiteral("saveFile"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        dialogs.queueText(file);
        window.GeraRelatorio(u'A');
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // Yes moves both marks to 42; No leaves them at 0.
    void confirmedPrintoutMovesTheMark_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("mark");
        QTest::newRow("yes") << int(Yes) << 42;
        QTest::newRow("no") << int(No) << 0;
    }
    void confirmedPrintoutMovesTheMark()
    {
        QFETCH(int, answer);
        QFETCH(int, mark);
        // Controle is emptied so that, when nothing is stored, both marks read 0.
        dados().Conexao.exec(QStringLiteral("DELETE FROM Controle"));
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('A')"));
        g_mark = 42;
        TfrmRelatorio window(m_f.host(), entry());
        auto &dialogs = DialogService::instance();
        dialogs.queueAnswer(answer);
        window.GeraRelatorio(u'I');
        QCOMPARE(dialogs.last().text, QStringLiteral("Relatório impresso corretamente?"));
        QCOMPARE(dialogs.last().icon, MessageIcon::Information);
        const LastPrintoutMark::Marcas marcas = LastPrintoutMark::marcas(dados().Conexao);
        QCOMPARE(marcas.entrada, mark);
        QCOMPARE(marcas.saida, mark);
        QCOMPARE(dialogs.unanswered(), 0);
    }

    // A database that fails under the report or under the printout mark: one error box, and the
    // mark stays where it was.
    void failureShownOnceNothingStored_data()
    {
        // With Grupos gone, the query fails. With Controle gone, storing the mark fails after a
        // confirmed printout.
        QTest::addColumn<QChar>("destino");
        QTest::addColumn<QString>("table"); // out of the way during the run
        QTest::newRow("running the report") << QChar(u'T') << "Grupos";
        QTest::newRow("storing the printout mark") << QChar(u'I') << "Controle";
    }
    void failureShownOnceNothingStored()
    {
        QFETCH(QChar, destino);
        QFETCH(QString, table);
        dados().Conexao.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('A')"));
        // The mark starts at 7, so any change to it would show.
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Todos, 7);
        g_mark = 42;
        TfrmRelatorio window(m_f.host(), entry());
        auto &dialogs = DialogService::instance();
        if (destino == u'I')
            dialogs.queueAnswer(Yes); // "Relatório impresso corretamente?"
        {
            // The table is away only inside this block and is back before the marks are read.
            test::TableAway away(dados().Conexao, table);
            window.GeraRelatorio(destino);
        }
        // Only error-icon boxes count. Exactly one is expected, captioned "Erro", and its text
        // names the missing table.
        QList<ShownDialog> errors;
        for (const ShownDialog &shown : dialogs.shown()) {
            if (shown.icon == MessageIcon::Error)
                errors << shown;
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().caption, QStringLiteral("Erro"));
        QVERIFY2(errors.first().text.contains(table, Qt::CaseInsensitive), qPrintable(errors.first().text));
        const LastPrintoutMark::Marcas marcas = LastPrintoutMark::marcas(dados().Conexao);
        QCOMPARE(marcas.entrada, 7);
        QCOMPARE(marcas.saida, 7);
        QCOMPARE(dialogs.unanswered(), 0);
    }

    void emptyPeriod()
    {
        ReportEntry e = entry();
        // periodStartsEmpty leaves both dates null until a picker is set. Setting DateTimePicker1
        // sets the start date.
        e.periodStartsEmpty = true;
        TfrmRelatorio window(m_f.host(), e);
        QVERIFY(window.inicio().isNull());
        QVERIFY(window.fim().isNull());
        window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 1, 31));
        QCOMPARE(window.inicio(), QDate(2026, 1, 31));
    }
};

QTEST_MAIN(TstReportFrame)
#include "tst_report_frame.moc"
