#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/TDados.h"
#include "reports/LastPrintoutMark.h"
#include "reports/Report.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportRunner.h"

#include <QTest>

using namespace armavelo;
using namespace armavelo::reports;

class TstMovementReports : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    std::unique_ptr<test::LedgerHistory> m_ledger;
    TDados &dados() { return m_f.dados(); }
    test::LedgerHistory &ledger() { return *m_ledger; }

    static ReportParameters period(const QDate &from, const QDate &to)
    {
        ReportParameters p;
        p.inicio = from;
        p.fim = to;
        return p;
    }
    std::optional<ReportDocument> run(const char *name, const ReportParameters &p, int *highest = nullptr)
    {
        const std::unique_ptr<Report> report = ReportCatalog::byName(QString::fromLatin1(name))->create();
        ReportRun result = ReportRunner::run(*report, dados(), p);
        if (highest)
            *highest = result.highestMovement;
        return std::move(result.document);
    }
    static int lines(const ReportDocument &doc)
    {
        int count = 0;
        for (const ReportPage &page : doc.pages()) {
            for (const PageItem &item : page.items)
                count += item.kind == PageItem::Kind::Line || item.kind == PageItem::Kind::Box ? 1 : 0;
        }
        return count;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        m_ledger = std::make_unique<test::LedgerHistory>(dados().Conexao);
        ledger().seedParties();
    }
    void cleanup()
    {
        m_ledger.reset();
        m_f.stop();
    }

    // What each type lists, the person caption, the "Tipo" column and the totals (entries and exits
    // only; a report of one page has no page-footer total).
    void byType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("personCaption");
        QTest::addColumn<bool>("tipoColumn");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("grandTotal");
        QTest::newRow("entries") << "entrada" << QStringList{"10"} << "Fornecedores" << false << "Relatório de Entradas"
                                 << QStringList{"10", "2,00"};
        QTest::newRow("exits") << "saida" << QStringList{"4"} << "Clientes" << false << "Relatório de Saídas"
                               << QStringList{"4", "3,00"};
        QTest::newRow("all four types") << "todos" << QStringList{"10", "1", "4", "2"} << "Cliente/Fornecedor" << true
                                        << "Relatório de Movimentação" << QStringList{};
    }
    void byType()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, quantities);
        QFETCH(QString, personCaption);
        QFETCH(bool, tipoColumn);
        QFETCH(QString, title);
        QFETCH(QStringList, grandTotal);
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("E 10 2.00; D 1 2.00; S 4 3.00; O 2 3.00"), QDate(2024, 3, 1));
        ReportParameters p = period(QDate(2024, 3, 1), QDate(2024, 3, 31));
        p.tipo = tipo;
        p.ordem = QStringLiteral("data");
        const auto doc = run("movimentacao", p);
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldQtd")), quantities);
        QCOMPARE(doc->texts(QStringLiteral("lblTitulo")).value(0),
                 title + QStringLiteral(" no período de 01/03/2024 até 31/03/2024"));
        QCOMPARE(doc->texts(QStringLiteral("cap4")).value(0), personCaption);
        QCOMPARE(doc->texts(QStringLiteral("fldTipo")).size(), tipoColumn ? quantities.size() : 0);
        QVERIFY(doc->texts(QStringLiteral("sumQtd")).isEmpty());
        QCOMPARE(doc->texts(QStringLiteral("sumQtdGeral")) + doc->texts(QStringLiteral("sumPrecoGeral")), grandTotal);
        QCOMPARE(doc->texts(QStringLiteral("lblTotalGeral")).size(), grandTotal.isEmpty() ? 0 : 1);
    }

    // Every page but the last shows the running totals up to its last row; quantities of 2.5 add up
    // exactly.
    void byTypeRunningTotals()
    {
        const int a = ledger().addProduto(QStringLiteral("A"));
        for (int i = 0; i < 130; ++i)
            ledger().addLine(a, QStringLiteral("E"), 2.5, 1.0, QDate(2024, 3, 1));
        ReportParameters p = period(QDate(2024, 3, 1), QDate(2024, 3, 31));
        p.tipo = QStringLiteral("entrada");
        const auto doc = run("movimentacao", p);
        QVERIFY(doc);
        QVERIFY(doc->pageCount() > 1);
        const QStringList running = doc->texts(QStringLiteral("sumQtd"));
        QCOMPARE(running.size(), doc->pageCount() - 1);
        const int firstPageRows = int(doc->page(0).texts(QStringLiteral("fldQtd")).size());
        QCOMPARE(running.first(), QString::number(firstPageRows * 2.5).replace(QLatin1Char('.'), QLatin1Char(',')));
        QCOMPARE(doc->texts(QStringLiteral("sumQtdGeral")), QStringList{QStringLiteral("325")});
        QCOMPARE(doc->texts(QStringLiteral("sumPrecoGeral")), QStringList{QStringLiteral("130,00")});
    }

    // "Última Impressão": only what came after the mark of the type, the larger mark for all types;
    // the run gives the highest movement number a confirmed printout writes.
    void byTypeAfterTheLastPrintout_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<int>("highest");
        QTest::newRow("entries after 2") << "entrada" << QStringList{"5"} << 5;
        QTest::newRow("exits after 3") << "saida" << QStringList{"4"} << 4;
        QTest::newRow("all after the larger mark, 3") << "todos" << QStringList{"4", "5"} << 5;
    }
    void byTypeAfterTheLastPrintout()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, quantities);
        QFETCH(int, highest);
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("E 1; E 2; S 3; S 4; E 5"), QDate(2020, 1, 1));
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Entrada, 2);
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Saida, 3);
        ReportParameters p = period(QDate(2026, 1, 1), QDate(2026, 1, 31)); // titles only
        p.tipo = tipo;
        p.ordem = QStringLiteral("data");
        p.opcoes << QStringLiteral("ultima-impressao");
        int found = 0;
        const auto doc = run("movimentacao", p, &found);
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldQtd")), quantities);
        QCOMPARE(found, highest);
        // Nothing after the mark: the empty message, and nothing to move.
        LastPrintoutMark::grava(dados().Conexao, LastPrintoutMark::Tipo::Todos, 5);
        QVERIFY(!run("movimentacao", p));
    }

    // Previous balance, entries, returns, exits and the balance after them, per product listed.
    void perProduct()
    {
        const int a = ledger().addProduto(QStringLiteral("A"));
        const int b = ledger().addProduto(QStringLiteral("B"));
        const int c = ledger().addProduto(QStringLiteral("C"));
        ledger().add(a, QStringLiteral("E 5; S 2"), QDate(2023, 12, 30)); // before the period
        ledger().add(a, QStringLiteral("E 2.5; E 2.5; D 1; O 7"), QDate(2024, 1, 5));
        ledger().add(b, QStringLiteral("E 8"), QDate(2023, 12, 1)); // only before the period: not listed
        ledger().addLine(c, QStringLiteral("S"), 3, 1.0, QDate(2024, 2, 1));
        const auto doc = run("mov-produto", period(QDate(2024, 1, 1), QDate(2024, 12, 31)));
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldReferencia")), (QStringList{"A", "C"}));
        QCOMPARE(doc->texts(QStringLiteral("fldSaldoAnt")), (QStringList{"3", "0"}));
        QCOMPARE(doc->texts(QStringLiteral("varEntradas")), (QStringList{"5", "0"}));
        QCOMPARE(doc->texts(QStringLiteral("varDevolucoes")), (QStringList{"1", "0"}));
        QCOMPARE(doc->texts(QStringLiteral("varSaidas")), (QStringList{"0", "-3"}));
        QCOMPARE(doc->texts(QStringLiteral("varTotal")), (QStringList{"9", "-3"}));
        QCOMPARE(doc->texts(QStringLiteral("lblTitulo")).value(0),
                 QStringLiteral("Relatório de Movimentação por Produto no período de 01/01/2024 até 31/12/2024"));
        // One product chosen: its key is bound, the others stay out.
        ReportParameters one = period(QDate(2024, 1, 1), QDate(2024, 12, 31));
        one.produto = c;
        QCOMPARE(run("mov-produto", one)->texts(QStringLiteral("fldReferencia")), QStringList{"C"});
        QVERIFY(!run("mov-produto", period(QDate(2025, 1, 1), QDate(2025, 12, 31))));
    }

    // A quote is listed and counted in "TOTAL GERAL", but in none of the quantity totals.
    void perPerson()
    {
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("E 10 2.00; O 5 3.00; S 4 2.50"), QDate(2024, 1, 5));
        const auto doc = run("mov-pessoa", period(QDate(2024, 1, 1), QDate(2024, 1, 31)));
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldTipo")), (QStringList{"E", "O", "S"}));
        QCOMPARE(doc->texts(QStringLiteral("fldTotal")), (QStringList{"20,00", "15,00", "10,00"}));
        QCOMPARE(doc->texts(QStringLiteral("varEntradas")), QStringList{"10,00"});
        QCOMPARE(doc->texts(QStringLiteral("varSaidas")), QStringList{"-4,00"});
        QCOMPARE(doc->texts(QStringLiteral("varTotal")), QStringList{"6,00"});
        QCOMPARE(doc->texts(QStringLiteral("sumTotalGeral")), QStringList{"45,00"});
        QCOMPARE(doc->texts(QStringLiteral("lblClienteFornecedor")).size(), 1);
    }

    // Seen from the person: a sale of 10 at 2.00 and an entry of 4 at 1.50 give 6 and 14.00.
    void perPersonAndProduct_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("caption");
        QTest::newRow("suppliers") << "fornecedores"
                                   << "Fornecedor";
        QTest::newRow("clients") << "clientes"
                                 << "Cliente";
        QTest::newRow("all") << "todos"
                             << "Cliente/Fornecedor";
    }
    void perPersonAndProduct()
    {
        QFETCH(QString, lista);
        QFETCH(QString, caption);
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("S 10 2.00; E 4 1.50; O 3 1.00"), QDate(2024, 1, 5));
        ReportParameters p = period(QDate(2024, 1, 1), QDate(2024, 1, 31));
        p.tipo = lista;
        const auto doc = run("mov-pessoa-produto", p);
        QVERIFY(doc);
        QCOMPARE(doc->texts(QStringLiteral("fldTipo")), (QStringList{"S", "E"}));
        QCOMPARE(doc->texts(QStringLiteral("varQtdTotal")), QStringList{"6,00"});
        QCOMPARE(doc->texts(QStringLiteral("varSaidas")), QStringList{"-10,00"});
        QCOMPARE(doc->texts(QStringLiteral("varTotalProduto")), QStringList{"14,00"});
        QCOMPARE(doc->texts(QStringLiteral("varTotalGeral")), QStringList{"14,00"});
        QCOMPARE(doc->texts(QStringLiteral("lblPessoa")), QStringList{caption});
    }

    // The two person reports leave frame lines out of a spreadsheet, not out of the printout.
    void frameLinesOutOfAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("per person") << "mov-pessoa";
        QTest::newRow("per person and product") << "mov-pessoa-produto";
    }
    void frameLinesOutOfAFile()
    {
        QFETCH(QString, name);
        const int a = ledger().addProduto(QStringLiteral("A"));
        ledger().add(a, QStringLiteral("S 10 2.00"), QDate(2024, 1, 5));
        ReportParameters p = period(QDate(2024, 1, 1), QDate(2024, 1, 31));
        QVERIFY(lines(*run(name.toLatin1().constData(), p)) > 0);
        p.toFile = true;
        QCOMPARE(lines(*run(name.toLatin1().constData(), p)), 0);
    }
};

QTEST_MAIN(TstMovementReports)
#include "tst_movement_reports.moc"
