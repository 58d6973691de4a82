/*
 * Drives the average-cost reprocessing window through its buttons and keys, checking its two
 * progress bars, its labels and the product quantities it leaves in the database. Every test
 * starts from a fresh fixture in which each of ten products has an entry of p units followed by an
 * exit of 0.5, so a completed pass must leave product p at p - 0.5. The tests cover a pass split
 * into slices and watched midway, three ways to cancel, a write refused partway, a database held
 * by another connection, and the route through the main menu's modal window. Helpers find child
 * widgets by object name and stop the whole run when one is missing.
 */
#include "HeldWriteLock.h"
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "movements/ui/MovementMenu.h"
#include "movements/ui/TfrmReprocessa.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace armavelo;

class TstReprocessaWindow : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Built in init over the fixture's database and reset in cleanup before the fixture stops, so
    // it never outlives the database it writes to.
    std::unique_ptr<test::LedgerHistory> m_history;

    Database &db() { return m_f.db(); }
    // Reads quantities in product-ID order, so list index i holds product i + 1; index 3 is
    // product 4.
    QList<double> quantities()
    {
        QList<double> values;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Quantidade FROM Produtos ORDER BY Produto_ID"));
        while (q.next())
            values << q.value(0).toDouble();
        return values;
    }
    // qFatal ends the whole test binary rather than failing one test, so a renamed widget stops
    // the run at the first lookup.
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        auto *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    // QAbstractButton::click emits the button's signals before returning, so whatever the window
    // does synchronously on a click has happened when this returns.
    static void click(QWidget *w, const char *button) { child<QPushButton>(w, button)->click(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        m_history = std::make_unique<test::LedgerHistory>(db());
        m_history->seedParties();
        // Ten products of stale values (99), each with one entry of its own number of units.
        for (int p = 1; p <= 10; ++p) {
            m_history->addProduto(QStringLiteral("R%1").arg(p));
            // Two ledger lines per product, an entry of p units at price 2 and an exit of 0.5,
            // which is why the movement bar's maximum is 20.
            m_history->add(p, QStringLiteral("E %1 2; S 0.5").arg(p));
        }
    }
    void cleanup()
    {
        m_history.reset();
        m_f.stop();
    }

    // With slices of three products, the click runs only the first slice before returning: 3 of 10
    // products and 6 of 20 movements. The remaining slices run while QTRY_VERIFY turns the event
    // loop.
    void rebuildsWithBothBars()
    {
        TfrmReprocessa w(m_f.host());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Reprocessamento do Custo Médio"));
        // Cancelling is only possible while a pass is running.
        QVERIFY(!child<QPushButton>(&w, "btCancelar")->isEnabled());
        // The product list other windows read is re-read after the pass.
        m_f.listas().abre(m_f.listas().qrPesqProdutos);
        // Three does not divide ten, so the pass is still under way after the first slice, and the
        // final slice holds a single product.
        w.setProdutosPorFatia(3);
        click(&w, "btReprocessar");
        QVERIFY(w.emAndamento());
        QCOMPARE(child<QProgressBar>(&w, "prgProdutos")->value(), 3);
        QCOMPARE(child<QProgressBar>(&w, "prgProdutos")->maximum(), 10);
        QCOMPARE(child<QLabel>(&w, "lblProduto")->text(), QStringLiteral("R3 - Produto R3"));
        // Three products times two lines each gives 6 movements done at this point.
        QCOMPARE(child<QProgressBar>(&w, "prgMovimentacao")->value(), 6);
        QCOMPARE(child<QProgressBar>(&w, "prgMovimentacao")->maximum(), 20);
        QCOMPARE(child<QLabel>(&w, "lblMovimentacao")->text(), QStringLiteral("6 de 20 movimentos"));
        QVERIFY(!child<QPushButton>(&w, "btReprocessar")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "btCancelar")->isEnabled());
        // QTRY_VERIFY processes events between checks, and that is what lets the queued slices run
        // to the end.
        QTRY_VERIFY(!w.emAndamento());
        QCOMPARE(quantities(), (QList<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5}));
        QCOMPARE(child<QProgressBar>(&w, "prgProdutos")->value(), 10);
        QCOMPARE(child<QProgressBar>(&w, "prgMovimentacao")->value(), 20);
        QCOMPARE(child<QLabel>(&w, "lblProduto")->text(), QStringLiteral("R10 - Produto R10"));
        QCOMPARE(child<QLabel>(&w, "lblMovimentacao")->text(),
                 QStringLiteral("Concluído: 10 produto(s) reprocessado(s)."));
        // The shared product list was opened before the pass. Row 0, column 3 now reads product
        // 1's new 0.5, so the list was read again after the pass.
        QCOMPARE(m_f.listas().qrPesqProdutos->data(m_f.listas().qrPesqProdutos->index(0, 3)).toDouble(), 0.5);
        QVERIFY(child<QPushButton>(&w, "btReprocessar")->isEnabled());
        // Pressed again, it repeats the whole pass.
        db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = 7 WHERE Produto_ID = 4"));
        // Product 4 was overwritten with 7 just above, and the second pass must bring it back to
        // 3.5.
        click(&w, "btReprocessar");
        QTRY_VERIFY(!w.emAndamento());
        QCOMPARE(quantities().at(3), 3.5);
        // Neither pass may have shown any dialog.
        QCOMPARE(DialogService::instance().shown().size(), 0);
    }

    void cancelLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancelar") << "Cancelar";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("closing the window") << "close";
    }
    // Each row starts a pass in slices of two and stops it after the first slice, using the
    // Cancelar button, the Esc key or closing the window. The quantities must match the snapshot
    // taken before the pass, and no transaction may be left open.
    void cancelLeavesEverythingAsBefore()
    {
        QFETCH(QString, how);
        const QList<double> before = quantities();
        TfrmReprocessa w(m_f.host());
        w.show();
        w.setProdutosPorFatia(2);
        click(&w, "btReprocessar");
        QVERIFY(w.emAndamento());
        if (how == QLatin1String("Cancelar"))
            click(&w, "btCancelar");
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        // The stop is checked at once, without turning the event loop, so the window must leave
        // its running state within the cancel call itself.
        QVERIFY(!w.emAndamento());
        QCOMPARE(quantities(), before);
        // A depth of zero shows that the transaction the pass had opened was ended, not left
        // pending.
        QCOMPARE(db().transactionDepth(), 0);
        QCOMPARE(child<QLabel>(&w, "lblMovimentacao")->text(), QStringLiteral("Cancelado: nada foi alterado."));
        // The slice already queued finds nothing to do.
        QTest::qWait(20);
        QCOMPARE(quantities(), before);
    }

    void failureMidwayLeavesEverythingAsBefore()
    {
        // The refusal is installed before the snapshot, so the snapshot holds the seeded values
        // the failed pass must leave untouched.
        test::refuseProductUpdates(db(), QStringLiteral("gravação recusada"), 7);
        const QList<double> before = quantities();
        TfrmReprocessa w(m_f.host());
        w.show();
        w.setProdutosPorFatia(2);
        click(&w, "btReprocessar");
        // The pass runs to its failure through the event loop in slices of two.
        QTRY_VERIFY(!w.emAndamento());
        QCOMPARE(quantities(), before);
        // The error dialog must carry the refusal's own message.
        const ShownDialog shown = DialogService::instance().last();
        QCOMPARE(shown.caption, QStringLiteral("Erro"));
        QVERIFY(shown.text.contains(QStringLiteral("gravação recusada")));
        QCOMPARE(child<QLabel>(&w, "lblMovimentacao")->text(), QStringLiteral("Falhou: nada foi alterado."));
        QVERIFY(child<QPushButton>(&w, "btReprocessar")->isEnabled());
    }

    // Another workstation holds the database when the pass starts: the window says it tries again
    // and, once the other lets go, completes.
    void waitsForAnotherWorkstation()
    {
        // Must exist before the connection is reopened below and stay alive for the whole test.
        const test::ShortLockWaits shortWaits;
        // The session's connection opened again with the short waits.
        m_f.dados().fechaConexao();
        QString error;
        QVERIFY2(m_f.dados().abreConexao(&error), qPrintable(error));
        // Holds a write lock on the database from outside the session, so the pass cannot begin
        // writing.
        test::HeldWriteLock lock(m_f.temp().location());
        QVERIFY(lock.isHeld());
        TfrmReprocessa w(m_f.host());
        w.show();
        click(&w, "btReprocessar");
        QVERIFY(w.emAndamento());
        auto *situacao = child<QLabel>(&w, "lblMovimentacao");
        // Waits until the window reports at least its second attempt before the lock is released.
        QTRY_VERIFY(situacao->text().startsWith(
            QStringLiteral("Banco de dados ocupado por outra estação; nova tentativa (2 de ")));
        // Releases the lock from the event loop 200 ms later. Capturing by reference is valid
        // because the test does not return before the wait below ends.
        QTimer::singleShot(200, [&lock] { lock.release(); });
        // The default QTRY timeout is raised to 30 s so the repeated attempts have time to reach
        // the released lock.
        QTRY_VERIFY_WITH_TIMEOUT(!w.emAndamento(), 30000);
        QVERIFY(!lock.isHeld());
        QCOMPARE(situacao->text(), QStringLiteral("Concluído: 10 produto(s) reprocessado(s)."));
        QCOMPARE(quantities(), (QList<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5}));
        QCOMPARE(DialogService::instance().shown().size(), 0);
    }

    // From the main menu the window opens modally; the pass keeps its event loop turning.
    void openedFromTheMainMenu()
    {
        // The window opens modally from the menu, so trigger() below does not return until the
        // window closes.
        TfrmPrincipal principal(m_f.dados(), m_f.listas(), [](Session &) { return true; });
        MovementMenu::install(principal);
        principal.FormCreate();
        bool ran = false;
        // Queued before the trigger, this timer fires inside the modal event loop, where the
        // window is already the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TfrmReprocessa *>(QApplication::activeModalWidget());
            // Without a modal TfrmReprocessa, ran stays false and QVERIFY(ran) fails after the
            // trigger.
            if (!w)
                return;
            click(w, "btReprocessar");
            // A failure here returns only from the lambda, which leaves ran false.
            QTRY_VERIFY(!w->emAndamento());
            ran = true;
            w->close();
        });
        principal.action(QStringLiteral("Reprocessamento1"))->trigger();
        QVERIFY(ran);
        // Index 9 is product 10, which is expected at 10 - 0.5 = 9.5.
        QCOMPARE(quantities().at(9), 9.5);
        // Waits for the form list to drop the closed window rather than expecting it gone at once.
        QTRY_VERIFY(principal.forms().form(QStringLiteral("TfrmReprocessa")) == nullptr);
    }
};

QTEST_MAIN(TstReprocessaWindow)
#include "tst_reprocessa_window.moc"
