/*
 * Tests MovementEntry, which checks a movement given as text fields (confere) and writes it
 * (lanca), together with its number parser and StockList's stock listing. init seeds one company,
 * three people, one sector, four products and two movements through MovementService. So before
 * each test P1 holds 8, P2 holds 5 and the next movement gets ID 3. A refusal must come back word
 * for word and leave tables, balances and the transaction depth untouched; an accepted entry is
 * checked by the balance it leaves.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "movements/MovementEntry.h"
#include "movements/MovementRules.h"
#include "movements/MovementService.h"
#include "movements/StockList.h"

#include <QTest>

using namespace armavelo;

class TstMovementEntry : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Database &db() { return m_f.db(); }

    // Row count of a table; the name is appended to the SQL as it is, so only literal table names
    // are passed.
    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Reads one Produtos column for a product as a double; the column name is spliced into the SQL
    // text while the product ID is bound as :P.
    double stored(const char *column, int produto)
    {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM Produtos WHERE Produto_ID = :P").arg(QLatin1String(column)),
                    {{"P", produto}})
            .toDouble();
    }
    // Everything a refused movement must leave as it was.
    QString snapshot()
    {
        // Joins the movement and line counts with the stored quantities of P1 and P2, so one
        // QCOMPARE shows whether anything changed.
        return QStringLiteral("%1/%2/%3/%4")
            .arg(count(QStringLiteral("Movimentacoes")))
            .arg(count(QStringLiteral("ItensMovimentacoes")))
            .arg(stored("Quantidade", 1))
            .arg(stored("Quantidade", 2));
    }

    // An exit of two P1 at 3.50 for client 1 with requisition R9: valid on the data of init().
    static MovementEntry::Campos valid()
    {
        MovementEntry::Campos c;
        c.tipo = QStringLiteral("S");
        c.data = QStringLiteral("05/03/2026");
        c.hora = QStringLiteral("10:00:00");
        c.pessoa = QStringLiteral("1");
        c.documento = QStringLiteral("R9");
        c.itens = QStringList{QStringLiteral("P1:2:3,50")};
        c.usuario = QStringLiteral("maria");
        // A fixed clock makes the user stamp and the default time repeatable.
        c.agora = QDateTime(QDate(2026, 3, 5), QTime(9, 15, 42, 123));
        return c;
    }
    // Changes written "campo=valor"; itens separated by spaces; "permitir" lets the balance go
    // negative; "empresas=N" leaves N companies registered.
    MovementEntry::Campos with(const QStringList &changes)
    {
        // Changes apply in order onto valid(); a later change to the same field wins.
        MovementEntry::Campos c = valid();
        for (const QString &change : changes) {
            const QString key = change.section(QLatin1Char('='), 0, 0);
            // section(…, 1) keeps everything after the first '=', so a value may itself contain
            // '='.
            const QString value = change.section(QLatin1Char('='), 1);
            // Each key sets one field; "itens=" splits to an empty list because empty parts are
            // skipped, "empresas" alters the database at once, and an unknown change aborts with
            // qFatal so a mistyped row cannot pass unnoticed.
            if (key == QLatin1String("tipo"))
                c.tipo = value;
            else if (key == QLatin1String("data"))
                c.data = value;
            else if (key == QLatin1String("hora"))
                c.hora = value;
            else if (key == QLatin1String("empresa"))
                c.empresa = value;
            else if (key == QLatin1String("pessoa"))
                c.pessoa = value;
            else if (key == QLatin1String("documento"))
                c.documento = value;
            else if (key == QLatin1String("itens"))
                c.itens = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            else if (key == QLatin1String("chave"))
                c.chave = value;
            else if (key == QLatin1String("permitir"))
                c.permitirNegativo = true;
            else if (key == QLatin1String("empresas") && value == QLatin1String("2"))
                db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
            else if (key == QLatin1String("empresas") && value == QLatin1String("0"))
                db().exec(QStringLiteral("DELETE FROM Empresa"));
            else
                qFatal("unknown change %s", qPrintable(change));
        }
        return c;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        // Company 1 alone makes it the default for movements that name none.
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        // Person 0 exists but is refused as reserved; 1 is a client and 2 a supplier.
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES "
                                 "(0, 'Reservado', 0, 0), (1, 'Ana', 1, 0), (2, 'Bia', 0, 1)"));
        db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (3, 'Loja')"));
        // Products 3 and 4 share reference DUP to provoke the ambiguous-reference refusal.
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao) VALUES "
                                 "(1, 'P1', 'Parafuso'), (2, 'P2', 'Porca'), (3, 'DUP', 'Um'), (4, 'DUP', 'Outro')"));
        MovementService service(db());
        // An entry from person 2 of 10 P1 at 2.00 and 5 P2 at 1.00, then an exit of 2 P1 to client
        // 1 with requisition R1: P1 ends at 8, the balance the refusal messages quote, and R1
        // becomes a used requisition.
        service.cria({0, 1, QDate(2026, 3, 1), QTime(8, 0), QStringLiteral("E"), 2, QStringLiteral("NF1"), {}},
                     {{1, 10, 2.0, {}}, {2, 5, 1.0, {}}});
        service.cria({0, 1, QDate(2026, 3, 2), QTime(8, 0), QStringLiteral("S"), 1, QStringLiteral("R1"), {}},
                     {{1, 2, 3.0, {}}});
        QCOMPARE(stored("Quantidade", 1), 8.0);
    }
    void cleanup() { m_f.stop(); }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // numero reads a point or a comma as the decimal separator and accepts a leading sign, but
        // no thousands separators, spaces or exponents; so "1.234" is 1.234, never a thousand.
        QTest::newRow("whole") << "2" << true << 2.0;
        QTest::newRow("decimal comma") << "2,5" << true << 2.5;
        QTest::newRow("decimal point") << "2.5" << true << 2.5;
        QTest::newRow("negative") << "-1,25" << true << -1.25;
        QTest::newRow("plus sign") << "+3" << true << 3.0;
        QTest::newRow("no integer part") << ",5" << true << 0.5;
        QTest::newRow("nothing after the comma") << "5," << true << 5.0;
        QTest::newRow("point is never a thousands separator") << "1.234" << true << 1.234;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("Brazilian thousands") << "1.234,5" << false << 0.0;
        QTest::newRow("English thousands") << "1,234.5" << false << 0.0;
        QTest::newRow("space") << "1 000" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("text") << "abc" << false << 0.0;
        QTest::newRow("two signs") << "--1" << false << 0.0;
        QTest::newRow("separator alone") << "," << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> read = MovementEntry::numero(text);
        QCOMPARE(read.has_value(), ok);
        if (ok)
            QCOMPARE(*read, value);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("message");
        const QString item = QStringLiteral("(use REFERENCIA:QUANTIDADE:PRECO[:SETOR]).");
        // Each row alters valid() so that exactly one check fails, and the expected message is the
        // exact refusal text.
        QTest::newRow("no type") << QStringList{"tipo="} << "Informe o tipo da movimentação: E, D, S ou O.";
        QTest::newRow("unknown type") << QStringList{"tipo=X"}
                                      << "Tipo de movimentação inválido: X (use E, D, S ou O).";
        QTest::newRow("two letters") << QStringList{"tipo=ES"}
                                     << "Tipo de movimentação inválido: ES (use E, D, S ou O).";
        QTest::newRow("no date") << QStringList{"data="} << "Informe a data da movimentação (dd/mm/aaaa).";
        QTest::newRow("no such day") << QStringList{"data=31/02/2026"} << "Data inválida: 31/02/2026 (use dd/mm/aaaa).";
        QTest::newRow("ISO date") << QStringList{"data=2026-03-05"} << "Data inválida: 2026-03-05 (use dd/mm/aaaa).";
        // Dates must fall between 01/01/1900 and 31/12/2099; a year typed as 0224 parses but falls
        // outside that range.
        QTest::newRow("first year") << QStringList{"data=01/01/0001"}
                                    << "A data 01/01/0001 está fora da faixa aceita (01/01/1900 a 31/12/2099).";
        QTest::newRow("year typed short") << QStringList{"data=01/03/0224"}
                                          << "A data 01/03/0224 está fora da faixa aceita (01/01/1900 a 31/12/2099).";
        QTest::newRow("far future") << QStringList{"data=01/01/2100"}
                                    << "A data 01/01/2100 está fora da faixa aceita (01/01/1900 a 31/12/2099).";
        QTest::newRow("bad time") << QStringList{"hora=25:00"} << "Hora inválida: 25:00 (use hh:mm:ss).";
        QTest::newRow("no item") << QStringList{"itens="}
                                 << "Informe ao menos um item (REFERENCIA:QUANTIDADE:PRECO[:SETOR]).";
        QTest::newRow("item without price") << QStringList{"itens=P1:2"} << "Item inválido: P1:2 " + item;
        QTest::newRow("item with five parts") << QStringList{"itens=P1:2:1:3:4"} << "Item inválido: P1:2:1:3:4 " + item;
        QTest::newRow("thousands separator")
            << QStringList{"itens=P1:1.234,5:1"} << "Quantidade inválida no item P1:1.234,5:1: 1.234,5.";
        QTest::newRow("zero quantity") << QStringList{"itens=P1:0:1"} << "Quantidade zero no item P1:0:1.";
        QTest::newRow("bad price") << QStringList{"itens=P1:2:abc"} << "Preço inválido no item P1:2:abc: abc.";
        QTest::newRow("unknown reference") << QStringList{"itens=XX:1:1"} << "Produto inexistente: referência XX.";
        // References match case-sensitively, so p1 finds nothing, unlike requisitions below.
        QTest::newRow("reference in another case")
            << QStringList{"itens=p1:1:1"} << "Produto inexistente: referência p1.";
        QTest::newRow("reference shared by two products")
            << QStringList{"itens=DUP:1:1"} << "Há mais de um produto com a referência DUP.";
        QTest::newRow("unknown sector") << QStringList{"itens=P1:1:1:9"} << "Setor inexistente no item P1:1:1:9: 9.";
        // A product may appear only once per movement; the message names its second occurrence.
        QTest::newRow("repeated product") << QStringList{"itens=P1:1:1 P2:1:1 P1:2:1"}
                                          << "O produto do item P1:2:1 aparece mais de uma vez na movimentação.";
        QTest::newRow("unknown company") << QStringList{"empresa=7"} << "Empresa inexistente: 7.";
        QTest::newRow("company not a number") << QStringList{"empresa=um"} << "Empresa inexistente: um.";
        QTest::newRow("two companies, none chosen")
            << QStringList{"empresas=2"} << "Há mais de uma empresa cadastrada: informe a empresa da movimentação.";
        QTest::newRow("no company") << QStringList{"empresas=0"}
                                    << "Nenhuma empresa cadastrada: cadastre a empresa antes de lançar movimentações.";
        QTest::newRow("unknown person") << QStringList{"pessoa=9"} << "Cliente ou fornecedor inexistente: 9.";
        QTest::newRow("reserved person") << QStringList{"pessoa=0"} << "Cliente ou fornecedor inexistente: 0.";
        // P1 holds 8, so an exit of 8,5 exceeds it; with several lines only the exceeding one is
        // reported, quoting its quantity of 9.
        QTest::newRow("exit beyond the balance")
            << QStringList{"itens=P1:8,5:1"}
            << "Você tem 8 itens em estoque e quer dar saída em 8,5!\rDeseja continuar mesmo assim?";
        QTest::newRow("one line of several beyond the balance")
            << QStringList{"itens=P2:1:1 P1:9:1"}
            << "Você tem 8 itens em estoque e quer dar saída em 9!\rDeseja continuar mesmo assim?";
        // 21 characters against a 20-character column; the key row below uses 61 against 60.
        QTest::newRow("document longer than its column")
            << QStringList{"documento=123456789012345678901"}
            << "O campo Documento (Nota Fiscal / Requisição) aceita no máximo 20 caracteres.";
        // R1 already belongs to client 1's exit, and the match ignores case.
        QTest::newRow("requisition the client has") << QStringList{"documento=R1"} << MovementEntry::requisicaoRepetida;
        QTest::newRow("requisition in another case")
            << QStringList{"documento=r1"} << MovementEntry::requisicaoRepetida;
        // A key of only spaces is refused as empty.
        QTest::newRow("empty key") << QStringList{"chave= "}
                                   << "Chave vazia: informe o texto da chave ou omita --chave.";
        QTest::newRow("key longer than its column")
            << QStringList{"chave=" + QString(61, QLatin1Char('k'))} << "O campo Chave aceita no máximo 60 caracteres.";
        // Allowing a negative balance does not lift the repeated-requisition refusal.
        QTest::newRow("negative allowed, requisition still refused")
            << QStringList{"documento=R1", "permitir", "itens=P1:20:1"} << MovementEntry::requisicaoRepetida;
    }
    void refusals()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        const MovementEntry::Campos campos = with(changes);
        const QString before = snapshot();
        MovementEntry entry(db());
        // confere and lanca must agree on the message, and a refusal carries no checked items.
        const MovementEntry::Verificacao checked = entry.confere(campos);
        QCOMPARE(checked.recusa, message);
        QVERIFY(checked.itens.isEmpty());
        // lanca returns movement 0 on a refusal; the snapshot must be unchanged, and a transaction
        // depth of 0 shows no transaction was left open.
        const MovementEntry::Resultado result = entry.lanca(campos);
        QVERIFY(!result.ok());
        QCOMPARE(result.recusa, message);
        QCOMPARE(result.movimento, 0);
        QCOMPARE(snapshot(), before);
        QCOMPARE(db().transactionDepth(), 0);
    }

    // What a window would only ask about, or not check at all, goes through.
    void accepted_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<double>("balance");
        // Expected P1 balances start from 8: exits subtract, entries and returns add 2, and a
        // quote ("O") leaves stock alone; 9,5 with permitir gives −1.5, and an exit of −1 gives 9.
        QTest::newRow("exit of the whole balance") << QStringList{"itens=P1:8:1"} << 0.0;
        QTest::newRow("exit beyond the balance, allowed") << QStringList{"itens=P1:9,5:1", "permitir"} << -1.5;
        // The requisition check applies only to an exit for the same client: another client, no
        // client or an entry with R1 goes through.
        QTest::newRow("same requisition, another client") << QStringList{"documento=R1", "pessoa=2"} << 6.0;
        QTest::newRow("same requisition, no client") << QStringList{"documento=R1", "pessoa="} << 6.0;
        QTest::newRow("same requisition on an entry") << QStringList{"documento=R1", "tipo=E"} << 10.0;
        QTest::newRow("quote beyond the balance") << QStringList{"tipo=O", "itens=P1:100:1"} << 8.0;
        // The type is accepted in lower case.
        QTest::newRow("return") << QStringList{"tipo=d"} << 10.0;
        QTest::newRow("first day of the range") << QStringList{"data=01/01/1900", "tipo=E"} << 10.0;
        QTest::newRow("last day of the range") << QStringList{"data=31/12/2099", "tipo=E"} << 10.0;
        QTest::newRow("negative quantity") << QStringList{"itens=P1:-1:1"} << 9.0;
        QTest::newRow("two companies, one chosen") << QStringList{"empresas=2", "empresa=2"} << 6.0;
    }
    void accepted()
    {
        QFETCH(QStringList, changes);
        QFETCH(double, balance);
        const MovementEntry::Resultado result = MovementEntry(db()).lanca(with(changes));
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        // Init created movements 1 and 2, so the new one is expected as 3.
        QCOMPARE(result.movimento, 3);
        QCOMPARE(stored("Quantidade", 1), balance);
        QCOMPARE(db().transactionDepth(), 0);
    }

    // A batch run again: a line whose key was saved is refused as saved (before the stock it
    // spent could refuse it), also after its movement was deleted; keys compare exactly.
    void keySkipsWhatWasSaved()
    {
        MovementEntry entry(db());
        // documento is cleared so that a re-run is refused by the key, not by a repeated R9;
        // selling all 8 P1 means a re-run would also fail the stock check, which the key refusal
        // must come before.
        const MovementEntry::Campos whole = with({"chave=lote-7/1", "itens=P1:8:1", "documento="});
        MovementEntry::Resultado result = entry.lanca(whole);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        QCOMPARE(result.movimento, 3);
        // The key is stored in ChavesLancamento with the ID of the movement it created.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Movimentacao_ID FROM ChavesLancamento WHERE Chave = 'lote-7/1'"))
                     .toInt(),
                 3);
        const QString saved = snapshot();
        // chaveRepetida takes the key and the movement ID as its two arguments.
        const QString refusal = MovementEntry::chaveRepetida.arg(QStringLiteral("lote-7/1")).arg(3);
        QCOMPARE(entry.confere(whole).recusa, refusal);
        result = entry.lanca(whole);
        QCOMPARE(result.recusa, refusal);
        QCOMPARE(snapshot(), saved);
        QCOMPARE(db().transactionDepth(), 0);

        // LOTE-7/1 differs in case, so it counts as a new key; being an entry, it raises no
        // requisition refusal for R9.
        result = entry.lanca(with({"chave=LOTE-7/1", "tipo=E"}));
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        QCOMPARE(count(QStringLiteral("ChavesLancamento")), 2);

        // Deleting movement 3 does not remove its key, so the batch line is still refused.
        MovementService(db()).exclui(3);
        QCOMPARE(entry.lanca(whole).recusa, refusal);
        // Without a key nothing is remembered.
        QVERIFY(entry.lanca(with({"documento=", "tipo=E"})).ok());
        // Without a key, two identical entries both go through and ChavesLancamento keeps its two
        // rows.
        QVERIFY(entry.lanca(with({"documento=", "tipo=E"})).ok());
        QCOMPARE(count(QStringLiteral("ChavesLancamento")), 2);
    }

    void movementAsGiven()
    {
        MovementEntry::Campos c = valid();
        // A lower-case type, a time without seconds, mixed decimal separators and an explicit
        // sector are normalised on save.
        c.tipo = QStringLiteral("e");
        c.hora = QStringLiteral("08:30");
        c.pessoa = QStringLiteral("2");
        c.documento = QStringLiteral("NF 77");
        c.itens = QStringList{QStringLiteral("P2:1,5:2.25:3"), QStringLiteral("P1:4:0,5")};
        const int id = MovementEntry(db()).lanca(c).movimento;
        QCOMPARE(id, 3);
        const std::optional<MovementHeader> h = MovementService(db()).cabecalho(id);
        QVERIFY(h);
        QCOMPARE(h->tipo, QStringLiteral("E"));
        QCOMPARE(h->data, QDate(2026, 3, 5));
        QCOMPARE(h->hora, QTime(8, 30));
        QCOMPARE(h->empresaId.toInt(), 1); // the only company
        QCOMPARE(h->pessoaId.toInt(), 2);
        QCOMPARE(h->documento, QStringLiteral("NF 77"));
        QCOMPARE(h->usuario, MovementRules::MontaUsuario(QStringLiteral("maria"), c.agora));
        // Lines are expected back with P1 first, although it was typed second.
        const QList<MovementLine> lines = MovementService(db()).itens(id);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].produtoId, 1);
        QCOMPARE(lines[0].quantidade, 4.0);
        QCOMPARE(lines[0].preco.toDouble(), 0.5);
        QVERIFY(lines[0].setorId.isNull());
        QCOMPARE(lines[1].produtoId, 2);
        QCOMPARE(lines[1].quantidade, 1.5);
        QCOMPARE(lines[1].preco.toDouble(), 2.25);
        QCOMPARE(lines[1].setorId.toInt(), 3);
        // Recomputed like any movement: 5 at 1.00 and 1.5 at 2.25.
        QCOMPARE(stored("Quantidade", 2), 6.5);
        // (5 × 1.00 + 1.5 × 2.25) / 6.5 = 8.375 / 6.5 = 1.28846…, stored as 1.2885; P1 rises from
        // 8 to 12.
        QCOMPARE(stored("Preco", 2), 1.2885);
        QCOMPARE(stored("Quantidade", 1), 12.0);
    }

    void timeDefaultsToNow()
    {
        MovementEntry::Campos c = valid();
        c.hora.clear();
        const MovementEntry::Verificacao checked = MovementEntry(db()).confere(c);
        QVERIFY(checked.ok());
        // With no time given, the time of agora is used without its milliseconds: 09:15:42.123
        // becomes 09:15:42.
        QCOMPARE(checked.cabecalho.hora, QTime(9, 15, 42));
    }

    void stockOfEveryProductAndPerCompany()
    {
        // Company 2 gets an entry of 1.255 P1 at 5.00, an exit of 7.5 P2 and a quote of 50 P2; the
        // quote must not count in any total.
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (2, 'Loja Dois')"));
        MovementService service(db());
        service.cria({0, 2, QDate(2026, 3, 3), QTime(8, 0), QStringLiteral("E"), 2, {}, {}}, {{1, 1.255, 5.0, {}}});
        service.cria({0, 2, QDate(2026, 3, 4), QTime(8, 0), QStringLiteral("S"), 1, {}, {}}, {{2, 7.5, 1.0, {}}});
        service.cria({0, 2, QDate(2026, 3, 4), QTime(9, 0), QStringLiteral("O"), 1, {}, {}}, {{2, 50, 1.0, {}}});

        // Turns each StockList line into its text; the optional is dereferenced, so only calls
        // expected to return a list go through it.
        auto texts = [](const std::optional<QList<StockList::Linha>> &linhas) {
            QStringList out;
            for (const StockList::Linha &l : *linhas)
                out << StockList::texto(l);
            return out;
        };
        // 8 + 1.255 = 9.255 stored as 9.26; (8 × 2 + 1.255 × 5) / 9.255 = 2.4068...
        QCOMPARE(texts(StockList::le(db())), (QStringList{"1;P1;Parafuso;9.26;2.4068", "2;P2;Porca;-2.50;1.0000",
                                                          "3;DUP;Um;0.00;0.0000", "4;DUP;Outro;0.00;0.0000"}));
        // Per company only that company's movements count, while the average price stays the
        // product's overall one: company 1 keeps P1 at 8 and P2 at 5, company 2 has P1 1.255
        // (shown as 1.26) and P2 −7.50.
        QCOMPARE(texts(StockList::le(db(), 1)), (QStringList{"1;P1;Parafuso;8.00;2.4068", "2;P2;Porca;5.00;1.0000",
                                                             "3;DUP;Um;0.00;0.0000", "4;DUP;Outro;0.00;0.0000"}));
        QCOMPARE(texts(StockList::le(db(), 2)), (QStringList{"1;P1;Parafuso;1.26;2.4068", "2;P2;Porca;-7.50;1.0000",
                                                             "3;DUP;Um;0.00;0.0000", "4;DUP;Outro;0.00;0.0000"}));
        // An unknown company gives an empty optional rather than an empty list.
        QVERIFY(!StockList::le(db(), 9));
    }
};

// Runs every private slot, with init and cleanup around each.
QTEST_GUILESS_MAIN(TstMovementEntry)
#include "tst_movement_entry.moc"
