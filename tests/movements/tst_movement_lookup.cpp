/*
 * Checks MovementLookup, the reads made while a movement is entered, against a database started
 * fresh for each test. init starts the fixture, builds a LedgerHistory on its database, seeds the
 * parties, then adds company 2, a supplier-only party 2 and four products; cleanup releases the
 * history before stopping the fixture, the reverse of that order. Each price row writes the same
 * ledger and asks for one product and company pair, the requisition rows write three headers, and
 * the last test checks the next number and whether a company is offered.
 */
#include "LedgerHistory.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementLookup.h"

#include <QTest>

#include <memory>

using namespace armavelo;

// What entering a movement reads: the last entry price, a repeated requisition, whether a
// company is chosen and the next number.
class TstMovementLookup : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    // Rebuilt in each init once the fixture has started, so every test gets a history tied to that
    // test's database.
    std::unique_ptr<test::LedgerHistory> m_history;

    Database &db() { return m_f.db(); }
    test::LedgerHistory &history() { return *m_history; }
    MovementLookup lookup() { return MovementLookup(db()); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        m_history = std::make_unique<test::LedgerHistory>(db());
        history().seedParties();
        // A second company: the price rows ask for company 2, and deleting it later makes
        // mostraEmpresa false.
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
        db().exec(
            QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (2, 'Beto', 0, 1)"));
        for (const char *ref : {"A", "B", "C", "D"})
            history().addProduto(QString::fromLatin1(ref));
    }
    void cleanup()
    {
        m_history.reset();
        m_f.stop();
    }

    void ultimoPrecoEntrada_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<QVariant>("empresa");
        QTest::addColumn<double>("preco");
        // Product 1 has entries on 1 Jan (2.5), 1 Mar at 09:00 (3.25) and 1 Feb at 23:59 (5.0);
        // the March one wins, so the date counts before the time of day.
        QTest::newRow("latest entry in the company") << 1 << QVariant(1) << 3.25;
        QTest::newRow("other company") << 1 << QVariant(2) << 7.0;
        // Without a company no price is suggested, although product 1 has entries.
        QTest::newRow("no company") << 1 << QVariant() << 0.0;
        // Both lines of product 2 share date and time; number 21 at 1.5 beats number 20 at 1.25,
        // though 20 was written last.
        QTest::newRow("same second, higher number") << 2 << QVariant(1) << 1.5;
        QTest::newRow("no entry in that company") << 2 << QVariant(2) << 0.0;
        // The stored 1.00005 comes back equal to Money::fromDouble(1.0).
        QTest::newRow("price as a money value") << 3 << QVariant(1) << 1.0;
        QTest::newRow("product without lines") << 4 << QVariant(1) << 0.0;
    }
    void ultimoPrecoEntrada()
    {
        QFETCH(int, produto);
        QFETCH(QVariant, empresa);
        QFETCH(double, preco);
        const QDate jan(2024, 1, 1);
        test::LedgerHistory &h = history();
        h.addLine(1, QStringLiteral("E"), 10, 2.5, jan, QTime(10, 0));
        h.addLine(1, QStringLiteral("E"), 10, 3.25, QDate(2024, 3, 1), QTime(9, 0));
        h.addLine(1, QStringLiteral("E"), 10, 5.0, QDate(2024, 2, 1), QTime(23, 59));
        h.addLine(1, QStringLiteral("E"), 10, 7.0, QDate(2024, 5, 1), QTime(9, 0), 0, 2);
        // Exits, returns and quotes never suggest a price.
        h.addLine(1, QStringLiteral("S"), 1, 99.0, QDate(2024, 6, 1), QTime(9, 0));
        h.addLine(1, QStringLiteral("D"), 1, 88.0, QDate(2024, 6, 2), QTime(9, 0));
        h.addLine(1, QStringLiteral("O"), 1, 77.0, QDate(2024, 6, 3), QTime(9, 0));
        // The 21 and 20 here are the numbers the "same second, higher number" row compares.
        h.addLine(2, QStringLiteral("E"), 1, 1.5, jan, QTime(10, 0), 21);
        h.addLine(2, QStringLiteral("E"), 1, 1.25, jan, QTime(10, 0), 20);
        h.addLine(3, QStringLiteral("E"), 1, 1.00005, jan, QTime(10, 0));
        QCOMPARE(lookup().UltimoPrecoEntrada(produto, empresa), Money::fromDouble(preco));
    }

    void existeRequisicao_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QVariant>("pessoa");
        QTest::addColumn<bool>("existe");
        QTest::newRow("exit with the document and party") << "REQ-10" << QVariant(1) << true;
        // Case folding covers accented letters: ORÇ-5 finds the stored Orç-5, while ORC-5 below
        // does not, so accents are not removed.
        QTest::newRow("letter case ignored") << "req-10" << QVariant(1) << true;
        QTest::newRow("accented capitals ignored") << "ORÇ-5" << QVariant(1) << true;
        // The company is not filtered: NF-77 belongs to company 2 and party 2.
        QTest::newRow("entry in another company") << "NF-77" << QVariant(2) << true;
        QTest::newRow("quote counts") << "Orç-5" << QVariant(1) << true;
        QTest::newRow("other party") << "REQ-10" << QVariant(2) << false;
        // The whole document must match; REQ-1 does not find REQ-10.
        QTest::newRow("not a prefix match") << "REQ-1" << QVariant(1) << false;
        QTest::newRow("accent still counts") << "ORC-5" << QVariant(1) << false;
        // A null party never matches, even with a stored document.
        QTest::newRow("empty party") << "REQ-10" << QVariant() << false;
    }
    void existeRequisicao()
    {
        QFETCH(QString, documento);
        QFETCH(QVariant, pessoa);
        QFETCH(bool, existe);
        const QString insert =
            QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Tipo, "
                           "Pessoa_ID, Documento) VALUES (:ID, :Emp, '2025-01-01', :Tipo, :P, :Doc)");
        db().exec(insert, {{"ID", 1}, {"Emp", 1}, {"Tipo", "S"}, {"P", 1}, {"Doc", "REQ-10"}});
        db().exec(insert, {{"ID", 2}, {"Emp", 2}, {"Tipo", "E"}, {"P", 2}, {"Doc", "NF-77"}});
        db().exec(insert, {{"ID", 3}, {"Emp", 1}, {"Tipo", "O"}, {"P", 1}, {"Doc", QStringLiteral("Orç-5")}});
        QCOMPARE(lookup().ExisteRequisicao(documento, pessoa), existe);
    }

    void movementNumbersAndCompanies()
    {
        // An empty ledger starts at 1; after a line numbered 7 the next is 8.
        QCOMPARE(lookup().proximoMovimento(), 1);
        // With company 2 present a company is offered; once it is deleted, it no longer is.
        QVERIFY(lookup().mostraEmpresa());
        db().exec(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = 2"));
        QVERIFY(!lookup().mostraEmpresa());
        history().addLine(1, QStringLiteral("S"), 1, QVariant(), QDate(2025, 1, 1), QTime(10, 0), 7);
        QCOMPARE(lookup().proximoMovimento(), 8);
    }
};

QTEST_GUILESS_MAIN(TstMovementLookup)
#include "tst_movement_lookup.moc"
