/*
 * Tests the two ways data from older editions comes in: OldDatabaseImport, which turns an
 * old-layout table source into a new store folder through staging and a ladder of version steps,
 * and PreviousEditionImport, which adds a previous edition's data to the already open test
 * database. init gives each test a fresh temporary database holding company 1 and person 7;
 * cleanup closes it. The tests check converted rows, refusals that leave nothing written, stored
 * stock kept through opening entries that StockCheck agrees with, and refused rows listed with
 * their reason.
 */
#include "OldLayout.h"
#include "StagedDatabase.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/ScratchFolder.h"
#include "exchange/OldDatabaseImport.h"
#include "exchange/PreviousEditionImport.h"
#include "movements/StockCheck.h"
#include "security/PasswordStore.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace armavelo;
using armavelo::test::OldLayout;

namespace {

QStringList rows(Database &db, const QString &sql, int columns)
{
    return test::rowsOf(db, sql, columns);
}

MemoryTableSource oldDatabaseWithHistory()
{
    MemoryTableSource source = OldLayout::build("4.2.1.0");
    OldLayout::Movement m;
    m.id = 1;
    m.data = QDate(2020, 3, 1);
    m.hora = QTime(8, 0);
    m.quantidade = 10;
    m.preco = 2.0;
    OldLayout::addMovement(source, m);
    m.id = 2;
    m.hora = QTime(9, 0);
    m.tipo = "S";
    m.quantidade = 4;
    m.preco = 3.0;
    OldLayout::addMovement(source, m);
    m.id = 3;
    m.data = QDate(2020, 3, 2);
    m.tipo = "E";
    m.produto = 2;
    m.quantidade = 5;
    m.preco = 3.0;
    OldLayout::addMovement(source, m);
    return source;
}

// A source column of the given type with the other fields fixed, enough for a table that only
// needs names and types.
SourceColumn col(const char *name, SourceType type)
{
    return SourceColumn{QString::fromLatin1(name), type, 50, false};
}

MemoryTableSource previousEdition()
{
    return OldLayout::previousEdition();
}

} // namespace

class TstAccessImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDatabase> m_temp;
    Database m_db;

    // The table name is concatenated into the SQL as given.
    int count(const QString &table) { return m_db.scalar("SELECT COUNT(*) FROM " + table).toInt(); }

private Q_SLOTS:
    void init()
    {
        test::scriptDialogs();
        m_temp = std::make_unique<test::TempDatabase>();
        QVERIFY(m_temp->isValid());
        QVERIFY(m_db.open(m_temp->file()));
        // Company 1 is what previousEditionNeedsCompany removes to make the import fail; person 7
        // is expected among the people and as the person on an imported movement.
        m_db.exec("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja')");
        m_db.exec("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (7, 'Cliente Existente', 1, 0)");
    }
    void cleanup()
    {
        // The connection is closed before the temporary database is destroyed.
        m_db.close();
        m_temp.reset();
    }

    // The store is built in a scratch folder; the folder it lands in decides whether its group may
    // write it, as for a database created there.
    void importIntoSharedFolderSharesTheStore()
    {
        if (test::onServer())
            QSKIP("about the database file itself");
        QTemporaryDir dir;
        const QString destino = dir.filePath("loja");
        QVERIFY(QDir().mkpath(destino));
        // 02770 is setgid with read, write and search for owner and group and nothing for others;
        // the store made inside must come out group-writable and not world-writable.
        QVERIFY(::chmod(QFile::encodeName(destino).constData(), 02770) == 0);
        OldDatabaseImport import;
        QVERIFY2(import.run(oldDatabaseWithHistory(), destino), qPrintable(import.errorString()));
        const QFile::Permissions mode = QFile::permissions(QDir(destino).filePath("Dados.mdb"));
        QVERIFY(mode & QFileDevice::WriteGroup);
        QVERIFY(!(mode & QFileDevice::WriteOther));
    }

    // An old database goes through staging, the ladder and the transfer into a working store.
    void oldDatabaseBecomesStore()
    {
        QTemporaryDir dir;
        const QString destino = dir.filePath("novo");
        OldDatabaseImport import;
        QStringList stages;
        import.setProgress([&](const QString &stage, qint64, qint64) {
            if (!stages.contains(stage))
                stages << stage;
        return true;
    });
    QVERIFY2(import.run(oldDatabaseWithHistory(), destino), qPrintable(import.errorString()));
    QCOMPARE(import.report().versionFound, QStringLiteral("4.2.1.0"));
    // Every ladder step after the version found, in order, up to 5.5.0.0.
    QCOMPARE(import.report().stepsRun,
             (QStringList{"4.4.1.0", "4.4.2.0", "4.4.4.0", "4.4.9.0", "5.0.0.0", "5.1.0.0", "5.2.0.0", "5.2.1.0", "5.3.0.0", "5.4.0.0", "5.5.0.0"}));
    QVERIFY(stages.contains("Movimentacao"));
    QVERIFY(stages.contains("Reprocessamento do estoque"));
    QVERIFY(DatabaseCreator::existsIn(destino));
    // Only Dados.mdb is left: no staging file or hidden file remains in the destination.
    QVERIFY(QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
            QStringList{"Dados.mdb"});

    Database store;
    QVERIFY(store.open(QDir(destino).filePath("Dados.mdb")));
    QCOMPARE(store.scalar("SELECT Versao FROM Versao").toString(), QStringLiteral("5.5.0.0"));
    // The old users replace the creator's; the login takes the old scramble and rehashes it.
    QCOMPARE(rows(store, "SELECT Usuario_ID, Usuario FROM Usuarios", 2), QStringList{"1|admin"});
    QVERIFY(PasswordStore::verify(store.scalar("SELECT Senha FROM Usuarios").toString(), "segredo"));
    QCOMPARE(rows(store, "SELECT Usuario_ID, Menu, Visivel, Ativo FROM Acessos", 4), QStringList{"1|Produtos2|1|0"});
    QCOMPARE(store.scalar("SELECT CasasDecimais FROM Configuracoes").toInt(), 3);
    QCOMPARE(store.scalar("SELECT Nome FROM Municipios WHERE Municipio_ID = 9999").toString(),
             QStringLiteral("Vila Antiga"));
    QCOMPARE(store.scalar("SELECT Nome FROM Municipios WHERE Municipio_ID = 5583").toString(),
             QStringLiteral("Não informado"));
    // Person 0 comes with an empty name and date beside the converted person 1.
    QCOMPARE(rows(store, "SELECT Pessoa_ID, Nome, DataCadastro FROM Pessoas ORDER BY Pessoa_ID", 3),
             (QStringList{"0||", "1|José Conceição|2005-03-01"}));
    QCOMPARE(rows(store, "SELECT Empresa_ID, RazaoSocial, Padrao FROM Empresa ORDER BY Empresa_ID", 3),
             (QStringList{"1|Loja Matriz|1", "2|Loja Filial|0"}));
    QCOMPARE(rows(store,
                  "SELECT Movimentacao_ID, Data, Hora, Tipo FROM Movimentacoes "
                  "WHERE COALESCE(Documento, '') <> 'Saldo anterior' ORDER BY Movimentacao_ID",
                  4),
             (QStringList{"1|2020-03-01|08:00:00|E", "2|2020-03-01|09:00:00|S", "3|2020-03-02|09:00:00|E"}));
    // The old file stores 0 for both products while its lines give 6 and 5: the stored stock is
    // kept through an exit at the import date, the average cost is the converted ledger's.
    QCOMPARE(rows(store, "SELECT Referencia, Quantidade, Preco, Localizacao FROM Produtos ORDER BY Produto_ID", 4),
             (QStringList{"P1|0|2|Prateleira", "P2|0|3|Prateleira"}));
    // One opening per product: the stored 0 differs from the 6 and the 5 the lines give.
    QCOMPARE(import.report().openings.size(), 2);
    StockCheck check(store);
    QVERIFY(check.confere().isEmpty());
    // Both products are checked and neither shows a difference.
    QCOMPARE(check.conferidos(), 2);
}

    void oldDatabaseRefusals()
{
    OldDatabaseImport import;
    // A folder that holds a database already.
    QVERIFY(!import.run(oldDatabaseWithHistory(), m_temp->folder()));
    QVERIFY(import.errorString().contains("Já existe um banco de dados"));

    QTemporaryDir dir;
    const QString destino = dir.filePath("novo");
    // A history the ladder cannot convert: nothing is left in the destination.
    MemoryTableSource broken = oldDatabaseWithHistory();
    OldLayout::Movement m;
    m.id = 9;
    m.data = QDate(2020, 4, 1);
    m.produto = 99;
    OldLayout::addMovement(broken, m);
    QVERIFY(!import.run(broken, destino));
    QVERIFY(import.errorString().contains("5.0.0.0"));
    QVERIFY(!DatabaseCreator::existsIn(destino));

    // A cancellation late in the transfer rolls it all back.
        import.setProgress([](const QString &stage, qint64, qint64) { return stage != "Reprocessamento do estoque";
});
// The callback set above returns false at "Reprocessamento do estoque", near the end of the
// transfer.
QVERIFY(!import.run(oldDatabaseWithHistory(), destino));
QCOMPARE(import.errorString(), QStringLiteral("Importação cancelada."));
QVERIFY(!DatabaseCreator::existsIn(destino));
// The destination folder is left empty as well, not merely without a store.
QVERIFY(QDir(destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

// A file that is not a database of the program.
MemoryTableSource other;
// A single Orders table with one Long column and no rows: it has no Versao table, which the error
// names.
other.addTable({"Orders", {col("OrderID", SourceType::Long)}, {}, {}, 0});
import.setProgress({});
// Progress is cleared first, so this refusal comes from the file's content and not from the
// cancelling callback above.
QVERIFY(!import.run(other, destino));
QVERIFY(import.errorString().contains("Versao"));
}

// Stock typed in the product register (no lines behind it) arrives as the old file holds it,
// through an opening entry the stock check agrees with.
void typedStockKept()
{
    MemoryTableSource source = OldLayout::build("5.0.0.0");
    // Product 3 stores 40 in stock at price 2.5 with no lines behind it.
    source.addRow("Produtos", {3, "P3", "Produto P3", 40.0, 2.5, 12.5, 1, "Prateleira"});
    QTemporaryDir dir;
    const QString destino = dir.filePath("novo");
    OldDatabaseImport import;
    QVERIFY2(import.run(source, destino), qPrintable(import.errorString()));
    QCOMPARE(import.report().openings.size(), 1);
    QCOMPARE(import.report().openings.first().referencia, QStringLiteral("P3"));
    // Lancado is 40 - 0: the stored quantity minus what the lines give.
    QCOMPARE(import.report().openings.first().lancado, 40.0);
    QVERIFY(OldDatabaseImport::summary(import.report()).join('\n').contains("P3"));
    Database store;
    QVERIFY(store.open(QDir(destino).filePath("Dados.mdb")));
    QCOMPARE(rows(store, "SELECT Referencia, Quantidade, Preco FROM Produtos ORDER BY Produto_ID", 3),
             (QStringList{"P1|0|0", "P2|0|0", "P3|40|2.5"}));
    // With no first line to date it by, the opening entry takes today's date.
    QCOMPARE(rows(store,
                  "SELECT M.Tipo, M.Documento, M.Data, I.Quantidade, I.Preco FROM Movimentacoes M "
                  "JOIN ItensMovimentacoes I ON I.Movimentacao_ID = M.Movimentacao_ID",
                  5),
             QStringList{"E|Saldo anterior|" + QDate::currentDate().toString(Qt::ISODate) + "|40|2.5"});
    StockCheck check(store);
    QVERIFY(check.confere().isEmpty());
}

// Where the stored stock is above what the lines give, the entry goes the day before the first line.
void openingBeforeFirstLine()
{
    MemoryTableSource source = OldLayout::build("4.2.1.0");
    // Product 3 stores 12 while its single line is an entry of 2.
    source.addRow("Produtos", {3, "P3", "Produto P3", 12.0, 2.0, 12.5, 1, "Prateleira"});
    OldLayout::Movement m;
    m.id = 1;
    m.data = QDate(2020, 3, 1);
    m.hora = QTime(8, 0);
    m.produto = 3;
    m.quantidade = 2;
    m.preco = 2.0;
    OldLayout::addMovement(source, m);
    QTemporaryDir dir;
    OldDatabaseImport import;
    QVERIFY2(import.run(source, dir.filePath("novo")), qPrintable(import.errorString()));
    Database store;
    QVERIFY(store.open(QDir(dir.filePath("novo")).filePath("Dados.mdb")));
    // The opening is 12 - 2 = 10, dated one day before the first line of 2020-03-01, which in 2020
    // is 29 February.
    QCOMPARE(rows(store,
                  "SELECT M.Data, M.Tipo, M.Documento, I.Quantidade FROM Movimentacoes M JOIN ItensMovimentacoes I "
                  "ON I.Movimentacao_ID = M.Movimentacao_ID WHERE I.Produto_ID = 3 ORDER BY M.Data",
                  4),
             (QStringList{"2020-02-29|E|Saldo anterior|10", "2020-03-01|E||2"}));
    QCOMPARE(rows(store, "SELECT Quantidade, Preco FROM Produtos WHERE Produto_ID = 3", 2), QStringList{"12|2"});
    QVERIFY(StockCheck(store).confere().isEmpty());
}

// Rows the old program kept writing into the single table after its conversion (no company)
// become movements; those that cannot are listed with the reason.
void laterLegacyRows()
{
    MemoryTableSource source = OldLayout::build("5.0.0.0");
    source.addRow("Produtos", {3, "P3", "Produto P3", 4.0, 0.0, 12.5, 1, "Prateleira"});
    OldLayout::Movement m;
    // An empty company marks the row as written after the conversion; the imported movement still
    // gets company 1.
    m.empresa = QVariant();
    m.id = 1;
    m.data = QDate(2021, 5, 2);
    m.produto = 3;
    m.quantidade = 4;
    OldLayout::addMovement(source, m);
    m.id = 2;
    // Row 2 loses its type, and row 3 becomes an exit of product 0; both must be listed as not
    // imported.
    m.tipo.clear();
    OldLayout::addMovement(source, m);
    m.id = 3;
    m.tipo = "S";
    m.produto = 0;
    OldLayout::addMovement(source, m);
    QTemporaryDir dir;
    OldDatabaseImport import;
    QVERIFY2(import.run(source, dir.filePath("novo")), qPrintable(import.errorString()));
    QStringList skipped;
    for (const auto &row : import.report().notImported)
        skipped << QStringLiteral("%1: %2").arg(row.id).arg(row.motivo);
    QCOMPARE(skipped, (QStringList{"2: sem tipo de movimento ou sem quantidade",
                                   "3: o produto 0 não existe na tabela Produtos"}));
    // Stock 4 stored and an entry of 4 in the lines agree, so no opening is needed.
    QVERIFY(import.report().openings.isEmpty());
    Database store;
    QVERIFY(store.open(QDir(dir.filePath("novo")).filePath("Dados.mdb")));
    QCOMPARE(rows(store,
                  "SELECT M.Empresa_ID, M.Data, M.Tipo, I.Produto_ID, I.Quantidade FROM Movimentacoes M "
                  "JOIN ItensMovimentacoes I ON I.Movimentacao_ID = M.Movimentacao_ID",
                  5),
             QStringList{"1|2021-05-02|E|3|4"});
    QVERIFY(StockCheck(store).confere().isEmpty());
}

// Movement rows whose product was deleted in the old file stop the import naming the row and
// the missing key; asked to, the import goes on without them and lists them.
void orphanRows()
{
    MemoryTableSource source = oldDatabaseWithHistory();
    OldLayout::Movement m;
    m.id = 9;
    m.data = QDate(2020, 4, 1);
    m.produto = 99;
    OldLayout::addMovement(source, m);
    QTemporaryDir dir;
    OldDatabaseImport import;
    // Without setSkipOrphans the orphan stops the import, with the row and key named in the
    // program's words rather than as the database's FOREIGN KEY error.
    QVERIFY(!import.run(source, dir.filePath("novo")));
    QVERIFY2(import.errorString().contains("Movimentacao_ID 9") &&
                 import.errorString().contains("o produto 99 não existe na tabela Produtos"),
             qPrintable(import.errorString()));
    QVERIFY(!import.errorString().contains("FOREIGN KEY"));
    QVERIFY(import.report().orphansFound);
    QVERIFY(!DatabaseCreator::existsIn(dir.filePath("novo")));

    import.setSkipOrphans(true);
    // The same destination can be used again because the failed run left no store there.
    QVERIFY2(import.run(source, dir.filePath("novo")), qPrintable(import.errorString()));
    QCOMPARE(import.report().notImported.size(), 1);
    QCOMPARE(import.report().notImported.first().id, qint64(9));
    QVERIFY(OldDatabaseImport::summary(import.report()).join('\n').contains("Movimentacao_ID 9"));
}

// An old history row dated outside the accepted range (a typo such as 0224) is not stored; it is
// listed with its reason, like the other refused rows.
void previousEditionDateOutsideTheRange()
{
    MemoryTableSource source = previousEdition();
    // The added history row is dated in the year 224; the three accepted movements are still
    // imported.
    source.addRow("TbControle",
                  {QDateTime(QDate(224, 3, 1), QTime(0, 0), Qt::UTC), "Maria", "A1", 1.0, QVariant(), "joao"});
    const auto result = PreviousEditionImport(m_db).run(source);
    QCOMPARE(result.movimentos, 3);
    QStringList rejected;
    for (const auto &r : result.rejeitados)
        rejected << QStringLiteral("%1 %2 %3: %4").arg(r.row).arg(r.data.toString(Qt::ISODate), r.produto, r.motivo);
    QVERIFY2(rejected.contains(QStringLiteral("1 0224-03-01 A1: data fora da faixa aceita")),
             qPrintable(rejected.join(QLatin1Char('\n'))));
}

void previousEditionImport()
{
    PreviousEditionImport import(m_db);
    const auto result = import.run(previousEdition());
    // Two users in the source, but "admin" already exists in the test database, so only one is
    // added.
    QCOMPARE(result.usuarios, 1); // "admin" is registered already and keeps his password
    QCOMPARE(result.produtos, 3);
    QCOMPARE(result.pessoas, 1);
    QCOMPARE(result.movimentos, 3);
    QStringList rejected;
    for (const auto &r : result.rejeitados)
        rejected << QStringLiteral("%1 %2 %3: %4").arg(r.row).arg(r.data.toString(Qt::ISODate), r.produto, r.motivo);
    QCOMPARE(rejected, (QStringList{"2 2020-01-06 B2: entrada e saída preenchidas",
                                    "4 2020-01-08 ZZ: produto não cadastrado", "5 2020-01-09 C3: sem quantidade"}));
    // The old stock stays: an exit where the history gives more, an entry where it gives less.
    QStringList differences;
    for (const auto &d : result.aberturas)
        differences << QStringLiteral("%1 %2 %3 %4")
                           .arg(d.referencia)
                           .arg(d.quantidadeAntiga)
                           .arg(d.quantidadeHistorico)
                           .arg(d.lancado);
    // A1 takes 10 - 4 = 6 from the history and needs no opening; B2 holds 0 where the history
    // gives 5, so -5 goes out, and C3 holds 9 where the history gives 0, so 9 comes in.
    QCOMPARE(differences, (QStringList{"B2 0 5 -5", "C3 9 0 9"}));
    QCOMPARE(rows(m_db, "SELECT Referencia, Quantidade FROM Produtos ORDER BY Referencia", 2),
             (QStringList{"A1|6", "B2|0", "C3|9"}));
    QVERIFY(StockCheck(m_db).confere().isEmpty());

    const QString joao = m_db.scalar("SELECT Senha FROM Usuarios WHERE Usuario = 'joao'").toString();
    QVERIFY(!PasswordStore::isLegacy(joao));
    QVERIFY(PasswordStore::verify(joao, "abc123"));
    QVERIFY(PasswordStore::verify(m_db.scalar("SELECT Senha FROM Usuarios WHERE Usuario = 'admin'").toString(),
                                  test::TempDatabase::password));
    const QStringList menus = PreviousEditionImport::defaultMenus();
    // The default menus granted to imported users include Importao1 but not Cidades1.
    QVERIFY(menus.contains("Importao1"));
    QVERIFY(!menus.contains("Cidades1"));
    QCOMPARE(rows(m_db,
                  "SELECT A.Menu FROM Acessos A JOIN Usuarios U ON U.Usuario_ID = A.Usuario_ID "
                  "WHERE U.Usuario = 'joao' AND A.Visivel = 1 AND A.Ativo = 1 ORDER BY A.Menu",
                  1),
             [&] {
                 QStringList sorted = menus;
                 sorted.sort();
                 return sorted;
             }());
    QCOMPARE(rows(m_db,
                  "SELECT Pessoa_ID, Nome, Cliente, Fornecedor, Municipio_ID, DataCadastro FROM Pessoas "
                  "ORDER BY Pessoa_ID",
                  6),
             (QStringList{"7|Cliente Existente|1|0||", "8|D'Ávila Ltda|1|1|5583|2020-01-05"}));
    QCOMPARE(rows(m_db,
                  "SELECT M.Movimentacao_ID, M.Empresa_ID, M.Data, M.Hora, M.Tipo, M.Pessoa_ID, M.Usuario, "
                  "P.Referencia, I.Quantidade, I.Setor_ID FROM Movimentacoes M "
                  "JOIN ItensMovimentacoes I ON I.Movimentacao_ID = M.Movimentacao_ID "
                  "JOIN Produtos P ON P.Produto_ID = I.Produto_ID WHERE COALESCE(M.Documento, '') <> 'Saldo anterior' "
                  "ORDER BY M.Movimentacao_ID",
                  10),
             (QStringList{"1|1|2020-01-05|00:00:00|E|8| joao às 05/01/2020 00:00|A1|10|0",
                          "2|1|2020-01-07|00:00:00|E|7| joao às 07/01/2020 00:00|B2|5|0",
                          "3|1|2020-01-10|00:00:00|S|8| joao às 10/01/2020 00:00|A1|4|0"}));
    QCOMPARE(
        rows(m_db, "SELECT Referencia, Descricao, Quantidade, QuantidadeMinima FROM Produtos ORDER BY Produto_ID", 4),
        (QStringList{"A1|Arruela|6|1", "B2|Bucha|0|2", "C3|Cola|9|0"}));
    QVERIFY(StockCheck(m_db).confere().isEmpty());

    // A second run would duplicate everything: refused, nothing written.
    const int users = count("Usuarios");
    // Run again on a database that now has data, the import must throw DatabaseError with its
    // refusal message.
    try {
        import.run(previousEdition());
        QFAIL("a database with data was not refused");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), PreviousEditionImport::refusal());
    }
    QCOMPARE(count("Usuarios"), users);
    // Five movements: three from the history plus the two openings for B2 and C3.
    QCOMPARE(count("Movimentacoes"), 5); // three from the history, two opening balances
}

void previousEditionCancelled()
{
    PreviousEditionImport import(m_db);
    QStringList stages;
        import.setProgress([&](const QString &stage, qint64 done, qint64 total) {
            stages << QStringLiteral("%1 %2/%3").arg(stage).arg(done).arg(total);
        // Returns false at the third movement, stopping the import there.
        return !(stage == "Movimentação" && done == 3);
});
// The cancel comes as an ImportCancelled exception, not as a return value.
QVERIFY_THROWS_EXCEPTION(ImportCancelled, import.run(previousEdition()));
QCOMPARE(stages.first(), QStringLiteral("Usuários 1/2"));
QCOMPARE(stages.last(), QStringLiteral("Movimentação 3/6"));
// Everything written before the cancel is gone: only the test database's own user and person 7
// remain.
QCOMPARE(count("Usuarios"), 1);
QCOMPARE(count("Produtos"), 0);
QCOMPARE(count("Movimentacoes"), 0);
QCOMPARE(count("Pessoas"), 1);
}

void previousEditionNeedsCompany()
{
    // With no company row, the import has no company to put on its movements and must throw before
    // any product is kept.
    m_db.exec("DELETE FROM Empresa");
    PreviousEditionImport import(m_db);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, import.run(previousEdition()));
    QCOMPARE(count("Produtos"), 0);
}
}
;

QTEST_GUILESS_MAIN(TstAccessImport)
#include "tst_access_import.moc"
