/*
 * Drives the previous-edition import window through its own widgets and checks what it shows, what
 * the dialog service recorded and what reached the database. open() gives the window a source
 * opener that ignores the chosen path and returns the in-memory previous edition, so the chosen
 * folder only needs a file of the expected name, which the tests create empty. choose() queues the
 * folder as the next dialog answer and then clicks the folder button. init adds company 1 before
 * each test, and cleanup requires every queued answer to have been taken, then deletes the created
 * file so the next test starts without it.
 */
#include "OldLayout.h"
#include "TestSupport.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "exchange/PreviousEditionImport.h"
#include "exchange/ui/TfrmImportacao.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace armavelo;

class TstImportacaoWindow : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    QTemporaryDir m_old;

    Database &db() { return m_f.db(); }
    // The table name is pasted straight into the SQL, so only fixed names from the tests go here.
    int count(const QString &table) { return db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }

    // The window with the previous edition's folder chosen through "...".
    std::unique_ptr<TfrmImportacao> open()
    {
        auto w = std::make_unique<TfrmImportacao>(m_f.host());
        w->setSourceOpener([](const QString &, QString *) {
            return std::make_unique<MemoryTableSource>(test::OldLayout::previousEdition());
        });
        w->show();
        return w;
    }
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        auto *c = w->findChild<T *>(QString::fromLatin1(name));
        // qFatal ends the whole run, not just the current test, when no child has that object
        // name.
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    void choose(TfrmImportacao *w, const QString &folder)
    {
        // Queued before the click so that the folder dialog the button opens takes this answer;
        // cleanup fails if it is left untaken.
        DialogService::instance().queueText(folder);
        child<QToolButton>(w, "btPasta")->click();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        db().exec("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja')");
    }
    void cleanup()
    {
        QCOMPARE(DialogService::instance().unanswered(), 0);
        m_f.stop();
        QFile::remove(m_old.filePath(PreviousEditionImport::fileName()));
    }

    void importsWithProgress()
    {
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Importação de Dados da versão anterior"));
        auto *importar = child<QPushButton>(w.get(), "btImportar");
        QVERIFY(!importar->isEnabled());
        choose(w.get(), m_old.path());
        QVERIFY(!importar->isEnabled()); // no BDArmavelo.mdb there
        QCOMPARE(DialogService::instance().last().caption,
                 QStringLiteral("Selecione a pasta será está instalado o Armavelo Anterior"));
        QFile file(m_old.filePath(PreviousEditionImport::fileName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The empty file is enough, since the records come from the opener set in open(); after
        // this second choice btImportar is enabled.
        file.close();
        choose(w.get(), m_old.path());
        QVERIFY(importar->isEnabled());
        importar->click();
        const ShownDialog end = DialogService::instance().last();
        QCOMPARE(end.caption, QStringLiteral("Importação"));
        QVERIFY2(end.text.startsWith("Importação Finalizada!") && end.text.contains("Registro 2") &&
                     end.text.contains("Produto C3"),
                 qPrintable(end.text));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(child<QLabel>(w.get(), "lblTabela")->text(), QStringLiteral("Movimentação"));
        QCOMPARE(child<QLabel>(w.get(), "lblProgresso")->text(), QStringLiteral("Registro 6 de 6"));
        QCOMPARE(count("Produtos"), 3);
        // Three from the history, and the opening balances of B2 and C3 listed in the summary.
        QCOMPARE(count("Movimentacoes"), 5);
        QVERIFY2(end.text.contains("saldo anterior"), qPrintable(end.text));
    }

    void refusalAndCancelKeepTheWindow_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        // A product already in the database makes the import refuse, while the second row clicks
        // Cancel once the run has started.
        QTest::newRow("database with data") << false << PreviousEditionImport::refusal();
        QTest::newRow("cancelled during the run") << true << QStringLiteral("Importação cancelada.");
    }
    void refusalAndCancelKeepTheWindow()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        if (!cancel)
            db().exec("INSERT INTO Produtos (Referencia, Descricao) VALUES ('X', 'Existente')");
        auto w = open();
        QFile file(m_old.filePath(PreviousEditionImport::fileName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        choose(w.get(), m_old.path());
        // The timer is parented to the window and fires only when the run turns the event loop,
        // which is after btImportar's click has started it.
        if (cancel) // heard at the run's first turn of the event loop
            QTimer::singleShot(0, w.get(), [&] { child<QPushButton>(w.get(), "btCancelar")->click(); });
        child<QPushButton>(w.get(), "btImportar")->click();
        QCOMPARE(DialogService::instance().last().text, message);
        QVERIFY(w->isVisible());
        QVERIFY(!w->emAndamento());
        // Whether refused or cancelled, no imported product is kept: the single product is the one
        // inserted above, and Usuarios keeps its one row.
        QCOMPARE(count("Produtos"), cancel ? 0 : 1);
        QCOMPARE(count("Usuarios"), 1);
    }
};

QTEST_MAIN(TstImportacaoWindow)
#include "tst_importacao_window.moc"
