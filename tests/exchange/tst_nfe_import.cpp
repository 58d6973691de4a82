// A supplier's NF-e imported as one entry: the company, the supplier, each line's product, the
// quantities and unit costs in our units (worked out by hand below), the links remembered for the
// next note, and refusals that leave the database as it was.

#include "StagedDatabase.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "exchange/NfeImport.h"
#include "exchange/NfeReader.h"
#include "exchange/NfeReview.h"

#include <QTest>

using namespace armavelo;

namespace {

// The samples folder comes from a compile-time definition, and note() reads its files from there.
const QString samples = QStringLiteral(ARMAVELO_NFE_SAMPLES);

NfeNote note(const QString &file)
{
    const NfeReader::Result read = NfeReader::readFile(samples + QLatin1Char('/') + file);
    // An unreadable sample ends the whole run with the reader's error message.
    if (!read.note)
        qFatal("%s", qPrintable(read.error));
    return *read.note;
}

// "B-20=2 CX-12=1x12": the supplier's code, our product and the factor.
QHash<QString, NfeImport::Choice> choices(const QString &text)
{
    QHash<QString, NfeImport::Choice> all;
    // Each space-separated part is code=product or code=productxfactor. "CX-12=1x12" maps CX-12 to
    // product 1 with factor 12, and "B-20=2" maps B-20 to product 2 with factor 1.0. A code given
    // twice keeps its last entry, because insert replaces.
    for (const QString &one : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString target = one.section(QLatin1Char('='), 1);
        all.insert(one.section(QLatin1Char('='), 0, 0),
                   {target.section(QLatin1Char('x'), 0, 0).toInt(),
                    target.contains(QLatin1Char('x')) ? target.section(QLatin1Char('x'), 1).toDouble() : 1.0});
    }
    return all;
}

// "3x1.2345678901": a quantity and a unit price as the note writes them.
NfeItem line(const QString &text)
{
    NfeItem item;
    // The C locale reads '.' as the decimal point, whatever the system locale is.
    item.quantity = *DecimalText::parse(text.section(QLatin1Char('x'), 0, 0), QLocale::c());
    item.unitPrice = *DecimalText::parse(text.section(QLatin1Char('x'), 1), QLocale::c());
    return item;
}

QString origin(NfeImport::Origem origem)
{
    switch (origem) {
    case NfeImport::Origem::NaoEncontrado:
        return QStringLiteral("none");
    case NfeImport::Origem::Vinculo:
        return QStringLiteral("link");
    case NfeImport::Origem::Escolha:
        return QStringLiteral("chosen");
    case NfeImport::Origem::Gtin:
        return QStringLiteral("gtin");
    case NfeImport::Origem::Criado:
        return QStringLiteral("new");
    }
    // This line is reached only for a value outside the listed enumerators.
    return {};
}

NfeImport::Options chosen(const QString &text)
{
    NfeImport::Options options;
    options.escolhas = choices(text);
    return options;
}

} // namespace

class TstNfeImport : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;
    Database &db() { return m_f.db(); }

    int count(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
    }
    // Everything a refused import must leave as it was.
    QString snapshot()
    {
        // Row counts of seven tables plus the summed stock, joined by '/'. The sum catches a stock
        // change that adds no row.
        QStringList parts;
        for (const char *table : {"Movimentacoes", "ItensMovimentacoes", "Pessoas", "Produtos", "NotasImportadas",
                                  "FornecedoresProdutos", "ProdutosCodigos"})
            parts << QString::number(count(table));
        parts << db().scalar(QStringLiteral("SELECT SUM(Quantidade) FROM Produtos")).toString();
        return parts.join(QLatin1Char('/'));
    }
    // The movement's lines: product, quantity, unit cost to four decimals.
    QStringList lines(int movimento)
    {
        QStringList found;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Produto_ID, Quantidade, Preco FROM ItensMovimentacoes "
                                               "WHERE Movimentacao_ID = :M ORDER BY Produto_ID"),
                                {{QStringLiteral("M"), movimento}});
        // The price is formatted with four decimals through Money, as in the expected strings such
        // as 2.5000.
        while (q.next())
            found << QStringLiteral("%1|%2|%3")
                         .arg(q.value(0).toInt())
                         .arg(q.value(1).toDouble())
                         .arg(Money::fromDouble(q.value(2).toDouble()).toString(4));
        return found;
    }
    QString header(int movimento)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT Empresa_ID, Tipo, Data, Documento, Pessoa_ID FROM Movimentacoes "
                                               "WHERE Movimentacao_ID = :M"),
                                {{QStringLiteral("M"), movimento}});
        if (!q.next())
            return {};
        // Company|type|ISO date|document|person, for example 1|E|2026-03-10|NF 1001/1|2.
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toString(), q.value(2).toDate().toString(Qt::ISODate), q.value(3).toString())
            .arg(q.value(4).toInt());
    }
    NfeImport::Result import(const QString &file, NfeImport::Options options = {})
    {
        // Every import runs under the same user name, whatever the options held.
        options.usuario = QStringLiteral("maria");
        return NfeImport(db()).importa(note(file), options);
    }
    int supplier() { return db().scalar(QStringLiteral("SELECT MAX(Pessoa_ID) FROM Pessoas")).toInt(); }

private slots:
    void init()
    {
        QVERIFY(m_f.start());
        // Company 1 carries the CNPJ the sample notes are addressed to; company 2 has a different
        // one.
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial, CNPJ) VALUES "
                                 "(1, 'Loja de Exemplo', '11222333000181'), (2, 'Loja Dois', '98765432000198')"));
        // Person 1 is a client only, so a supplier created by an import gets code 2.
        db().exec(
            QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Cliente', 1, 0)"));
        db().exec(QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Quantidade, Preco) VALUES "
                                 "(1, 'P1', 'Parafuso 6mm', 0, 0), (2, 'P2', 'Arruela 6mm', 0, 0), "
                                 "(3, 'P3', 'Porca 6mm', 0, 0)"));
        // Only product 1 has a GTIN, which is how the A-10 lines are found.
        db().exec(QStringLiteral(
            "INSERT INTO ProdutosCodigos (Produto_ID, GTIN, NCM) VALUES (1, '7891000000014', '73181500')"));
    }
    void cleanup() { m_f.stop(); }

    void importsEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QStringList>("items");

        // Product 1 by its GTIN; ARRUELA (SEM GTIN) chosen. 25.00 / 10 = 2.50; 12.30 / 3 = 4.10.
        QTest::newRow("small") << "pequena.xml"
                               << "B-20=2"
                               << "1|E|2026-03-10|NF 1001/1|2" << QStringList{"1|10|2.5000", "2|3|4.1000"};
        // A box of 12: 2 boxes are 24 units; 60.00 / 24 = 2.50. The entry date is dhSaiEnt.
        QTest::newRow("box of 12") << "caixa.xml"
                                   << "CX-12=1x12"
                                   << "1|E|2026-03-12|NF 1002/1|2" << QStringList{"1|24|2.5000"};
        // (100.00 + 10.00 freight + 2.00 insurance + 1.00 other - 5.00 discount + 5.00 IPI + 3.37 ST)
        // / 4 = 116.37 / 4 = 29.0925; (9.99 - 0.99 + 1.00 ST) / 3 = 10.00 / 3 = 3.3333.
        QTest::newRow("freight, discount, IPI, ST")
            << "acrescimos.xml"
            << "C-30=3"
            << "1|E|2026-03-10|NF 1003/1|2" << QStringList{"1|4|29.0925", "3|3|3.3333"};
        // Two lines of ARRUELA: 2 + 3 = 5 units for 10.00 + 18.00 = 28.00; 28.00 / 5 = 5.60.
        QTest::newRow("repeated product") << "repetido.xml"
                                          << "B-20=2"
                                          << "1|E|2026-03-10|NF 1004/1|2" << QStringList{"2|5|5.6000"};
        // A box of 12 at 60.00 for 2, taken as 7 units each: 14 units, 60.00 / 14 = 4.285714 → 4.2857.
        QTest::newRow("factor not dividing evenly") << "caixa.xml"
                                                    << "CX-12=2x7"
                                                    << "1|E|2026-03-12|NF 1002/1|2" << QStringList{"2|14|4.2857"};
    }

    void importsEntries()
    {
        QFETCH(QString, file);
        QFETCH(QString, chosen);
        NfeImport::Options options;
        options.escolhas = choices(chosen);
        const NfeImport::Result result = import(file, options);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        // QTEST compares with the current row's head column.
        QTEST(header(result.movimento), "head");
        QTEST(lines(result.movimento), "items");
        // The first warning announces the supplier made from the issuer, with code 2.
        QCOMPARE(result.avisos.value(0), QStringLiteral("Fornecedor Distribuidora Ficticia de Ferragens Ltda "
                                                        "(12.345.678/0001-95) cadastrado com o código 2."));
        // The note's key is recorded against the new movement, which is what blocks a second
        // import of the same note.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Movimentacao_ID FROM NotasImportadas WHERE Chave = :K"),
                             {{QStringLiteral("K"), note(file).key}})
                     .toInt(),
                 result.movimento);
        // The entry went through the movement service: the stock holds it.
        QFETCH(QStringList, items);
        const QString first = items.first();
        // Products start with zero stock in init, so after one entry the stock equals the first
        // line's quantity.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Quantidade FROM Produtos WHERE Produto_ID = :P"),
                             {{QStringLiteral("P"), first.section(QLatin1Char('|'), 0, 0).toInt()}})
                     .toDouble(),
                 first.section(QLatin1Char('|'), 1, 1).toDouble());
    }

    void newSupplierFromIssuer()
    {
        QVERIFY(import(QStringLiteral("pequena.xml"), chosen(QStringLiteral("B-20=2"))).ok());
        QSqlQuery q = db().exec(QStringLiteral("SELECT Nome, Cliente, Fornecedor, \"CNPJ/CPF\", \"IE/RG\", Endereco, "
                                               "Bairro, CEP, Fone1 FROM Pessoas WHERE Pessoa_ID = 2"));
        QVERIFY(q.next());
        QStringList values;
        for (int i = 0; i < 9; ++i)
            values << q.value(i).toString();
        QCOMPARE(values,
                 (QStringList{"Distribuidora Ficticia de Ferragens Ltda", "0", "1", "12345678000195", "111222333444",
                              "Rua das Amostras, 100", "Centro", "01001-000", "(11) 3333-4444"}));
    }

    void knownSupplierAndLinksRemembered()
    {
        // A supplier with the issuer's CNPJ already exists, so it is reused as code 7 and no
        // warning is given.
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor, \"CNPJ/CPF\") "
                                 "VALUES (7, 'Ferragens', 0, 1, '12345678000195')"));
        NfeImport::Result first = import(QStringLiteral("caixa.xml"), chosen(QStringLiteral("CX-12=1x12")));
        QVERIFY2(first.ok(), qPrintable(first.recusa));
        QCOMPARE(first.avisos, QStringList());
        QCOMPARE(header(first.movimento), QStringLiteral("1|E|2026-03-12|NF 1002/1|7"));
        first = import(QStringLiteral("pequena.xml"), chosen(QStringLiteral("B-20=2")));
        QVERIFY2(first.ok(), qPrintable(first.recusa));
        // The next notes of this supplier need no choices: ARRUELA and the box are remembered, and
        // product 1, found by its GTIN, is now linked by the supplier's code as well.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM FornecedoresProdutos WHERE Pessoa_ID = 7")).toInt(),
                 3);
        // repetido.xml is imported with no choices at all, and B-20 resolves through the link made
        // when pequena.xml was imported.
        const NfeImport::Result again = import(QStringLiteral("repetido.xml"));
        QVERIFY2(again.ok(), qPrintable(again.recusa));
        QCOMPARE(lines(again.movimento), QStringList{"2|5|5.6000"});
        // Clearing NotasImportadas lets caixa.xml be imported again. Clearing ProdutosCodigos
        // removes product 1's GTIN, so the line can be found only through the remembered CX-12
        // link, which keeps its factor 12: 2 boxes give 24 units.
        db().exec(QStringLiteral("DELETE FROM NotasImportadas"));
        db().exec(QStringLiteral("DELETE FROM ProdutosCodigos"));
        const NfeImport::Result box = import(QStringLiteral("caixa.xml"));
        QVERIFY2(box.ok(), qPrintable(box.recusa));
        QCOMPARE(lines(box.movimento), QStringList{"1|24|2.5000"});
    }

    void createsProducts()
    {
        const QString before = snapshot();
        NfeImport::Options create;
        // With criarProdutos, a line no other way resolves gets a new product; in this note that
        // is only C-30.
        create.criarProdutos = true;
        const NfeImport::Result result = import(QStringLiteral("acrescimos.xml"), create);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        // Warning 0 is the new supplier and warning 1 the new product, which takes code 4 after
        // the three seeded.
        QCOMPARE(result.avisos.value(1),
                 QStringLiteral("Produto PORCA SEXTAVADA 6MM (C-30) cadastrado com o código 4."));
        QCOMPARE(lines(result.movimento), (QStringList{"1|4|29.0925", "4|3|3.3333"}));
        QCOMPARE(test::rowsOf(db(), "SELECT Referencia, Descricao, Unidade FROM Produtos WHERE Produto_ID = 4", 3),
                 QStringList{"C-30|PORCA SEXTAVADA 6MM|UN"});
        // The new product has no GTIN but keeps the note's NCM.
        QCOMPARE(test::rowsOf(db(), "SELECT GTIN, NCM FROM ProdutosCodigos WHERE Produto_ID = 4", 2),
                 QStringList{"|73181500"});
        QVERIFY(snapshot() != before);
    }

    void secondImportRefused()
    {
        const NfeImport::Result first = import(QStringLiteral("pequena.xml"), chosen(QStringLiteral("B-20=2")));
        QVERIFY2(first.ok(), qPrintable(first.recusa));
        const QString before = snapshot();
        const NfeImport::Result second = import(QStringLiteral("pequena.xml"));
        QVERIFY(!second.ok());
        QVERIFY(second.jaImportada);
        // The refusal names the note's key and the movement that holds it.
        QCOMPARE(second.recusa, QStringLiteral("A nota 35260312345678000195550010000010011102030400 já foi importada "
                                               "na movimentação %1.")
                                    .arg(first.movimento));
        QCOMPARE(snapshot(), before);
        // Deleting the entry frees its note.
        db().exec(QStringLiteral("DELETE FROM Movimentacoes WHERE Movimentacao_ID = :M"), {{"M", first.movimento}});
        QCOMPARE(count("NotasImportadas"), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("before"); // a statement run first
        QTest::addColumn<int>("empresa");    // 0: none given
        QTest::addColumn<bool>("semAutorizacao");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("missing");

        // The common start of every refusal of pequena.xml.
        const QString small = QStringLiteral("A nota NF 1001/1 (35260312345678000195550010000010011102030400) ");
        // With no choices, B-20 has no product, and the item is also listed in naoEncontrados
        // without the final period.
        QTest::newRow("product not found")
            << "pequena.xml"
            << "" << 0 << false << small + "tem 1 produto(s) não encontrado(s): item 2: B-20 - ARRUELA LISA 6MM."
            << QStringList{"item 2: B-20 - ARRUELA LISA 6MM"};
        // The box's GTIN matches no product and no choice is given, so the item is listed together
        // with its GTIN.
        QTest::newRow("GTIN of no product")
            << "caixa.xml"
            << "" << 0 << false
            << "A nota NF 1002/1 (35260312345678000195550010000010021102030408) tem 1 produto(s) não encontrado(s): "
               "item 1: CX-12 - PARAFUSO SEXTAVADO 6MM CAIXA C/12 (GTIN 17891000000028)."
            << QStringList{"item 1: CX-12 - PARAFUSO SEXTAVADO 6MM CAIXA C/12 (GTIN 17891000000028)"};
        QTest::newRow("no protocol")
            << "sem-autorizacao.xml"
            << "" << 0 << false
            << "A nota NF 1005/1 (35260312345678000195550010000010051102030400) não traz o protocolo de autorização "
               "(protNFe)."
            << QStringList();
        QTest::newRow("denied")
            << "denegada.xml"
            << "" << 0 << false
            << "A nota NF 1006/1 (35260312345678000195550010000010061102030407) não está autorizada "
               "(situação 110; autorizada é 100)."
            << QStringList();
        // Company 1 loses the addressee's CNPJ, so no company matches it.
        QTest::newRow("addressed to another firm")
            << "pequena.xml"
            << "UPDATE Empresa SET CNPJ = '11444777000161' WHERE Empresa_ID = 1" << 0 << false
            << small + "é destinada a 11.222.333/0001-81, que não é nenhuma das empresas cadastradas." << QStringList();
        // Company 2 now has the issuer's CNPJ, so the note counts as the firm's own sale.
        QTest::newRow("our own sale")
            << "pequena.xml"
            << "UPDATE Empresa SET CNPJ = '12345678000195' WHERE Empresa_ID = 2" << 0 << false
            << small + "foi emitida pela empresa 2 (12.345.678/0001-95): é uma venda nossa, não uma compra."
            << QStringList();
        // Company 2 is chosen explicitly while the note is addressed to company 1's number.
        QTest::newRow("another company chosen")
            << "pequena.xml"
            << "" << 2 << false << small + "é destinada a 11.222.333/0001-81, que não é o número da empresa 2."
            << QStringList();
        // Both companies now share the addressee's number, so the import cannot pick one and asks
        // for it.
        QTest::newRow("two companies of that number")
            << "pequena.xml"
            << "UPDATE Empresa SET CNPJ = '11222333000181' WHERE Empresa_ID = 2" << 0 << false
            << small + "é destinada a 11.222.333/0001-81, número de mais de uma empresa: informe a empresa."
            << QStringList();
        // Even allowed without authorisation, a line without product refuses the whole note.
        QTest::newRow("unauthorised allowed, product missing")
            << "sem-autorizacao.xml"
            << "DELETE FROM ProdutosCodigos" << 0 << true
            << "A nota NF 1005/1 (35260312345678000195550010000010051102030400) tem 1 produto(s) não encontrado(s): "
               "item 1: A-10 - PARAFUSO SEXTAVADO 6MM (GTIN 7891000000014)."
            << QStringList{"item 1: A-10 - PARAFUSO SEXTAVADO 6MM (GTIN 7891000000014)"};
    }

    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, before);
        QFETCH(int, empresa);
        if (!before.isEmpty())
            db().exec(before);
        // The snapshot is taken after the statement in before, so only the import's own effect is
        // measured.
        const QString unchanged = snapshot();
        NfeImport::Options options;
        // A 0 in the row leaves options.empresa at its default.
        if (empresa)
            options.empresa = empresa;
        QFETCH(bool, semAutorizacao);
        options.semAutorizacao = semAutorizacao;
        const NfeImport::Result result = import(file, options);
        QVERIFY(!result.ok());
        QTEST(result.recusa, "message");
        QTEST(result.naoEncontrados, "missing");
        // No warnings either, so the supplier that would have been made is not announced.
        QCOMPARE(result.avisos, QStringList());
        // The supplier the import would have made is not kept either.
        QCOMPARE(snapshot(), unchanged);
    }

    void unauthorisedWhenAllowed()
    {
        NfeImport::Options allowed;
        allowed.semAutorizacao = true;
        const NfeImport::Result result = import(QStringLiteral("sem-autorizacao.xml"), allowed);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        // One unit at 2.50, with product 1 found through its GTIN.
        QCOMPARE(lines(result.movimento), QStringList{"1|1|2.5000"});
    }

    // The unit cost in our units, by hand: value ÷ (quantity × factor), rounded once to four decimals.
    void unitCost_data()
    {
        QTest::addColumn<QStringList>("lines"); // quantity x unit price; a third part "+cost" gives vProd etc.
        QTest::addColumn<double>("fator");
        QTest::addColumn<bool>("precoDaNota");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("custo");

        // 1.2345678901 to four decimals: 1.2346, not 3.7037 / 3 = 1.23456667 of a value rounded first.
        QTest::newRow("price of ten decimals") << QStringList{"3x1.2345678901"} << 1.0 << true << 3.0 << "1.2346";
        QTest::newRow("box of 12 at 30.00") << QStringList{"2x30"} << 12.0 << true << 24.0 << "2.5000";
        // 60.00 / 14 = 4.2857142...
        QTest::newRow("box taken as 7") << QStringList{"2x30"} << 7.0 << true << 14.0 << "4.2857";
        // 0.00005 is a half: away from zero.
        QTest::newRow("half a unit of the fourth decimal")
            << QStringList{"1x0.00005"} << 1.0 << true << 1.0 << "0.0001";
        // (2 × 5.00 + 3 × 6.00) / 5 = 5.60.
        QTest::newRow("two lines weighted") << QStringList{"2x5", "3x6"} << 1.0 << true << 5.0 << "5.6000";
        // The cost: 100.00 + 10.00 + 2.00 + 1.00 - 5.00 + 5.00 + 3.37 = 116.37; / 4 = 29.0925; the price alone 25.00.
        QTest::newRow("cost with the additions") << QStringList{"4x25+cost"} << 1.0 << false << 4.0 << "29.0925";
        QTest::newRow("price without the additions") << QStringList{"4x25+cost"} << 1.0 << true << 4.0 << "25.0000";
        // 116.37 / (4 × 2.5) = 11.637 → 11.6370.
        QTest::newRow("cost over a factor of 2.5") << QStringList{"4x25+cost"} << 2.5 << false << 10.0 << "11.6370";
    }

    void unitCost()
    {
        QFETCH(QStringList, lines);
        QFETCH(double, fator);
        QFETCH(bool, precoDaNota);
        NfeImport::Valor valor;
        for (const QString &text : lines) {
            NfeItem item = line(text.section(QLatin1Char('+'), 0, 0));
            if (text.endsWith(QLatin1String("+cost"))) {
                // Money units hold four decimals: 1000000 is 100.00 and 33700 is 3.37. These are
                // the figures in the comment above the rows.
                item.total = Money::fromUnits(1000000);
                item.freight = Money::fromUnits(100000);
                item.insurance = Money::fromUnits(20000);
                item.other = Money::fromUnits(10000);
                item.discount = Money::fromUnits(50000);
                item.ipi = Money::fromUnits(50000);
                item.icmsSt = Money::fromUnits(33700);
            }
            // soma adds each line into one total: the quantity times fator, and the line's value,
            // which is the bare price or the cost with the additions as precoDaNota says.
            valor.soma(item, fator, precoDaNota);
        }
        QTEST(valor.quantidade(), "quantidade");
        // The cost is rounded once, at the end, to four decimals.
        QTEST(valor.custoUnitario().toString(4), "custo");
    }

    // With the setting "unit price alone" the note's freight, discount, IPI and ST stay out.
    void priceAloneImport()
    {
        NfeImport::Options options = chosen(QStringLiteral("C-30=3"));
        options.precoDaNota = true;
        const NfeImport::Result result = import(QStringLiteral("acrescimos.xml"), options);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        // With the unit price alone: 100.00 / 4 = 25.0000 and 9.99 / 3 = 3.3300.
        QCOMPARE(lines(result.movimento), (QStringList{"1|4|25.0000", "3|3|3.3300"}));
    }

    // Only the codes the user said are created; one creation covers the repeated lines.
    void createsChosenCodes()
    {
        NfeImport::Options options;
        // Only B-20 may be created; any other missing code still refuses the note.
        options.criar = {QStringLiteral("B-20")};
        const NfeImport::Result result = import(QStringLiteral("repetido.xml"), options);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        // The new product is 4, and its two lines add up to 5 units at 28.00 / 5 = 5.60.
        QCOMPARE(lines(result.movimento), QStringList{"4|5|5.6000"});
        QCOMPARE(count("Produtos"), 4);
        // One link covers both repeated lines, with factor 1.
        QCOMPARE(test::rowsOf(db(), "SELECT Codigo, Produto_ID, Fator FROM FornecedoresProdutos", 3),
                 QStringList{"B-20|4|1"});
        const NfeImport::Result other = import(QStringLiteral("acrescimos.xml"), options);
        QVERIFY(!other.ok());
        // The C-30 of acrescimos.xml is not in criar, so this import refuses, while its A-10 still
        // resolves by GTIN.
        QCOMPARE(other.naoEncontrados, QStringList{"item 2: C-30 - PORCA SEXTAVADA 6MM"});
    }

    // What the window shows before saving: found or not, per line, with the figures in our units.
    void reviewLines_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("criar");
        QTest::addColumn<QStringList>("rows"); // item|code|product|origin|factor|quantity|unit cost|repeated
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("totals"); // items/note/entry

        // The GTIN line shows its cost, while the missing one has no product, origin none and no
        // cost. Items total 25.00 + 12.30 = 37.30, matching the note, while the entry holds only
        // the found line, 10 × 2.50 = 25.00.
        QTest::newRow("one by GTIN, one missing")
            << "pequena.xml"
            << ""
            << "" << QStringList{"1|A-10|P1 - Parafuso 6mm|gtin|1|10|2.5000|", "2|B-20||none|1|0||"}
            << QStringList{"B-20"} << "37.3000/37.3000/25.0000";
        QTest::newRow("the missing one chosen")
            << "pequena.xml"
            << "B-20=2"
            << ""
            << QStringList{"1|A-10|P1 - Parafuso 6mm|gtin|1|10|2.5000|", "2|B-20|P2 - Arruela 6mm|chosen|1|3|4.1000|"}
            << QStringList() << "37.3000/37.3000/37.3000";
        // One choice, product 3 with factor 2, covers both B-20 lines: 2 × 2 = 4 units at 10.00 /
        // 4 = 2.50, and 3 × 2 = 6 units at 18.00 / 6 = 3.00. The second line is marked r as a
        // repeat.
        QTest::newRow("repeated code, one choice covers both")
            << "repetido.xml"
            << "B-20=3x2"
            << ""
            << QStringList{"1|B-20|P3 - Porca 6mm|chosen|2|4|2.5000|", "2|B-20|P3 - Porca 6mm|chosen|2|6|3.0000|r"}
            << QStringList() << "28.0000/28.0000/28.0000";
        // Lines to be created show the note's description, origin new and factor 1.
        QTest::newRow("repeated code to create")
            << "repetido.xml"
            << ""
            << "B-20"
            << QStringList{"1|B-20|ARRUELA LISA 6MM|new|1|2|5.0000|", "2|B-20|ARRUELA LISA 6MM|new|1|3|6.0000|r"}
            << QStringList() << "28.0000/28.0000/28.0000";
    }

    void reviewLines()
    {
        QFETCH(QString, file);
        QFETCH(QString, chosen);
        QFETCH(QString, criar);
        const QString before = snapshot();
        NfeReview review(db(), note(file));
        // An empty criar text gives an empty set rather than a set holding an empty code.
        review.confere(choices(chosen), criar.isEmpty() ? QSet<QString>() : QSet<QString>{criar}, false);
        QStringList rows;
        for (const NfeReview::Linha &l : review.linhas())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                        .arg(l.item.number)
                        .arg(l.item.code, l.produto, origin(l.match.origem))
                        .arg(l.match.fator)
                        .arg(l.quantidade)
                        .arg(l.encontrada() ? l.custo.toString(4) : QString(),
                             l.repetida ? QStringLiteral("r") : QString());
        QTEST(rows, "rows");
        QTEST(review.naoEncontrados(), "missing");
        QTEST(QStringLiteral("%1/%2/%3")
                  .arg(review.totalItens().toString(4), review.nota().total.toString(4),
                       review.totalEntrada().toString(4)),
              "totals");
        QVERIFY(review.totalConfere());
        // A new supplier is named as such; nothing was written.
        QVERIFY(!review.fornecedorId());
        QCOMPARE(review.fornecedor(), QStringLiteral("Distribuidora Ficticia de Ferragens Ltda (12.345.678/0001-95) - "
                                                     "novo, será cadastrado"));
        // Only company 1 has the addressee's number.
        QCOMPARE(review.empresas().size(), 1);
        QCOMPARE(review.empresas().first().first, 1);
        // Reviewing writes nothing to any of the snapshot's tables.
        QCOMPARE(snapshot(), before);
    }

    // A remembered link wins over the GTIN, for a known supplier.
    void reviewRemembered()
    {
        // Links CX-12 to product 3 with factor 12 for the supplier this import creates, code 2.
        QVERIFY(import(QStringLiteral("caixa.xml"), chosen(QStringLiteral("CX-12=3x12"))).ok());
        // The review then runs on the same note after its import record is gone.
        db().exec(QStringLiteral("DELETE FROM NotasImportadas"));
        NfeReview review(db(), note(QStringLiteral("caixa.xml")));
        review.confere({}, {}, false);
        QCOMPARE(review.fornecedorId(), std::optional<int>(2));
        QCOMPARE(review.linhas().size(), 1);
        const NfeReview::Linha &l = review.linhas().first();
        QCOMPARE(l.match.origem, NfeImport::Origem::Vinculo);
        QCOMPARE(l.match.produtoId, 3);
        // 2 boxes × 12 = 24 units, at 60.00 / 24 = 2.50 each.
        QCOMPARE(l.quantidade, 24.0);
        QCOMPARE(l.custo.toString(4), QStringLiteral("2.5000"));
    }

    void chosenDateAndSector()
    {
        db().exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Nome) VALUES (3, 'Loja')"));
        NfeImport::Options options = chosen(QStringLiteral("CX-12=1x12"));
        // The chosen date replaces the note's entry date of 2026-03-12 in the movement header.
        options.data = QDate(2026, 3, 20);
        options.setor = 3;
        const NfeImport::Result result = import(QStringLiteral("caixa.xml"), options);
        QVERIFY2(result.ok(), qPrintable(result.recusa));
        QCOMPARE(header(result.movimento), QStringLiteral("1|E|2026-03-20|NF 1002/1|2"));
        // The chosen sector is stored on the movement's lines.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Setor_ID FROM ItensMovimentacoes")).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TstNfeImport)
#include "tst_nfe_import.moc"
