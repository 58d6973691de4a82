/*
 * Exercises the two registers that hold only a name, groups and sectors, both reached as
 * TfrmCadastroNomes. Most tests run once per kind through data tables that carry the expected
 * captions, tables, keys and messages. open() picks the menu entry from the kind, and every test
 * starts from a fresh fixture. The checks cover opening from the menu, printing, saving with
 * Enter, Alt shortcuts, the required name, deletion with confirmation, search, discarding on
 * close, and a saved group reaching an open product window at once.
 */
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "registers/RegisterDataset.h"
#include "registers/ui/RegisterMenu.h"
#include "registers/ui/TfrmGrupos.h"
#include "registers/ui/TfrmProdutos.h"
#include "registers/ui/TfrmSetores.h"
#include "shell/ui/BackgroundMdiArea.h"
#include "shell/ui/TfrmPesquisa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace armavelo;
using test::WindowFixture;

class TstNomesWindow : public QObject
{
    Q_OBJECT

    test::PerTest<WindowFixture> m_f;
    WindowFixture &f() { return m_f.get(); }
    DialogService &dialogs() { return DialogService::instance(); }

    // Any kind other than "grupos" opens the sectors register.
    TfrmCadastroNomes *open(const QString &kind)
    {
        if (kind == QLatin1String("grupos"))
            return f().open<TfrmGrupos>("Grupos1", "TfrmGrupos");
        return f().open<TfrmSetores>("Setores1", "TfrmSetores");
    }
    static QLineEdit *nome(QWidget *w) { return WindowFixture::child<QLineEdit>(w, "txtNome"); }
    static QString shownName(QWidget *w) { return nome(w)->text(); }

private Q_SLOTS:
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    void menuOpensEachWindowOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("groups") << "grupos"
                                << "Cadastro de Grupos";
        QTest::newRow("sectors") << "setores"
                                 << "Cadastro de Setores";
    }
    // Choosing the menu entry again returns the same window without adding a second MDI subwindow,
    // and the frame sits at the top left corner.
    void menuOpensEachWindowOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        auto *w = open(kind);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(open(kind), w);
        QCOMPARE(f().principal().mdiArea()->subWindowList().size(), 1);
        QCOMPARE(w->parentWidget()->pos(), QPoint(0, 0));
    }

    // Reuses the kind and caption rows; only the kind is read.
    void printGoesToThePreview_data() { menuOpensEachWindowOnce_data(); }
    void printGoesToThePreview()
    {
        QFETCH(QString, kind);
        // The printouts are wired onto the main window only in this test. Both tables get a row so
        // that either report has something to print.
        RegisterMenu::install(f().principal());
        auto *w = open(kind);
        f().db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (1, 'Loja')"));
        f().db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Ferragens')"));
        // The rows were inserted straight into the database after the window opened, so the
        // dataset must be refreshed to see them.
        w->dataset().refresh();
        WindowFixture::click(w, "btImprime");
        QCOMPARE(DialogService::instance().last().caption, kind == QLatin1String("grupos")
                                                               ? QStringLiteral("Visualização: Relação de Grupos")
                                                               : QStringLiteral("Visualização: Relação de Setores"));
    }

    void typedNameIsSavedWithEnter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expectedKey");
        QTest::newRow("groups: key from the database") << "grupos"
                                                       << "Grupos"
                                                       << "Grupo_ID" << 1;
        // Sectors 1, 2 and 5 exist: the next code is 6, gaps are not reused.
        QTest::newRow("sectors: next code") << "setores"
                                            << "Setores"
                                            << "Setor_ID" << 6;
    }
    // Sectors 1, 2 and 5 are seeded for both rows. Groups start empty, so the database gives the
    // new group key 1, while the next sector code is 6. In Insert btNovo is off and btGrava is on,
    // and after the Enter they swap back. No dialog is shown along the way.
    void typedNameIsSavedWithEnter()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, expectedKey);
        for (int id : {1, 2, 5})
            f().addSetor(id, QStringLiteral("S%1").arg(id));
        auto *w = open(kind);
        WindowFixture::click(w, "btNovo");
        QVERIFY(nome(w)->hasFocus());
        QVERIFY(!WindowFixture::enabled(w, "btNovo") && WindowFixture::enabled(w, "btGrava"));
        WindowFixture::type(nome(w), QStringLiteral("Ferramentas elétricas"));
        WindowFixture::enter(nome(w));
        QVERIFY(WindowFixture::enabled(w, "btNovo") && !WindowFixture::enabled(w, "btGrava"));
        QCOMPARE(f().value(QStringLiteral("SELECT %1 FROM %2 WHERE Nome = :N").arg(key, table),
                           {{"N", QStringLiteral("Ferramentas elétricas")}})
                     .toInt(),
                 expectedKey);
        QCOMPARE(dialogs().shown().size(), 0);
    }

    // The register's Alt letters work with two registers open, each on its own commands, and
    // before the main window's ("&Grupos" of the main toolbar is Alt+G too).
    void altLettersOfEachWindow()
    {
        auto *setores = open(QStringLiteral("setores"));
        auto *grupos = open(QStringLiteral("grupos"));
        QCOMPARE(WindowFixture::child<QToolButton>(grupos, "btNovo")->defaultAction()->text(),
                 QStringLiteral("&Incluir"));
        QTest::keyClick(grupos, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(grupos->dataset().state(), DatasetState::Insert);
        QCOMPARE(setores->dataset().state(), DatasetState::Browse);
        QVERIFY(nome(grupos)->hasFocus());
        WindowFixture::type(nome(grupos), QStringLiteral("Ferragens"));
        QTest::keyClick(nome(grupos), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(grupos->dataset().state(), DatasetState::Browse);
        QCOMPARE(f().count(QStringLiteral("Grupos")), 1);
        QCOMPARE(shownName(grupos), QStringLiteral("Ferragens"));
        QCOMPARE(f().principal().mdiArea()->subWindowList().size(), 2);
        // "&Gravar" is disabled now: the letter opens nothing else either.
        QTest::keyClick(nome(grupos), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(f().principal().mdiArea()->subWindowList().size(), 2);
        QCOMPARE(DialogService::instance().shownTexts(), QStringList());
    }

    void requiredName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("groups") << "grupos"
                                << "O campo Grupo é de preenchimento obrigatório!";
        QTest::newRow("sectors") << "setores"
                                 << "O campo Setor é de preenchimento obrigatório!";
    }
    // Saving with an empty name shows a warning with caption "Atenção", puts the focus back in the
    // name field and keeps the dataset in Insert.
    void requiredName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto *w = open(kind);
        WindowFixture::click(w, "btNovo");
        WindowFixture::click(w, "btGrava");
        QCOMPARE(dialogs().last().text, message);
        QCOMPARE(dialogs().last().caption, QStringLiteral("Atenção"));
        QCOMPARE(dialogs().last().icon, MessageIcon::Warning);
        QVERIFY(nome(w)->hasFocus());
        QCOMPARE(w->dataset().state(), DatasetState::Insert);
    }

    // The product window's group list grows from 1 entry to 2 as soon as the group is saved with
    // Enter, and the new group is found at index 1.
    void groupSavedHereAppearsAtOnceInAnOpenProductWindow()
    {
        f().addGrupo(QStringLiteral("Ferragens"));
        auto *produtos = f().open<TfrmProdutos>("Produtos2", "TfrmProdutos");
        auto *grupoList = WindowFixture::child<QComboBox>(produtos, "lcbGrupo");
        QCOMPARE(grupoList->count(), 1);
        auto *grupos = open(QStringLiteral("grupos"));
        WindowFixture::click(grupos, "btNovo");
        WindowFixture::type(nome(grupos), QStringLiteral("Tintas"));
        WindowFixture::enter(nome(grupos));
        QCOMPARE(grupoList->count(), 2);
        QCOMPARE(grupoList->findText(QStringLiteral("Tintas")), 1);
    }

    void deletion_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("groupsLeft");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("used by a product: refused") << true << int(Yes) << 2
                                                    << "Não foi possível fazer a exclusão deste grupo! Verifique se "
                                                       "não existem produtos relacionadas a ele.";
        QTest::newRow("answered no") << false << int(No) << 2 << "Confirma exclusão de Tintas?";
        QTest::newRow("not used: deleted") << false << int(Yes) << 1 << "Confirma exclusão de Tintas?";
    }
    // The window opens on "Tintas". The first dialog is always the Yes/No confirmation. The last
    // one is the refusal when a product uses the group, and otherwise the question itself. The
    // product window's group list must match the number of groups left.
    void deletion()
    {
        QFETCH(bool, used);
        QFETCH(int, answer);
        QFETCH(int, groupsLeft);
        QFETCH(QString, lastText);
        f().addGrupo(QStringLiteral("Ferragens"));
        const qint64 tintas = f().addGrupo(QStringLiteral("Tintas"));
        if (used)
            f().addProduto(QStringLiteral("1"), QStringLiteral("Esmalte"), {{"Grupo_ID", tintas}});
        auto *produtos = f().open<TfrmProdutos>("Produtos2", "TfrmProdutos");
        auto *grupos = open(QStringLiteral("grupos"));
        QCOMPARE(shownName(grupos), QStringLiteral("Tintas")); // opens on the last row
        // The answer is queued before the click so that it answers the confirmation.
        dialogs().queueAnswer(answer);
        WindowFixture::click(grupos, "btExclui");
        // shown().first() is the question, while last() may be the refusal that follows it.
        const ShownDialog question = dialogs().shown().first();
        QCOMPARE(question.text, QStringLiteral("Confirma exclusão de Tintas?"));
        QCOMPARE(question.caption, QStringLiteral("Exclusão de Grupos"));
        QCOMPARE(question.buttons, Yes | No);
        QCOMPARE(dialogs().last().text, lastText);
        QCOMPARE(f().count(QStringLiteral("Grupos")), groupsLeft);
        QCOMPARE(WindowFixture::child<QComboBox>(produtos, "lcbGrupo")->count(), groupsLeft);
    }

    void searchMovesToTheChosenRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("group chosen") << "grupos"
                                      << "fer" << int(Qt::Key_Return) << "Ferragens";
        QTest::newRow("group search cancelled") << "grupos"
                                                << "fer" << int(Qt::Key_Escape) << "Tintas";
        QTest::newRow("empty list confirmed: no choice") << "grupos"
                                                         << "zzz" << int(Qt::Key_Return) << "Tintas";
        QTest::newRow("sector chosen") << "setores"
                                       << "alm" << int(Qt::Key_Return) << "Almoxarifado";
    }
    void searchMovesToTheChosenRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        f().addGrupo(QStringLiteral("Ferragens"));
        f().addGrupo(QStringLiteral("Tintas"));
        f().addSetor(1, QStringLiteral("Almoxarifado"));
        f().addSetor(2, QStringLiteral("Tintas"));
        auto *w = open(kind);
        // Everything is captured by value because the lambda runs later, inside the modal window's
        // own loop. The key is sent to Edit1: Return chooses, Escape cancels and leaves the last
        // row "Tintas" shown, and Return with no matching row chooses nothing.
        WindowFixture::whenModal([typed, key, kind](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmPesquisa *>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), kind == QLatin1String("grupos") ? QStringLiteral("Pesquisa de Grupos")
                                                                            : QStringLiteral("Pesquisa de Setores"));
            QVERIFY(dialog->DBGrid1()->isColumnHidden(0));
            WindowFixture::type(dialog->Edit1(), typed);
            QTest::keyClick(dialog->Edit1(), Qt::Key(key));
        });
        WindowFixture::click(w, "btPesquisa");
        QCOMPARE(shownName(w), shown);
    }

    // The new row being typed is dropped on close: no group is stored and no dialog is shown.
    void closingWhileEditingDiscards()
    {
        auto *w = open(QStringLiteral("grupos"));
        WindowFixture::click(w, "btNovo");
        WindowFixture::type(nome(w), QStringLiteral("Rascunho"));
        QVERIFY(!WindowFixture::enabled(w, "btFechar"));
        QVERIFY(WindowFixture::closeFrame(w));
        QCOMPARE(f().count(QStringLiteral("Grupos")), 0);
        QCOMPARE(dialogs().shown().size(), 0);
    }

    // setPrintHandler is static on RegisterWindow, so the recording handler is replaced by an
    // empty function right after the click. The register must print exactly once, and only as a
    // preview.
    void printingIsPreviewOnly()
    {
        f().addGrupo(QStringLiteral("Ferragens"));
        auto *w = open(QStringLiteral("grupos"));
        QList<bool> previews;
        RegisterWindow::setPrintHandler(QStringLiteral("TfrmGrupos"),
                                        [&](RegisterWindow &, bool preview) { previews << preview; });
        WindowFixture::click(w, "btImprime");
        RegisterWindow::setPrintHandler(QStringLiteral("TfrmGrupos"), {});
        QCOMPARE(previews, QList<bool>{true});
    }
};

// QTEST_MAIN creates the application and runs each private slot, wrapping every test in init() and
// cleanup().
QTEST_MAIN(TstNomesWindow)
#include "tst_nomes_window.moc"
