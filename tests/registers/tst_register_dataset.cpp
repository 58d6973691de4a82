/*
 * Exercises RegisterDataset against a database that a per-test RegisterFixture builds. Each slot
 * seeds rows through the fixture and opens a dataset over one register definition. It then drives
 * the dataset through navigation, append, edit, post, cancel and remove, and checks both what the
 * dataset shows and what the tables hold when read back through the fixture. init starts a fixture
 * before every slot and cleanup stops it afterwards. Data-driven slots pair a _data table with a
 * slot that fetches its columns, and definitionOf maps the short register names used in those
 * tables to definitions.
 */
#include "RegisterTestSupport.h"

#include "registers/FieldError.h"
#include "registers/NameRegisterKind.h"
#include "registers/RegisterDataset.h"

#include <QSignalSpy>
#include <QTest>

using namespace armavelo;

class TstRegisterDataset : public QObject
{
    Q_OBJECT

    test::PerTest<test::RegisterFixture> m_f;
    // Returns the fixture that init started for the running slot; every helper and slot reaches
    // the database through it.
    test::RegisterFixture &f() { return m_f.get(); }

    // Builds the dataset on the fixture's database and opens it before returning it, so callers
    // can read rowCount, value and key straight away; the caller owns the returned dataset.
    std::unique_ptr<RegisterDataset> open(const RegisterDefinition &definition)
    {
        auto d = std::make_unique<RegisterDataset>(f().db(), definition);
        d->open();
        return d;
    }
    // Any name other than the four checked falls through to the sectors definition, so a misspelt
    // name in a data table would quietly test setores.
    static RegisterDefinition definitionOf(const QString &name)
    {
        if (name == QLatin1String("produtos"))
            return RegisterDefinition::produtos();
        if (name == QLatin1String("pessoas"))
            return RegisterDefinition::pessoas();
        if (name == QLatin1String("empresas"))
            return RegisterDefinition::empresas();
        if (name == QLatin1String("grupos"))
            return NameRegisterKind::grupos().definition;
        return NameRegisterKind::setores().definition;
    }
    // The message the check before saving gives for `column` = `value` on a new row.
    QString refusal(const RegisterDefinition &definition, const QString &column, const QVariant &value)
    {
        auto d = open(definition);
        d->append();
        d->setValue(column, value);
        // An accepted value returns an empty string, which is why the data table writes "" for
        // values that fit. A refusal aimed at a different column comes back as "wrong column: …"
        // so that it cannot match the expected message by chance.
        try {
            d->validate();
        } catch (const FieldError &e) {
            if (e.column() != column)
                return QStringLiteral("wrong column: ") + e.column();
            return e.message();
        }
        return QString();
    }

private Q_SLOTS:
    // A fixture that fails to start fails the slot here, before any test body runs.
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    void opensWhereTheRegisterSays()
    {
        f().addGrupo(QStringLiteral("A"));
        f().addGrupo(QStringLiteral("B"));
        f().addGrupo(QStringLiteral("C"));
        // Groups open on their last row, so "C", the last one added, is current.
        auto groups = open(NameRegisterKind::grupos().definition);
        QCOMPARE(groups->rowCount(), 3);
        QVERIFY(groups->atLast());
        QCOMPARE(groups->value(QStringLiteral("Nome")).toString(), QStringLiteral("C"));
        // Codes are added out of order (5 before 2) and a reserved row 0 is added, to check the
        // listing order and the exclusion that the next comment states.
        f().addPessoa(0, QStringLiteral("Reservado"));
        f().addPessoa(5, QStringLiteral("Ana"));
        f().addPessoa(2, QStringLiteral("Bia"));
        auto persons = open(RegisterDefinition::pessoas());
        // The reserved row 0 is never listed; rows by code; the first row is current.
        QCOMPARE(persons->rowCount(), 2);
        QVERIFY(persons->atFirst());
        QCOMPARE(persons->key().toLongLong(), 2);
    }

    void navigation()
    {
        for (const char *name : {"A", "B", "C"})
            f().addGrupo(QString::fromLatin1(name));
        auto d = open(NameRegisterKind::grupos().definition);
        // The spy starts after open, so only the moves below are counted.
        QSignalSpy scrolled(d.get(), &RegisterDataset::scrolled);
        d->first();
        QVERIFY(d->atFirst() && !d->atLast());
        d->next();
        QCOMPARE(d->value(QStringLiteral("Nome")).toString(), QStringLiteral("B"));
        QVERIFY(!d->atFirst() && !d->atLast());
        d->last();
        // next on the last row stays where it is. The four scrolled signals are first, next, last
        // and prior, so this call emits none.
        d->next();
        QVERIFY(d->atLast());
        d->prior();
        QCOMPARE(d->value(QStringLiteral("Nome")).toString(), QStringLiteral("B"));
        QCOMPARE(scrolled.count(), 4);
        QVERIFY(d->locate(QStringLiteral("Nome"), QStringLiteral("A")));
        QVERIFY(d->atFirst());
        // A failed locate leaves the current row where the successful one put it.
        QVERIFY(!d->locate(QStringLiteral("Nome"), QStringLiteral("Z")));
        QVERIFY(d->atFirst());
    }

    void insertEditCancelAndDelete()
    {
        f().addGrupo(QStringLiteral("Ferragens"));
        auto d = open(NameRegisterKind::grupos().definition);
        // append switches to Insert with every column empty, before any default is applied.
        d->append();
        QCOMPARE(d->state(), DatasetState::Insert);
        QVERIFY(d->value(QStringLiteral("Nome")).isNull());
        d->setValue(QStringLiteral("Nome"), QStringLiteral("Tintas"));
        // post writes the row, returns to Browse and keeps the new row current; the query below
        // confirms it reached the table.
        d->post();
        QCOMPARE(d->state(), DatasetState::Browse);
        QCOMPARE(d->rowCount(), 2);
        QCOMPARE(d->value(QStringLiteral("Nome")).toString(), QStringLiteral("Tintas"));
        const qint64 id = d->key().toLongLong();
        QCOMPARE(f().value(QStringLiteral("SELECT Nome FROM Grupos WHERE Grupo_ID = :I"), {{"I", id}}).toString(),
                 QStringLiteral("Tintas"));

        d->edit();
        d->setValue(QStringLiteral("Nome"), QStringLiteral("Tintas e vernizes"));
        QVERIFY(d->isModified());
        // cancel in Edit throws away the unposted change and restores the stored value.
        d->cancel();
        QCOMPARE(d->value(QStringLiteral("Nome")).toString(), QStringLiteral("Tintas"));

        d->edit();
        d->setValue(QStringLiteral("Nome"), QStringLiteral("Tintas e vernizes"));
        d->post();
        QCOMPARE(f().value(QStringLiteral("SELECT Nome FROM Grupos WHERE Grupo_ID = :I"), {{"I", id}}).toString(),
                 QStringLiteral("Tintas e vernizes"));

        // Cancelling a new row goes back to the row that was current.
        d->first();
        d->append();
        d->cancel();
        QCOMPARE(d->value(QStringLiteral("Nome")).toString(), QStringLiteral("Ferragens"));
        // After the cancel the dataset is back in Browse, where setValue is refused and returns
        // false.
        QVERIFY(!d->setValue(QStringLiteral("Nome"), QStringLiteral("x")));

        // remove deletes the current row, "Ferragens", from both the dataset and the table,
        // leaving "Tintas e vernizes".
        d->remove();
        QCOMPARE(d->rowCount(), 1);
        QCOMPARE(f().count(QStringLiteral("Grupos")), 1);
    }

    void newRowDefaults()
    {
        auto products = open(RegisterDefinition::produtos());
        products->append();
        // Products start with QtdPacote at 1 while Quantidade stays null; persons get today's date
        // as DataCadastro.
        QCOMPARE(products->value(QStringLiteral("QtdPacote")).toDouble(), 1.0);
        QVERIFY(products->value(QStringLiteral("Quantidade")).isNull());
        auto persons = open(RegisterDefinition::pessoas());
        persons->append();
        QCOMPARE(persons->value(QStringLiteral("DataCadastro")).toDate(), QDate::currentDate());
    }

    // The proposed code is one past the highest stored key. Row 0 counts toward that highest key
    // even though it is never listed, and gaps are not filled: keys 1, 2, 5 give 6, and an empty
    // table or one holding only row 0 gives 1.
    void nextCode_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("next");
        QTest::newRow("persons, empty") << "Pessoas" << QList<int>{} << 1;
        QTest::newRow("persons 0, 1, 7 (row 0 counts)") << "Pessoas" << QList<int>{0, 1, 7} << 8;
        QTest::newRow("persons, only the reserved row") << "Pessoas" << QList<int>{0} << 1;
        QTest::newRow("sectors, empty") << "Setores" << QList<int>{} << 1;
        QTest::newRow("sectors 1, 2, 5 (gaps not reused)") << "Setores" << QList<int>{1, 2, 5} << 6;
        QTest::newRow("companies, empty") << "Empresa" << QList<int>{} << 1;
        QTest::newRow("companies 1, 3") << "Empresa" << QList<int>{1, 3} << 4;
    }
    void nextCode()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, keys);
        QFETCH(int, next);
        // Maps the table name used in the data rows to the register name that definitionOf
        // expects.
        const RegisterDefinition definition = definitionOf(table == QLatin1String("Pessoas")   ? "pessoas"
                                                           : table == QLatin1String("Setores") ? "setores"
                                                                                               : "empresas");
        for (int key : keys) {
            if (table == QLatin1String("Pessoas"))
                f().addPessoa(key, QStringLiteral("P%1").arg(key));
            else if (table == QLatin1String("Setores"))
                f().addSetor(key, QStringLiteral("S%1").arg(key));
            else
                f().addEmpresa(key, QStringLiteral("E%1").arg(key));
        }
        auto d = open(definition);
        d->append();
        // append is where the next code is proposed, as the new row's key.
        QCOMPARE(d->key().toInt(), next);
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("reg");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        // 100 characters is the limit for Descricao: 101 is refused and 100 passes with an empty
        // message.
        const QString long101(101, QLatin1Char('x'));
        QTest::newRow("text too long") << "produtos"
                                       << "Descricao" << QVariant(long101)
                                       << "O campo Descrição aceita no máximo 100 caracteres.";
        QTest::newRow("text that fits") << "produtos"
                                        << "Descricao" << QVariant(QString(100, QLatin1Char('x'))) << "";
        QTest::newRow("margin beyond 16 bits")
            << "produtos"
            << "PercLucro" << QVariant(40000) << "O campo Margem Lucro % deve estar entre -32768 e 32767.";
        QTest::newRow("word in a number field")
            << "produtos"
            << "QuantidadeMinima" << QVariant(QStringLiteral("dez")) << "O campo Estoque Mínimo deve conter um número.";
        QTest::newRow("fraction in a whole-number field")
            << "empresas"
            << "Nro" << QVariant(12.5) << "O campo N.º deve conter um número inteiro.";
        QTest::newRow("date that is no date") << "pessoas"
                                              << "DataNascto" << QVariant(QStringLiteral("31/02/2020"))
                                              << "O campo Data Nascto deve conter uma data válida (dd/mm/aaaa).";
        QTest::newRow("person code emptied")
            << "pessoas"
            << "Pessoa_ID" << QVariant() << "O campo Código é de preenchimento obrigatório!";
        QTest::newRow("group name empty") << "grupos"
                                          << "Nome" << QVariant() << "O campo Grupo é de preenchimento obrigatório!";
        QTest::newRow("sector name empty")
            << "setores"
            << "Nome" << QVariant(QString()) << "O campo Setor é de preenchimento obrigatório!";
    }
    void fieldChecks()
    {
        QFETCH(QString, reg);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        const RegisterDefinition definition = definitionOf(reg);
        QCOMPARE(refusal(definition, column, value), message);
    }

    void refusedRowStaysInItsState()
    {
        auto d = open(RegisterDefinition::produtos());
        d->append();
        d->setValue(QStringLiteral("Unidade"), QStringLiteral("caixas"));
        // A failed check makes post throw FieldError before anything is written, so the row stays
        // in Insert and can still be corrected.
        QVERIFY_THROWS_EXCEPTION(FieldError, d->post());
        QCOMPARE(d->state(), DatasetState::Insert);
        QCOMPARE(f().count(QStringLiteral("Produtos")), 0);
    }

    void companyCodeBeyondOneByteIsRefusedByTheDatabase()
    {
        // With 255 as the highest code, append proposes 256.
        f().addEmpresa(255, QStringLiteral("Última"));
        auto d = open(RegisterDefinition::empresas());
        d->append();
        QCOMPARE(d->key().toInt(), 256);
        d->setValue(QStringLiteral("RazaoSocial"), QStringLiteral("Excedente"));
        // The code is not a field the user fills: the database's own guard refuses it.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, d->post());
        // A refusal from the database also leaves the row in Insert rather than dropping it.
        QCOMPARE(d->state(), DatasetState::Insert);
    }

    void changingAPersonsCodeKeepsTheirMovements()
    {
        f().addEmpresa(1, QStringLiteral("Loja"));
        f().addPessoa(3, QStringLiteral("Ana"));
        const qint64 produto = f().addProduto(QStringLiteral("1"), QStringLiteral("Parafuso"));
        f().addMovimento(1, 1, QStringLiteral("S"), produto, 2, 3);
        auto d = open(RegisterDefinition::pessoas());
        d->edit();
        // Changing the key of a person with movements is accepted, and the movement's Pessoa_ID
        // follows the new code.
        d->setValue(QStringLiteral("Pessoa_ID"), 30);
        d->post();
        QCOMPARE(d->key().toInt(), 30);
        QCOMPARE(f().value(QStringLiteral("SELECT Pessoa_ID FROM Movimentacoes")).toInt(), 30);
    }

    // Rows that other rows depend on are refused by the database with DatabaseError. Deleting a
    // company instead takes its movements and their lines with it.
    void deletions_data()
    {
        QTest::addColumn<QString>("reg");
        QTest::addColumn<bool>("refused");
        QTest::newRow("product with movement lines") << "produtos" << true;
        QTest::newRow("person with movements") << "pessoas" << true;
        QTest::newRow("group used by a product") << "grupos" << true;
        QTest::newRow("company: its movements go with it") << "empresas" << false;
    }
    void deletions()
    {
        QFETCH(QString, reg);
        QFETCH(bool, refused);
        // Every data row gets the same graph: a group, a product in that group and one movement
        // for company 1, person 1 and the product. Each register therefore holds exactly one row,
        // and remove targets it.
        f().addEmpresa(1, QStringLiteral("Loja"));
        f().addPessoa(1, QStringLiteral("Ana"));
        const qint64 grupo = f().addGrupo(QStringLiteral("Ferragens"));
        const qint64 produto = f().addProduto(QStringLiteral("1"), QStringLiteral("Parafuso"), {{"Grupo_ID", grupo}});
        f().addMovimento(1, 1, QStringLiteral("E"), produto, 5, 1);
        const RegisterDefinition definition = definitionOf(reg);
        auto d = open(definition);
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, d->remove());
            // After a refused delete the row is still listed.
            QCOMPARE(d->rowCount(), 1);
        } else {
            d->remove();
            QCOMPARE(d->rowCount(), 0);
            QCOMPARE(f().count(QStringLiteral("Movimentacoes")), 0);
            QCOMPARE(f().count(QStringLiteral("ItensMovimentacoes")), 0);
        }
    }

    void unusedGroupCanBeDeleted()
    {
        f().addGrupo(QStringLiteral("Sem uso"));
        auto d = open(NameRegisterKind::grupos().definition);
        // With no product referring to it, the only group is current and removing it empties the
        // table.
        d->remove();
        QCOMPARE(f().count(QStringLiteral("Grupos")), 0);
    }

    void valuesComeBackTyped()
    {
        f().addPessoa(1, QStringLiteral("Ana"),
                      {{"Cliente", true}, {"DataNascto", QDate(1990, 3, 5)}, {"Municipio_ID", 10}});
        auto d = open(RegisterDefinition::pessoas());
        // Boolean columns come back as bool rather than as the database's integer, and an unset
        // flag comes back null.
        QCOMPARE(d->value(QStringLiteral("Cliente")).typeId(), QMetaType::Bool);
        QCOMPARE(d->value(QStringLiteral("DataNascto")).toDate(), QDate(1990, 3, 5));
        QVERIFY(d->value(QStringLiteral("Fornecedor")).isNull());
    }
};

// Runs the test without creating a GUI application object.
QTEST_GUILESS_MAIN(TstRegisterDataset)
#include "tst_register_dataset.moc"
