/*
 * Checks the save-time validation of a movement entered in two shapes:
 * SingleMovementEntry::verifica, and OrderEntry's verificaCabecalho followed by verificaItem. Each
 * runs against a fresh fixture database holding company 1, person 1 and product 1. Every row of
 * the shared-rule table goes through single() and then order(), and compare() holds both results
 * to the same expected kind, field and text. Separate tests cover the rules only the order entry
 * asks, a stored movement turned into an exit, and a line stored again. The Brazilian Portuguese
 * locale set once in initTestCase gives the decimal commas seen in the expected shortage texts.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "app/DateRange.h"
#include "app/ValueRange.h"
#include "movements/MovementService.h"
#include "movements/OrderEntry.h"
#include "movements/SingleMovementEntry.h"

#include <QTest>

using namespace armavelo;

// Registering both enums lets them serve as QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(EntryCheck::Kind)
Q_DECLARE_METATYPE(EntryCheck::Campo)

// The save checks of both movement shapes: the rules they share run on the same table of cases
// through the one-product entry and through the header-with-lines entry; what only one shape
// asks has its own cases.
class TstEntryChecks : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Database &db() { return m_f.db(); }

    // This is the only product init inserts, and every Typed movement refers to it.
    static constexpr int kProduto = 1;

    // A movement of product 1 for person 1 in company 1, of `tipo`, as typed.
    struct Typed
    {
        QString tipo;
        QDate data;
        std::optional<QDate> gravada; // the date stored before an edit
        double quantidade = 0;
        double preco = 0;
    };

    // The one-product entry takes the stock as a field. order() instead writes the same value into
    // the product row, so both shapes see one stock.
    SingleMovementEntry single(const Typed &t, double estoque)
    {
        SingleMovementEntry e;
        e.tipo = t.tipo;
        e.data = t.data;
        // A null QDate stands for "no stored date", meaning a new movement.
        e.dataGravada = t.gravada.value_or(QDate());
        e.hora = QTime(10, 0);
        e.empresaId = 1;
        e.produtoId = kProduto;
        e.quantidade = t.quantidade;
        // The typed text comes from QString::number, so 3.0 becomes "3" and 100000000.0 becomes
        // "1e+08".
        e.quantidadeDigitada = QString::number(t.quantidade);
        e.estoque = estoque;
        e.preco = t.preco;
        e.pessoaId = 1;
        return e;
    }

    // The header's checks, then (when it passes) the line's, as the window meets them.
    QList<EntryCheck> order(const Typed &t, double estoque)
    {
        // Product 1's stored quantity is set to estoque so the line's shortage check meets the
        // same stock the one-product entry was given.
        db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = :Q WHERE Produto_ID = :P"),
                  {{"Q", estoque}, {"P", kProduto}});
        MovementHeader header{0, 1, t.data, QTime(10, 0), t.tipo, 1, QString(), QString()};
        std::optional<MovementHeader> gravado;
        // With a stored date, a real movement is created on that date at 9:00 and its header is
        // read back. header.id then points the check at that movement, so it can tell a kept date
        // from a changed one.
        if (t.gravada) {
            header.id = MovementService(db()).cria(
                MovementHeader{0, 1, *t.gravada, QTime(9, 0), t.tipo, 1, QString(), QStringLiteral(" admin")});
            gravado = MovementService(db()).cabecalho(header.id);
        }
        const OrderEntry entry(db());
        QList<EntryCheck> found = entry.verificaCabecalho(header, false, gravado);
        // A refusal from the header ends the check here, as it would in the window. Any other
        // result lets the line be checked, and its results are appended to the header's.
        if (!found.isEmpty() && found.last().kind == EntryCheck::Kind::Refuse)
            return found;
        OrderEntry::Item item;
        item.produtoId = kProduto;
        item.quantidade = t.quantidade;
        item.quantidadeDigitada = QString::number(t.quantidade);
        item.preco = t.preco;
        return found + entry.verificaItem(header, item);
    }

    // An empty kind expects no checks at all. Otherwise exactly one check must be found, and its
    // kind reads as "recusa" for Refuse and "falta" for any other kind.
    static void compare(const QList<EntryCheck> &found, const QString &kind, EntryCheck::Campo campo,
                        const QString &text)
    {
        if (kind.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.isEmpty() ? QString() : found.first().text));
            return;
        }
        QCOMPARE(found.size(), 1);
        const EntryCheck &check = found.first();
        QCOMPARE(check.kind == EntryCheck::Kind::Refuse ? QStringLiteral("recusa") : QStringLiteral("falta"), kind);
        QCOMPARE(check.campo, campo);
        QCOMPARE(check.text, text);
    }

private Q_SLOTS:
    // With Brazilian Portuguese as the default locale, messages format quantities with a decimal
    // comma, for example 4,00.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init()
    {
        QVERIFY(m_f.start());
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome) VALUES (1, 'Ana')"));
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Unidade) VALUES "
                                 "(1, 'P1', 'Parafuso', 'UN')"));
    }
    void cleanup() { m_f.stop(); }

    void sharedRules_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QDate>("gravada"); // null: a new movement
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("estoque");
        QTest::addColumn<QString>("kind"); // empty: may be saved; "recusa"; "falta"
        QTest::addColumn<EntryCheck::Campo>("campo");
        QTest::addColumn<QString>("texto");
        using C = EntryCheck::Campo;
        const QDate day(2026, 3, 5);
        const QDate early(1899, 12, 31);
        // The expected text is taken from DateRange::problem itself, so the rows check which
        // message is raised rather than its wording.
        const QString outOfRange = DateRange::problem(early);
        // This is the text for the "exit beyond the stock" row, where the stock is 2 and the exit
        // is 3.
        const QString shortage =
            QStringLiteral("Você tem 2 itens em estoque e quer dar saída em 3!\rDeseja continuar mesmo assim?");
        QTest::newRow("entry") << "E" << day << QDate() << 3.0 << 1.5 << 0.0 << QString() << C::Nenhum << QString();
        QTest::newRow("exit within the stock")
            << "S" << day << QDate() << 2.0 << 1.5 << 2.0 << QString() << C::Nenhum << QString();
        QTest::newRow("exit beyond the stock")
            << "S" << day << QDate() << 3.0 << 1.5 << 2.0 << "falta" << C::Quantidade << shortage;
        QTest::newRow("return beyond the stock is no shortage")
            << "D" << day << QDate() << 3.0 << 1.5 << 2.0 << QString() << C::Nenhum << QString();
        QTest::newRow("new date before the range")
            << "E" << early << QDate() << 3.0 << 1.5 << 0.0 << "recusa" << C::Data << outOfRange;
        QTest::newRow("stored date outside the range is kept")
            << "E" << early << early << 3.0 << 1.5 << 0.0 << QString() << C::Nenhum << QString();
        QTest::newRow("changed date outside the range")
            << "E" << early << day << 3.0 << 1.5 << 0.0 << "recusa" << C::Data << outOfRange;
        QTest::newRow("quantity beyond the range") << "E" << day << QDate() << 100000000.0 << 1.5 << 0.0 << "recusa"
                                                   << C::Quantidade << *ValueRange::confereQuantidade(100000000.0);
        QTest::newRow("negative quantity beyond the range")
            << "D" << day << QDate() << -100000000.0 << 1.5 << 0.0 << "recusa" << C::Quantidade
            << *ValueRange::confereQuantidade(-100000000.0);
        QTest::newRow("price beyond the range") << "E" << day << QDate() << 3.0 << 1000000.0 << 0.0 << "recusa"
                                                << C::Preco << *ValueRange::conferePreco(1000000.0);
        // Both the quantity and the price are out of range here, yet exactly one refusal is
        // expected, and it is the quantity's.
        QTest::newRow("quantity checked before the price")
            << "S" << day << QDate() << 100000000.0 << 1000000.0 << 0.0 << "recusa" << C::Quantidade
            << *ValueRange::confereQuantidade(100000000.0);
    }
    void sharedRules()
    {
        QFETCH(QString, tipo);
        QFETCH(QDate, data);
        QFETCH(QDate, gravada);
        QFETCH(double, quantidade);
        QFETCH(double, preco);
        QFETCH(double, estoque);
        QFETCH(QString, kind);
        QFETCH(EntryCheck::Campo, campo);
        QFETCH(QString, texto);
        // A null date from the table becomes nullopt, which makes the row a new movement.
        const Typed typed{tipo, data, gravada.isNull() ? std::nullopt : std::optional(gravada), quantidade, preco};
        compare(single(typed, estoque).verifica(db()), kind, campo, texto);
        // The same row must give the same result through the header-with-lines entry as it did
        // through the one-product entry.
        compare(order(typed, estoque), kind, campo, texto);
    }

    // What only the header-with-lines entry asks, in its order.
    void orderRules_data()
    {
        // Using QVariant lets a missing value (a null QVariant) be told apart from 0. The "party 0
        // is none" row shows that 0 is still refused like a missing party.
        QTest::addColumn<QVariant>("pessoa");
        QTest::addColumn<bool>("escolheEmpresa");
        QTest::addColumn<QVariant>("empresa");
        QTest::addColumn<QVariant>("produto");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<EntryCheck::Campo>("campo"); // Nenhum: may be saved
        QTest::addColumn<QString>("texto");
        using C = EntryCheck::Campo;
        const QVariant none;
        QTest::newRow("complete") << QVariant(1) << true << QVariant(1) << QVariant(1) << 2.0 << C::Nenhum << QString();
        QTest::newRow("no party") << none << false << QVariant(1) << QVariant(1) << 2.0 << C::Pessoa
                                  << "Insira o cliente.";
        QTest::newRow("party 0 is none") << QVariant(0) << false << QVariant(1) << QVariant(1) << 2.0 << C::Pessoa
                                         << "Insira o cliente.";
        QTest::newRow("no company while it is chosen")
            << QVariant(1) << true << none << QVariant(1) << 2.0 << C::Empresa << "Insira a empresa.";
        // When escolheEmpresa is false, a missing company is not asked for.
        QTest::newRow("no company, none to choose")
            << QVariant(1) << false << none << QVariant(1) << 2.0 << C::Nenhum << QString();
        QTest::newRow("party before company")
            << none << true << none << QVariant(1) << 2.0 << C::Pessoa << "Insira o cliente.";
        QTest::newRow("no quantity") << QVariant(1) << false << QVariant(1) << QVariant(1) << 0.0 << C::Quantidade
                                     << "Insira a quantidade.";
        QTest::newRow("no product") << QVariant(1) << false << QVariant(1) << none << 2.0 << C::Produto
                                    << "Insira um produto.";
        QTest::newRow("quantity before product")
            << QVariant(1) << false << QVariant(1) << none << 0.0 << C::Quantidade << "Insira a quantidade.";
    }
    void orderRules()
    {
        QFETCH(QVariant, pessoa);
        QFETCH(bool, escolheEmpresa);
        QFETCH(QVariant, empresa);
        QFETCH(QVariant, produto);
        QFETCH(double, quantidade);
        QFETCH(EntryCheck::Campo, campo);
        QFETCH(QString, texto);
        const MovementHeader header{0,      empresa,   QDate(2026, 3, 5), QTime(10, 0), QStringLiteral("E"),
                                    pessoa, QString(), QString()};
        const OrderEntry entry(db());
        QList<EntryCheck> found = entry.verificaCabecalho(header, escolheEmpresa, std::nullopt);
        // Line checks run only when the header found nothing, so each row yields the first check
        // met in order.
        if (found.isEmpty()) {
            OrderEntry::Item item;
            item.produtoId = produto;
            item.quantidade = quantidade;
            item.preco = 1;
            found = entry.verificaItem(header, item);
        }
        // Every rule in this table is a refusal. A Nenhum field maps to an empty kind, which means
        // nothing may be found.
        compare(found, campo == EntryCheck::Campo::Nenhum ? QString() : QStringLiteral("recusa"), campo, texto);
    }

    // A saved movement made an exit draws each of its lines from the stock without its own line:
    // one question per line beyond it, in product order; an exit staying an exit asks nothing.
    void headerMadeAnExit()
    {
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Unidade) VALUES "
                                 "(2, 'P2', 'Porca', 'UN'), (3, 'P3', 'Arruela', 'UN')"));
        MovementService service(db());
        const MovementHeader entrada{0, 1,         QDate(2026, 3, 1),       QTime(8, 0), QStringLiteral("E"),
                                     1, QString(), QStringLiteral(" admin")};
        service.cria(entrada, {{1, 5, 1.0, {}}, {2, 1, 1.0, {}}});
        MovementHeader quote = entrada;
        quote.tipo = QStringLiteral("O");
        // The quote's lines are stored out of product order: 3 with 1.5, 2 with 4 and 1 with 5.
        // The earlier entry leaves stocks of 5 for product 1, 1 for product 2 and 0 for product 3.
        // Product 1 is covered, while products 2 and 3 fall short, so two questions are expected
        // with product 2's first.
        quote.id = service.cria(quote, {{3, 1.5, 1.0, {}}, {2, 4, 1.0, {}}, {1, 5, 1.0, {}}});
        const std::optional<MovementHeader> stored = service.cabecalho(quote.id);
        MovementHeader exit = *stored;
        exit.tipo = QStringLiteral("S");
        // Passing the stored header lets the check see the type change from O to S, which makes it
        // check the lines.
        const QList<EntryCheck> found = OrderEntry(db()).verificaCabecalho(exit, false, stored);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).kind, EntryCheck::Kind::Shortage);
        QCOMPARE(
            found.at(0).text,
            QStringLiteral("Você tem 1 itens em estoque e quer dar saída em 4,00!\rDeseja continuar mesmo assim?"));
        QCOMPARE(
            found.at(1).text,
            QStringLiteral("Você tem 0 itens em estoque e quer dar saída em 1,50!\rDeseja continuar mesmo assim?"));
        MovementHeader saida = entrada;
        saida.tipo = QStringLiteral("S");
        // This exit of 9 exceeds product 1's stock of 5 after the entry, yet the header asks
        // nothing because its type stays S.
        saida.id = service.cria(saida, {{1, 9, 1.0, {}}});
        QVERIFY(OrderEntry(db()).verificaCabecalho(saida, false, service.cabecalho(saida.id)).isEmpty());
    }

    // Storing a movement's line again draws on the stock without the line it replaces.
    void lineStoredAgain()
    {
        MovementService service(db());
        service.cria(MovementHeader{0, 1, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), 1, QString(),
                                    QStringLiteral(" admin")},
                     {{1, 5, 1.0, {}}});
        const MovementHeader exit{0, 1,         QDate(2026, 3, 2),       QTime(8, 0), QStringLiteral("S"),
                                  1, QString(), QStringLiteral(" admin")};
        MovementHeader stored = exit;
        // After the entry of 5 and this exit of 4 the stock is 1. Checking the line again counts
        // the stock without its own 4, giving 5, so a quantity of 5 passes and 6 asks once.
        stored.id = service.cria(exit, {{1, 4, 1.0, {}}});
        OrderEntry::Item item;
        item.produtoId = 1;
        item.quantidade = 5;
        item.quantidadeDigitada = QStringLiteral("5");
        item.preco = 1;
        QVERIFY(OrderEntry(db()).verificaItem(stored, item).isEmpty());
        item.quantidade = 6;
        QCOMPARE(OrderEntry(db()).verificaItem(stored, item).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstEntryChecks)
#include "tst_entry_checks.moc"
