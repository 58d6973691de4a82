/*
 * Tests the stocktake window TfrmInventario over a fixture database with three products. init
 * builds their stocks from movement history and StockLedger recomputes them. openCount opens a
 * count at a fixed moment. The tests then feed codes through the reading field, edit the grid,
 * import a collector file or press the print and close buttons. They check the grid, the
 * unknown-code list, the dialog texts and the stored quantities. Dialog answers are queued on
 * DialogService before the click that asks them, and cleanup requires unanswered() to be zero. One
 * test opens a second Database on the same file to act as another station.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "app/DialogService.h"
#include "movements/StockCheck.h"
#include "movements/StockLedger.h"
#include "movements/Stocktake.h"
#include "movements/ui/MovementPrinting.h"
#include "movements/ui/TfrmInventario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace armavelo;

class TstInventarioWindow : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }

    // A missing child aborts the run with qFatal, so a renamed widget stops the test at once
    // instead of crashing it later.
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        auto *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }

    static void scan(QWidget *w, const QString &text)
    {
        auto *field = child<QLineEdit>(w, "edLeitura");
        field->setText(text);
        // Return in the reading field submits the text, the way a scanner ends a reading.
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The grid's "Contado" column by reference.
    static QMap<QString, QString> contados(QWidget *w)
    {
        auto *grid = child<QTableWidget>(w, "grdProdutos");
        QMap<QString, QString> found;
        for (int row = 0; row < grid->rowCount(); ++row)
            found.insert(grid->item(row, 0)->text(), grid->item(row, 4)->text());
        return found;
    }

    double quantidade(int produto)
    {
        return db()
            .scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = :P"), {{"P", produto}})
            .toDouble();
    }

    int movimentos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toInt(); }

    // A window with a count opened at 10/01/2024 12:00 over products A (GTIN 7891234567895;
    // 6 at 2.00), B (4 at 1.25) and C (2 at 1.00).
    std::unique_ptr<TfrmInventario> openCount()
    {
        auto w = std::make_unique<TfrmInventario>(m_f.host());
        child<QDateTimeEdit>(w.get(), "dtMomento")->setDateTime(QDateTime(QDate(2024, 1, 10), QTime(12, 0)));
        child<QPushButton>(w.get(), "btAbrir")->click();
        return w;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        DialogService::instance().reset();
        test::LedgerHistory history(db());
        history.seedParties();
        for (const char *ref : {"A", "B", "C"})
            history.addProduto(QString::fromLatin1(ref));
        // A gets an entry of 10 at 2 and an exit of 4, leaving 6 at 2.00. B gets 3 at 1 plus 1 at
        // 2, which is 4 at an average of 1.25.
        history.add(1, QStringLiteral("E 10 2; S 4"));
        history.add(2, QStringLiteral("E 3 1; E 1 2"));
        history.add(3, QStringLiteral("E 2 1"));
        db().exec(QStringLiteral("INSERT INTO ProdutosCodigos (Produto_ID, GTIN) VALUES (1, '7891234567895')"));
        // This recomputes the stored quantities from the movements just added.
        StockLedger(db()).RecalculaSaldos({1, 2, 3});
    }
    void cleanup()
    {
        QCOMPARE(DialogService::instance().unanswered(), 0);
        m_f.stop();
    }

    // Scans, a typed quantity, an unknown code and a grid correction, then closing with the
    // uncounted product left alone.
    void countAndClose()
    {
        auto w = openCount();
        QCOMPARE(child<QComboBox>(w.get(), "cbInventario")->count(), 1);
        QCOMPARE(w->inventario(), 1);
        // A freshly opened count lists every product with nothing counted.
        QCOMPARE(contados(w.get()), (QMap<QString, QString>{{"A", ""}, {"B", ""}, {"C", ""}}));

        // Two scans of A's GTIN count 2 and "3*B" counts 3. "XYZ" and "-2*B" are not counted, and
        // both land in the unknown list.
        scan(w.get(), QStringLiteral("7891234567895"));
        scan(w.get(), QStringLiteral("7891234567895"));
        scan(w.get(), QStringLiteral("3*B"));
        scan(w.get(), QStringLiteral("XYZ"));
        scan(w.get(), QStringLiteral("-2*B"));
        QCOMPARE(contados(w.get()), (QMap<QString, QString>{{"A", "2,00"}, {"B", "3,00"}, {"C", ""}}));
        auto *unknown = child<QListWidget>(w.get(), "lstDesconhecidos");
        QCOMPARE(unknown->count(), 2);
        QCOMPARE(unknown->item(0)->text(), QStringLiteral("XYZ (código não encontrado)"));

        // A's count typed in the grid: 8 where the counter saw 2.
        auto *grid = child<QTableWidget>(w.get(), "grdProdutos");
        // The typed 8 is shown back in the locale's format; QTRY_COMPARE polls until it appears.
        grid->item(0, 4)->setText(QStringLiteral("8"));
        QTRY_COMPARE(contados(w.get()).value("A"), QStringLiteral("8,00"));
        // The count keeps one line per accepted reading: two A scans, 3*B and the grid correction
        // make four.
        QCOMPARE(Stocktake(db(), "x", "y").linhas(1).size(), 4);

        // Differences: A +2 at 2.00 = 4.00; B -1 at 1.25 = -1.25; C not counted.
        DialogService::instance().queueAnswer(Yes);
        // The second answer decides what happens to C, which nobody counted. Here 0 leaves it,
        // while in declineThenZero 1 zeroes it and 2 cancels.
        DialogService::instance().queueAnswer(0); // left alone
        child<QPushButton>(w.get(), "btFechar")->click();
        const QStringList texts = DialogService::instance().shownTexts();
        QVERIFY2(texts.size() == 3, qPrintable(texts.join("\n---\n")));
        QVERIFY2(texts[0].contains(QStringLiteral("Sobras: 4,00\rFaltas: -1,25\rLíquido: 2,75")), qPrintable(texts[0]));
        QVERIFY(texts[0].contains(QStringLiteral("A - Produto A: sistema 6,00, contado 8,00, diferença 2,00")));
        QVERIFY(texts[1].contains(QStringLiteral("C - Produto C (sistema 2,00)")));
        QVERIFY(texts[2].contains(QStringLiteral("Inventário 1 fechado.")));
        // A becomes 8, B becomes 3 and C keeps its 2. StockCheck then finds nothing to report.
        QCOMPARE(quantidade(1), 8.0);
        QCOMPARE(quantidade(2), 3.0);
        QCOMPARE(quantidade(3), 2.0);
        QVERIFY(StockCheck(db()).confere().isEmpty());
        QCOMPARE(child<QLabel>(w.get(), "lblSituacao")->text(), QStringLiteral("Fechado"));
        QVERIFY(!child<QPushButton>(w.get(), "btFechar")->isEnabled());
        QVERIFY(!child<QLineEdit>(w.get(), "edLeitura")->isEnabled());
    }

    // Ticking a group limits the count opened to its products; nothing ticked counts them all.
    void scopeChosenInTheWindow()
    {
        db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('Ferragens')"));
        const int grupo = db().scalar(QStringLiteral("SELECT Grupo_ID FROM Grupos WHERE Nome = 'Ferragens'")).toInt();
        db().exec(QStringLiteral("UPDATE Produtos SET Grupo_ID = :G WHERE Produto_ID = 2"), {{"G", grupo}});
        TfrmInventario w(m_f.host());
        auto *grupos = child<QListWidget>(&w, "lstGrupos");
        QCOMPARE(grupos->count(), 1);
        QCOMPARE(grupos->item(0)->text(), QStringLiteral("Ferragens"));
        grupos->item(0)->setCheckState(Qt::Checked);
        child<QDateTimeEdit>(&w, "dtMomento")->setDateTime(QDateTime(QDate(2024, 1, 10), QTime(12, 0)));
        child<QPushButton>(&w, "btAbrir")->click();
        // The stored scope holds only the ticked group's id, so only B appears in the grid.
        const std::optional<Stocktake::Contagem> count = Stocktake(db(), "x", "y").contagem(w.inventario());
        QVERIFY(count);
        QCOMPARE(count->escopo.grupos, QList<int>{grupo});
        QCOMPARE(contados(&w).keys(), QStringList{"B"});
        // A product outside the scope is listed, not counted.
        scan(&w, QStringLiteral("A"));
        QCOMPARE(child<QListWidget>(&w, "lstDesconhecidos")->count(), 1);
    }

    // A data collector's file: read in either encoding and line end; a line it cannot count is
    // listed and the others are counted only when the operator says so.
    void countFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("answer"); // to the question about refused lines; -1: none asked
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("UTF-8 with mark, CRLF") << QByteArray("\xEF\xBB\xBF"
                                                             "7891234567895;2\r\nB;1,5\r\n")
                                               << -1 << "A=2,00 B=1,50 C=" << QStringList();
        // The second line's code is not valid UTF-8. It is read as Windows-1252 and listed as CÇ,
        // and answering Yes still counts A.
        QTest::newRow("Windows-1252, refused line, count the rest")
            << QByteArray("A;2\nC\xC7;1\n") << int(Yes)
            << "A=2,00 B= C=" << QStringList{"coletor.txt, Linha 2: código desconhecido: CÇ"};
        QTest::newRow("refused lines, count nothing")
            << QByteArray("A;2\nXYZ;1\nB;-1\n") << int(No)
            << "A= B= C=" << QStringList{"coletor.txt, Linha 2: código desconhecido: XYZ", "coletor.txt, Linha 3: *"};
        QTest::newRow("nothing known") << QByteArray("XYZ;1\n") << -1
                                       << "A= B= C=" << QStringList{"coletor.txt, Linha 1: código desconhecido: XYZ"};
    }
    void countFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, answer);
        QFETCH(QString, counted);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("coletor.txt"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        auto w = openCount();
        // The queued text is the path handed back by the file dialog.
        DialogService::instance().queueText(path);
        if (answer >= 0)
            DialogService::instance().queueAnswer(answer);
        // An Ok is queued for the closing message unless the answer was No, which ends without
        // one.
        if (answer != int(No))
            DialogService::instance().queueAnswer(Ok); // what was counted, or that nothing could be
        child<QPushButton>(w.get(), "btArquivo")->click();
        QStringList found;
        const QMap<QString, QString> c = contados(w.get());
        for (auto it = c.cbegin(); it != c.cend(); ++it)
            found << it.key() + QLatin1Char('=') + it.value();
        QCOMPARE(found.join(QLatin1Char(' ')), counted);
        auto *list = child<QListWidget>(w.get(), "lstDesconhecidos");
        QCOMPARE(list->count(), listed.size());
        for (int i = 0; i < listed.size(); ++i) {
            const QString &expected = listed.at(i);
            QVERIFY2(expected.endsWith(QLatin1Char('*')) ? list->item(i)->text().startsWith(expected.chopped(1))
                                                         : list->item(i)->text() == expected,
                     qPrintable(list->item(i)->text()));
        }
    }

    // "No" to the differences posts nothing; zeroing the uncounted takes C to zero.
    void declineThenZero()
    {
        auto w = openCount();
        scan(w.get(), QStringLiteral("6*A"));
        // Counting 6 of A matches its stock, so only the uncounted B and C could change.
        const int before = movimentos();
        DialogService::instance().queueAnswer(No);
        child<QPushButton>(w.get(), "btFechar")->click();
        QCOMPARE(movimentos(), before);
        DialogService::instance().queueAnswer(Yes);
        DialogService::instance().queueAnswer(2); // cancelled at the uncounted list
        child<QPushButton>(w.get(), "btFechar")->click();
        QCOMPARE(movimentos(), before);
        DialogService::instance().queueAnswer(Yes);
        DialogService::instance().queueAnswer(1); // zeroed
        child<QPushButton>(w.get(), "btFechar")->click();
        // The three close attempts leave a single new movement from the last one. B and C, both
        // uncounted, are zeroed, and A stays at 6.
        QCOMPARE(movimentos(), before + 1);
        QCOMPARE(quantidade(1), 6.0);
        QCOMPARE(quantidade(2), 0.0);
        QCOMPARE(quantidade(3), 0.0);
    }

    // The printouts go to what the program installed, with the count shown.
    void printouts()
    {
        using P = MovementPrinting::StocktakePrintout;
        QList<std::pair<int, P>> asked;
        // The recorder captures the local list by reference. Installing an empty function
        // afterwards keeps the hook from outliving it.
        MovementPrinting::installStocktake([&](Session &, int inventario, P printout) {
            asked.append({inventario, printout});
        });
        auto w = openCount();
        child<QPushButton>(w.get(), "btFolha")->click();
        // Ticking chkSistema turns the next sheet into SheetWithSystem.
        child<QCheckBox>(w.get(), "chkSistema")->setChecked(true);
        child<QPushButton>(w.get(), "btFolha")->click();
        child<QPushButton>(w.get(), "btDiferencas")->click();
        child<QPushButton>(w.get(), "btHistorico")->click();
        MovementPrinting::installStocktake({});
        QCOMPARE(asked, (QList<std::pair<int, P>>{
                            {1, P::Sheet}, {1, P::SheetWithSystem}, {1, P::Differences}, {1, P::History}}));
    }

    // Another station closes the count while this one reads the differences: this one is told,
    // and the adjustments are posted once.
    void closedMeanwhile()
    {
        auto w = openCount();
        scan(w.get(), QStringLiteral("7*A"));
        Database other;
        QVERIFY(other.open(m_f.temp().location()));
        // The second station closes count 1 as soon as this window shows its next message, which
        // here is the differences.
        DialogService::instance().onNextMessage([&] { Stocktake(other, "beto", "caixa2").fecha(1, false); });
        DialogService::instance().queueAnswer(Yes);
        DialogService::instance().queueAnswer(0);
        const int before = movimentos();
        child<QPushButton>(w.get(), "btFechar")->click();
        // Both stations closed the count, yet exactly one movement was added and A holds the 7
        // counted.
        QCOMPARE(movimentos(), before + 1);
        QVERIFY2(DialogService::instance().last().text.contains(QStringLiteral("já foi fechado")),
                 qPrintable(DialogService::instance().last().text));
        QCOMPARE(quantidade(1), 7.0);
        // A scan after the close adds no line, so the count keeps only the 7*A reading.
        scan(w.get(), QStringLiteral("A"));
        QCOMPARE(Stocktake(db(), "x", "y").linhas(1).size(), 1);
    }
};

QTEST_MAIN(TstInventarioWindow)
#include "tst_inventario_window.moc"
