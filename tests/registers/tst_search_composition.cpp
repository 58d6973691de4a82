/*
 * Checks how ProductSearch, CompanySearch, PersonSearch and LookupQuery compose SQL statements.
 * Typed text travels only as named parameters (p0, p1, …), never inside the SQL text, and each
 * typed value becomes a particular LIKE pattern. Statements are also run against rows seeded by a
 * per-test fixture through column, to check which rows each filter returns and in what order.
 * PersonSearch and LookupQuery take the database's SqlDialect when building, while ProductSearch
 * and CompanySearch build without one. init and cleanup start and stop the fixture around every
 * slot.
 */
#include "RegisterTestSupport.h"

#include "registers/CompanySearch.h"
#include "registers/PersonSearch.h"
#include "registers/ProductSearch.h"
#include "shell/LookupQuery.h"

#include <QSqlRecord>
#include <QTest>

using namespace armavelo;

class TstSearchComposition : public QObject
{
    Q_OBJECT

    test::PerTest<test::RegisterFixture> m_f;
    test::RegisterFixture &f() { return m_f.get(); }

    // The dialect of the fixture's database, passed to the builders that need it.
    const SqlDialect &dialect() { return f().db().dialect(); }
    // Runs the statement with its own parameters and collects one column as strings in the order
    // the rows arrive, so comparisons check order as well as content.
    QStringList column(const SqlStatement &s, const QString &name)
    {
        QStringList values;
        QSqlQuery q = f().db().exec(s.sql(), s.params());
        while (q.next())
            values << q.value(name).toString();
        return values;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    // Quotes and SQL keywords in typed text must reach the database only as parameter values.
    void typedTextNeverReachesTheStatement()
    {
        ProductSearch search;
        search.referencia = QStringLiteral("d'a");
        search.descricao = QStringLiteral("x'; DROP TABLE Produtos; --");
        const SqlStatement s = search.statement();
        QVERIFY(!s.sql().contains(QStringLiteral("d'a")));
        QVERIFY(!s.sql().contains(QStringLiteral("DROP")));
        QCOMPARE(s.lines().at(0), QStringLiteral("SELECT * FROM Produtos"));
        // The search starts with an always-true WHERE line, so every filter that follows is added
        // as an AND line.
        QCOMPARE(s.lines().at(1), QStringLiteral("WHERE Produto_ID IS NOT NULL"));
        QCOMPARE(s.lines().at(2), QStringLiteral("AND Referencia LIKE :p0"));
        // p0 carries the reference and p1 the description, each with the search's own trailing
        // "%".
        QCOMPARE(s.params().value(QStringLiteral("p0")).toString(), QStringLiteral("d'a%"));
        QCOMPARE(s.params().value(QStringLiteral("p1")).toString(), QStringLiteral("x'; DROP TABLE Produtos; --%"));
    }

    // Prefix appends "%" and Anywhere wraps the text in "%…%". Typed "%" and "_" are not escaped,
    // so they act as wildcards, and a backslash is left as plain text. For example, "50%" with
    // Anywhere becomes "%50%%".
    void likePatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("anywhere");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("prefix") << "10" << false << "10%";
        QTest::newRow("anywhere") << "3333" << true << "%3333%";
        QTest::newRow("percent typed is a wildcard") << "%parafuso" << false << "%parafuso%";
        QTest::newRow("percent typed, anywhere") << "50%" << true << "%50%%";
        QTest::newRow("underscore typed is a wildcard") << "a_c" << false << "a_c%";
        QTest::newRow("backslash is plain text") << "c:\\x" << false << "c:\\x%";
        QTest::newRow("quote") << "d'a" << false << "d'a%";
    }
    void likePatterns()
    {
        QFETCH(QString, typed);
        QFETCH(bool, anywhere);
        QFETCH(QString, pattern);
        QCOMPARE(
            SqlStatement::likePattern(typed, anywhere ? SqlStatement::Match::Anywhere : SqlStatement::Match::Prefix),
            pattern);
    }

    // Expected references are listed in the order the query returns them. Reference matching
    // ignores letter case, so "10a" finds "10A". "%a" becomes "%a%" and finds every reference
    // containing an "a". "5_0" needs exactly one character between 5 and 0, so it finds "5X0" but
    // not "50%".
    void productFilters_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QVariant>("custo");
        QTest::addColumn<QVariant>("venda");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("no filter") << ""
                                   << "" << QVariant() << QVariant()
                                   << QStringList{"10", "100", "10A", "210", "50%", "d'a", "5X0"};
        QTest::newRow("reference 10 by prefix") << "10"
                                                << "" << QVariant() << QVariant() << QStringList{"10", "100", "10A"};
        QTest::newRow("reference letter case") << "10a"
                                               << "" << QVariant() << QVariant() << QStringList{"10A"};
        QTest::newRow("quote in the reference") << "d'a"
                                                << "" << QVariant() << QVariant() << QStringList{"d'a"};
        QTest::newRow("percent is a wildcard") << "%a"
                                               << "" << QVariant() << QVariant() << QStringList{"10A", "d'a"};
        QTest::newRow("percent typed last") << "50%"
                                            << "" << QVariant() << QVariant() << QStringList{"50%"};
        QTest::newRow("underscore is one character") << "5_0"
                                                     << "" << QVariant() << QVariant() << QStringList{"5X0"};
        QTest::newRow("percent in the description") << ""
                                                    << "%fuso" << QVariant() << QVariant() << QStringList{"10"};
        QTest::newRow("description with accents") << ""
                                                  << "ÇÃO" << QVariant() << QVariant() << QStringList{"100"};
        QTest::newRow("cost exactly") << ""
                                      << "" << QVariant(12.5) << QVariant() << QStringList{"10A"};
        // The stored cost is 2.3333, so a cost typed with more digits still has to find it.
        QTest::newRow("cost to 4 places") << ""
                                          << "" << QVariant(2.33333333) << QVariant() << QStringList{"210"};
        QTest::newRow("sale price") << ""
                                    << "" << QVariant() << QVariant(13.574) << QStringList{"10"};
        // Filters combine with AND: reference prefix "1", cost 12.5 and sale price 20 together
        // leave only "10A".
        QTest::newRow("all at once") << "1"
                                     << "" << QVariant(12.5) << QVariant(20.0) << QStringList{"10A"};
    }
    void productFilters()
    {
        QFETCH(QString, referencia);
        QFETCH(QString, descricao);
        QFETCH(QVariant, custo);
        QFETCH(QVariant, venda);
        QFETCH(QStringList, found);
        f().addProduto(QStringLiteral("10"), QStringLiteral("Parafuso"), {{"PrecoVenda", 13.574}});
        f().addProduto(QStringLiteral("100"), QStringLiteral("ção de teste"));
        f().addProduto(QStringLiteral("10A"), QStringLiteral("Porca"), {{"Preco", 12.5}, {"PrecoVenda", 20.0}});
        f().addProduto(QStringLiteral("210"), QStringLiteral("Arruela"), {{"Preco", 2.3333}});
        f().addProduto(QStringLiteral("50%"), QStringLiteral("Desconto"));
        f().addProduto(QStringLiteral("d'a"), QStringLiteral("Aspas"));
        f().addProduto(QStringLiteral("5X0"), QStringLiteral("Letra"));
        // The fields are initialised in order: reference, description, cost, sale price. Price
        // filters are set only when the data row gives one.
        ProductSearch search{referencia, descricao, std::nullopt, std::nullopt};
        if (custo.isValid())
            search.custo = custo.toDouble();
        if (venda.isValid())
            search.venda = venda.toDouble();
        QCOMPARE(column(search.statement(), QStringLiteral("Referencia")), found);
    }

    void companyFilters()
    {
        f().addEmpresa(1, QStringLiteral("Casa d'Água"));
        // Runs while company 1 is the only row, so only it gets the Fantasia that the "Ag" filter
        // below finds.
        f().db().exec(QStringLiteral("UPDATE Empresa SET Fantasia = 'Aguinha'"));
        f().addEmpresa(2, QStringLiteral("Casa Nova"));
        CompanySearch search{QStringLiteral("casa d'"), QString()};
        // The company name filter is the first AND line, after SELECT and the always-true WHERE.
        QCOMPARE(search.statement().lines().at(2), QStringLiteral("AND RazaoSocial LIKE :p0"));
        // The prefix "casa d'" matches regardless of letter case and with the quote taken
        // literally.
        QCOMPARE(column(search.statement(), QStringLiteral("RazaoSocial")), QStringList{"Casa d'Água"});
        QCOMPARE(column(CompanySearch{QStringLiteral("Casa"), QStringLiteral("Ag")}.statement(),
                        QStringLiteral("Empresa_ID")),
                 QStringList{"1"});
        // A search with no fields set lists every company.
        QCOMPARE(column(CompanySearch{}.statement(), QStringLiteral("Empresa_ID")), (QStringList{"1", "2"}));
    }

    void personFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("found");
        // With no filter, the reserved row 0 is listed too, and names come back in name order.
        QTest::newRow("none (row 0 too, by name)")
            << "" << QVariant() << QStringList{"Ana", "Bia", "Caio", "Reservado"};
        QTest::newRow("code") << "codigo" << QVariant(2) << QStringList{"Bia"};
        QTest::newRow("clients") << "cliente" << QVariant(true) << QStringList{"Ana", "Caio"};
        QTest::newRow("suppliers") << "fornecedor" << QVariant(true) << QStringList{"Bia", "Caio"};
        QTest::newRow("both") << "ambos" << QVariant(true) << QStringList{"Caio"};
        // A quote in the name finds nothing here, and the query still runs.
        QTest::newRow("name with quote") << "nome" << QVariant(QStringLiteral("d'a")) << QStringList{};
        QTest::newRow("name prefix, any case") << "nome" << QVariant(QStringLiteral("an")) << QStringList{"Ana"};
        QTest::newRow("taxpayer number prefix") << "cnpjCpf" << QVariant(QStringLiteral("111")) << QStringList{"Ana"};
        // The expected rows show typed punctuation being ignored and letters matched regardless of
        // case against the stored CNPJ/CPF: "111.444.7" finds "11144477735" and "12.abc.345/"
        // finds "12ABC34501DE35".
        QTest::newRow("CPF typed with its punctuation")
            << "cnpjCpf" << QVariant(QStringLiteral("111.444.7")) << QStringList{"Ana"};
        QTest::newRow("alphanumeric CNPJ typed in lower case")
            << "cnpjCpf" << QVariant(QStringLiteral("12.abc.345/")) << QStringList{"Bia"};
        QTest::newRow("state registration") << "ieRg" << QVariant(QStringLiteral("MG-")) << QStringList{"Bia"};
        QTest::newRow("street") << "endereco" << QVariant(QStringLiteral("Rua")) << QStringList{"Ana", "Bia"};
        QTest::newRow("district") << "bairro" << QVariant(QStringLiteral("Cen")) << QStringList{"Caio"};
        QTest::newRow("city") << "municipio" << QVariant(10) << QStringList{"Ana"};
        QTest::newRow("CEP exactly") << "cep" << QVariant(QStringLiteral("30100-000")) << QStringList{"Bia"};
        // CEP is compared whole, so a prefix alone finds nothing.
        QTest::newRow("CEP prefix is not enough") << "cep" << QVariant(QStringLiteral("30100")) << QStringList{};
        QTest::newRow("birth date") << "dataNascto" << QVariant(QDate(1990, 3, 5)) << QStringList{"Ana"};
        QTest::newRow("registration date") << "dataCadastro" << QVariant(QDate(2020, 1, 2)) << QStringList{"Caio"};
        QTest::newRow("e-mail") << "email" << QVariant(QStringLiteral("bia@")) << QStringList{"Bia"};
        // A phone filter looks in Fone1, Fone2 and Fax; "3333" appears only in Caio's fax.
        QTest::newRow("phone 3333 in the fax") << "fone" << QVariant(QStringLiteral("3333")) << QStringList{"Caio"};
        QTest::newRow("phone in the first phone") << "fone" << QVariant(QStringLiteral("(31)")) << QStringList{"Ana"};
    }
    void personFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QVariant, value);
        QFETCH(QStringList, found);
        f().addPessoa(0, QStringLiteral("Reservado"));
        f().addPessoa(1, QStringLiteral("Ana"),
                      {{"Cliente", true},
                       {"CNPJ/CPF", "11144477735"},
                       {"Endereco", "Rua A"},
                       {"Municipio_ID", 10},
                       {"DataNascto", QDate(1990, 3, 5)},
                       {"Fone1", "(31) 2222-1111"}});
        f().addPessoa(2, QStringLiteral("Bia"),
                      {{"Fornecedor", true},
                       {"CNPJ/CPF", "12ABC34501DE35"},
                       {"IE/RG", "MG-123"},
                       {"Endereco", "Rua B"},
                       {"CEP", "30100-000"},
                       {"email", "bia@x.com"}});
        f().addPessoa(3, QStringLiteral("Caio"),
                      {{"Cliente", true},
                       {"Fornecedor", true},
                       {"Bairro", "Centro"},
                       {"DataCadastro", QDate(2020, 1, 2)},
                       {"Fax", "(11) 3333-1234"}});
        // Each data row sets one filter, or both flags for "ambos"; an unknown name leaves the
        // search empty.
        PersonSearch s;
        if (filter == QLatin1String("codigo"))
            s.codigo = value.toLongLong();
        else if (filter == QLatin1String("cliente"))
            s.cliente = true;
        else if (filter == QLatin1String("fornecedor"))
            s.fornecedor = true;
        else if (filter == QLatin1String("ambos"))
            s.cliente = s.fornecedor = true;
        else if (filter == QLatin1String("nome"))
            s.nome = value.toString();
        else if (filter == QLatin1String("cnpjCpf"))
            s.cnpjCpf = value.toString();
        else if (filter == QLatin1String("ieRg"))
            s.ieRg = value.toString();
        else if (filter == QLatin1String("endereco"))
            s.endereco = value.toString();
        else if (filter == QLatin1String("bairro"))
            s.bairro = value.toString();
        else if (filter == QLatin1String("municipio"))
            s.municipio = value.toLongLong();
        else if (filter == QLatin1String("cep"))
            s.cep = value.toString();
        else if (filter == QLatin1String("dataNascto"))
            s.dataNascto = value.toDate();
        else if (filter == QLatin1String("dataCadastro"))
            s.dataCadastro = value.toDate();
        else if (filter == QLatin1String("email"))
            s.email = value.toString();
        else if (filter == QLatin1String("fone"))
            s.fone = value.toString();
        QCOMPARE(column(s.statement(dialect()), QStringLiteral("Nome")), found);
    }

    // The three phone columns are ORed inside their own parentheses, so the OR cannot break the
    // chain of ANDed filters. With no order chosen, the statement ends by ordering on the quoted
    // Nome with UNICODE_NOCASE.
    void personPhoneLines()
    {
        PersonSearch s;
        s.fone = QStringLiteral("3333");
        const QStringList lines = s.statement(dialect()).lines();
        QCOMPARE(lines.at(3), QStringLiteral("AND (Fone1 LIKE :p0"));
        QCOMPARE(lines.at(4), QStringLiteral("OR Fone2 LIKE :p1"));
        QCOMPARE(lines.at(5), QStringLiteral("OR Fax LIKE :p2"));
        QCOMPARE(lines.at(6), QStringLiteral(")"));
        QCOMPARE(lines.last(), QStringLiteral("ORDER BY \"Nome\" COLLATE UNICODE_NOCASE"));
    }

    // Code order is 1, 2, 3. CNPJ/CPF order is "1", "3", "9". Cidade sorts by the municipality's
    // name rather than its code.
    void personOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("code") << "Pessoa_ID" << QStringList{"Caio", "Ana", "Bia"};
        QTest::newRow("taxpayer number, a column with a slash") << "CNPJ/CPF" << QStringList{"Bia", "Caio", "Ana"};
        QTest::newRow("city by its name") << "Cidade" << QStringList{"Ana", "Bia", "Caio"};
        QTest::newRow("name") << "Nome" << QStringList{"Ana", "Bia", "Caio"};
    }

    // Names read as people read them: letter case ignored, accented letters among their letters.
    void namesOrderedWithAccents()
    {
        for (const char *name : {"Beto", "Água", "azul", "Ágata", "BALDE"})
            f().addGrupo(QString::fromUtf8(name));
        // Accented names sort among plain letters: "Ágata" comes before "Água", and case is
        // ignored, so "azul" comes before "BALDE".
        QCOMPARE(column(LookupQuery::statement(LookupQuery::grupos(), QString(), dialect()), QStringLiteral("Nome")),
                 (QStringList{"Ágata", "Água", "azul", "BALDE", "Beto"}));
        f().addPessoa(1, QStringLiteral("Érico"));
        f().addPessoa(2, QStringLiteral("Fábio"));
        f().addPessoa(3, QStringLiteral("edson"));
        PersonSearch s;
        // Nome is a grid column, so ordenaPor accepts it.
        QVERIFY(s.ordenaPor(QStringLiteral("Nome")));
        QCOMPARE(column(s.statement(dialect()), QStringLiteral("Nome")), (QStringList{"edson", "Érico", "Fábio"}));
    }
    void personOrder()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, names);
        // Municipalities 1 (Acrelândia), 2 (Assis Brasil) and 5570 (Xambioá).
        f().addPessoa(1, QStringLiteral("Caio"), {{"CNPJ/CPF", "3"}, {"Municipio_ID", 5570}});
        f().addPessoa(2, QStringLiteral("Ana"), {{"CNPJ/CPF", "9"}, {"Municipio_ID", 1}});
        f().addPessoa(3, QStringLiteral("Bia"), {{"CNPJ/CPF", "1"}, {"Municipio_ID", 2}});
        PersonSearch s;
        // Every order in the data table is a grid column, including "CNPJ/CPF" with its slash, so
        // each one is accepted.
        QVERIFY(s.ordenaPor(order));
        QCOMPARE(column(s.statement(dialect()), QStringLiteral("Nome")), names);
    }

    void personOrderOnlyFromTheGridsColumns()
    {
        PersonSearch s;
        // Text that is not one of the grid's columns is rejected and the current order stays at
        // its default, Nome.
        QVERIFY(!s.ordenaPor(QStringLiteral("Nome; DROP TABLE Pessoas")));
        QCOMPARE(s.ordem(), QStringLiteral("Nome"));
    }

    void lookupStatement()
    {
        const LookupRequest r = LookupQuery::grupos();
        // Without typed text there is no WHERE line, only the SELECT, FROM and ORDER BY lines.
        QCOMPARE(
            LookupQuery::statement(r, QString(), dialect()).lines(),
            (QStringList{"SELECT Grupo_ID AS Grupo, Nome", "FROM  Grupos", "ORDER BY Nome COLLATE UNICODE_NOCASE"}));
        const SqlStatement typed = LookupQuery::statement(r, QStringLiteral("d'a"), dialect());
        // Typed text adds a WHERE line at index 2, between FROM and ORDER BY, and is carried as p0
        // with a trailing "%".
        QCOMPARE(typed.lines().at(2), QStringLiteral("WHERE Nome LIKE :p0"));
        QCOMPARE(typed.params().value(QStringLiteral("p0")).toString(), QStringLiteral("d'a%"));
        QCOMPARE(LookupQuery::key(QStringLiteral("0")), 0);
        // An empty key reads as 0, the same as "0".
        QCOMPARE(LookupQuery::key(QString()), 0);
        QCOMPARE(LookupQuery::key(QStringLiteral("42")), 42);
        // Another operator gets the same pattern: the text followed by "%".
        LookupRequest equal = r;
        equal.tipo = QStringLiteral("=");
        const SqlStatement other = LookupQuery::statement(equal, QStringLiteral("x"), dialect());
        QCOMPARE(other.lines().at(2), QStringLiteral("WHERE Nome = :p0"));
        QCOMPARE(other.params().value(QStringLiteral("p0")).toString(), QStringLiteral("x%"));
    }

    // What the user types is the LIKE pattern in every search: "%" and "_" are wildcards, a quote
    // is a quote, and the search's own "%" follows.
    void typedWildcards_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        for (const char *search : {"produto", "empresa", "pessoa", "grupo"}) {
            const auto row = [search](const char *name) -> QTestData & {
                // Adds the row and puts the search name in its first column, so each call only
                // appends typed and found.
                return QTest::addRow("%s: %s", search, name) << search;
            };
            row("percent finds the word anywhere") << "%parafuso" << QStringList{"Caixa de parafusos"};
            row("underscore stands for one character") << "a_c" << QStringList{"abc"};
            row("quote stays literal") << "d'a" << QStringList{"d'alho"};
            row("prefix, any letter case") << "CAIXA" << QStringList{"Caixa de parafusos"};
            // Without a wildcard the text must match from the start, and "Caixa de parafusos" does
            // not start with "parafuso".
            row("only the start without wildcards") << "parafuso" << QStringList{};
        }
    }
    void typedWildcards()
    {
        QFETCH(QString, search);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        // "ac" is too short for "a_c", "dxalho" has no quote.
        const QStringList names{"Caixa de parafusos", "abc", "ac", "d'alho", "dxalho"};
        for (int i = 0; i < names.size(); ++i) {
            // Codes and references run from 1 to 5 in list order; groups take whatever keys the
            // fixture gives them.
            const int id = i + 1;
            if (search == QLatin1String("produto"))
                f().addProduto(QString::number(id), names.at(i));
            else if (search == QLatin1String("empresa"))
                f().addEmpresa(id, names.at(i));
            else if (search == QLatin1String("pessoa"))
                f().addPessoa(id, names.at(i));
            else
                f().addGrupo(names.at(i));
        }
        QStringList listed;
        if (search == QLatin1String("produto")) {
            listed = column(ProductSearch{QString(), typed, std::nullopt, std::nullopt}.statement(),
                            QStringLiteral("Descricao"));
        } else if (search == QLatin1String("empresa")) {
            listed = column(CompanySearch{typed, QString()}.statement(), QStringLiteral("RazaoSocial"));
        } else if (search == QLatin1String("pessoa")) {
            PersonSearch person;
            person.nome = typed;
            listed = column(person.statement(dialect()), QStringLiteral("Nome"));
        } else {
            // Groups are searched through the lookup, with the typed text as the lookup's filter.
            listed = column(LookupQuery::statement(LookupQuery::grupos(), typed, dialect()), QStringLiteral("Nome"));
        }
        QCOMPARE(listed, found);
    }
};

// Runs the test without creating a GUI application object.
QTEST_GUILESS_MAIN(TstSearchComposition)
#include "tst_search_composition.moc"
