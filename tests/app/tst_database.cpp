/*
 * Tests the database layer on the fixture's database: the seeded content of a new database,
 * creation refusals and file permissions, type and key checks the engine enforces, stored formats,
 * cascades, row streams read while the connection writes, transactions, text comparison and
 * ordering, the file as the sqlite3 shell sees it, conversion of an earlier build's file, the busy
 * message and the INI file. Every test runs between init(), which starts the fixture, and
 * cleanup(), which stops it. seed() adds one company, person, product, movement and line, and many
 * tests build on those ids. Tests about the file itself skip when test::onServer() is true.
 */
#include "TestSupport.h"

#include "app/Database.h"
#include "app/DatabaseCreator.h"
#include "app/IniFile.h"
#include "app/SqliteDialect.h"
#include "app/TextCompare.h"
#include "app/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace armavelo;

class TstDatabase : public QObject
{
    Q_OBJECT

    test::DadosFixture m_f;

    Database &db() { return m_f.db(); }
    // The product is inserted without an id. The line below and later tests refer to it as
    // Produto_ID 1, so it must be the first product in the table.
    void seed()
    {
        db().exec(QStringLiteral("INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (1, 'Loja Um')"));
        db().exec(QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor) VALUES (1, 'Ana', 1, 0)"));
        db().exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES ('10', 'Parafuso')"));
        // Date and time are bound as QDate and QTime; storedFormats checks the text they are
        // stored as.
        db().exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo, Pessoa_ID) "
                                 "VALUES (1, 1, :Data, :Hora, 'E', 1)"),
                  {{"Data", QDate(2026, 12, 1)}, {"Hora", QTime(10, 30, 5)}});
        db().exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade, Preco) "
                                 "VALUES (1, 1, 5, 2.5)"));
    }
    // The table name is joined into the SQL text, so only literal table names from these tests are
    // passed.
    int count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

private Q_SLOTS:
    // A failed start fails the test before its body runs.
    void init() { QVERIFY(m_f.start()); }
    void cleanup() { m_f.stop(); }

    void newDatabaseContent()
    {
        QCOMPARE(count(QStringLiteral("UFs")), 27);
        QCOMPARE(count(QStringLiteral("Municipios")), 5571);
        QCOMPARE(db().scalar(QStringLiteral("SELECT Nome FROM Municipios WHERE Municipio_ID = 5583")).toString(),
                 QStringLiteral("Não informado"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT Nome FROM Municipios WHERE Nome = 'São Paulo'")).toString(),
                 QStringLiteral("São Paulo"));
        // Exactly one Configuracoes row exists: the second next() must be false.
        QSqlQuery q = db().exec(QStringLiteral("SELECT CasasDecimais, QtdCopiasProtocoloSaida FROM Configuracoes"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toInt(), 1);
        QVERIFY(!q.next());
        q = db().exec(QStringLiteral("SELECT Versao, DataSite FROM Versao"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("5.5.0.0"));
        // DataSite stays NULL in a new database.
        QVERIFY(q.value(1).isNull());
        q = db().exec(QStringLiteral("SELECT Entrada, Saida FROM Controle"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt() + q.value(1).toInt(), 0);
        QCOMPARE(count(QStringLiteral("Usuarios")), 1);
        // The single user's password is stored in the encoded argon2id hash form, never as the
        // plain text.
        QVERIFY(db().scalar(QStringLiteral("SELECT Senha FROM Usuarios")).toString().startsWith("$argon2id$"));
    }

    void creatorRefusals()
    {
        if (test::onServer())
            QSKIP("about the database file itself");
        QString error;
        // The fixture's folder already holds a database, so creating another there is refused with
        // the "Já existe" message.
        QVERIFY(!DatabaseCreator::create(m_f.temp().folder(), QStringLiteral("outro"), QStringLiteral("h"), &error));
        QVERIFY(error.contains(QStringLiteral("Já existe")));
        QTemporaryDir dir;
        // A 13-character first user name is refused, and the refusal leaves no Dados.mdb behind in
        // the new folder.
        QVERIFY(!DatabaseCreator::create(dir.filePath(QStringLiteral("x")), QStringLiteral("nome_comprido"),
                                         QStringLiteral("h"), &error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x/Dados.mdb"))));
    }

    // A database made in a folder its group may write (shared by the shop's users) is writable by
    // that group too; elsewhere no one else may write it.
    void creatorSharesWithTheFoldersGroup_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("groupWrites");
        // 02770 also sets the setgid bit, but only the group write bit decides: 02770 and 0775 let
        // the group write, while 0700 and 0755 do not.
        QTest::newRow("shared folder 2770") << 02770 << true;
        QTest::newRow("group-writable 0775") << 0775 << true;
        QTest::newRow("private folder 0700") << 0700 << false;
        QTest::newRow("readable by all 0755") << 0755 << false;
    }
    void creatorSharesWithTheFoldersGroup()
    {
        if (test::onServer())
            QSKIP("about the database file itself");
        QFETCH(int, folderMode);
        QFETCH(bool, groupWrites);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("loja"));
        QVERIFY(QDir().mkpath(folder));
        // chmod follows mkpath because mkpath's mode depends on the process umask.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)) == 0);
        QString error;
        QVERIFY2(DatabaseCreator::create(folder, QStringLiteral("ana"), QStringLiteral("h"), &error),
                 qPrintable(error));
        const QFile::Permissions mode = QFile::permissions(folder + QStringLiteral("/Dados.mdb"));
        QCOMPARE(bool(mode & QFileDevice::WriteGroup), groupWrites);
        // Whatever the folder allows, the file is never writable by others.
        QVERIFY(!(mode & QFileDevice::WriteOther));
    }

    // The first user's name is counted in characters, as the engine counts them, and refused with
    // blanks at its ends or control characters in it.
    void creatorNameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Six emoji are twelve UTF-16 units and accepted. With ten accepted and eleven refused,
        // the limit counts characters, not units.
        QTest::newRow("six emoji") << QString::fromUtf8("\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605")
                                   << true;
        QTest::newRow("ten emoji") << QString::fromUtf8("\U0001F600").repeated(10) << true;
        QTest::newRow("eleven emoji") << QString::fromUtf8("\U0001F600").repeated(11) << false;
        QTest::newRow("ten accented letters")
            << QString::fromUtf8("\u00c1\u00e9\u00cd\u00f5\u00dc\u00e7\u00f1\u00e2\u00ea\u00f4") << true;
        QTest::newRow("inner space") << QStringLiteral("ana maria") << true;
        QTest::newRow("leading space") << QStringLiteral(" ana") << false;
        QTest::newRow("trailing space") << QStringLiteral("ana ") << false;
        // A no-break space at an end counts as a blank, like an ordinary space.
        QTest::newRow("trailing no-break space") << QStringLiteral("ana\u00a0") << false;
        QTest::newRow("tab inside") << QStringLiteral("an\ta") << false;
        QTest::newRow("line break inside") << QStringLiteral("an\na") << false;
        // NUL is appended as a QChar because a string literal would stop at it.
        QTest::newRow("NUL inside") << QString(QStringLiteral("an")).append(QChar(0)).append(QLatin1Char('a')) << false;
        // DEL stands at the end here, yet it is refused as a control character, not as a blank.
        QTest::newRow("DEL inside") << QStringLiteral("an\x7f") << false;
        QTest::newRow("blanks only") << QStringLiteral("   ") << false;
    }
    void creatorNameRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QString error;
        QCOMPARE(DatabaseCreator::create(dir.filePath(QStringLiteral("x")), name, QStringLiteral("h"), &error),
                 accepted);
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("x/Dados.mdb"))), accepted);
        if (accepted) {
            Database created;
            QVERIFY(created.open(dir.filePath(QStringLiteral("x/Dados.mdb"))));
            // An accepted name is stored unchanged as the login name of the one user.
            QCOMPARE(created.scalar(QStringLiteral("SELECT Usuario FROM Usuarios")).toString(), name);
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    void engineRefuses_data()
    {
        QTest::addColumn<QString>("sql");
        // Fifty-one characters exceed the column's length, and the engine itself refuses the row.
        QTest::newRow("text longer than its column")
            << "INSERT INTO Grupos (Nome) VALUES ('" + QString(51, QLatin1Char('x')) + "')";
        // Empresa_ID is held to the byte range: 256 and -1 are both refused.
        QTest::newRow("byte above 255") << "INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (256, 'x')";
        QTest::newRow("byte below 0") << "INSERT INTO Empresa (Empresa_ID, RazaoSocial) VALUES (-1, 'x')";
        // 32768 is one past the 16-bit maximum of 32767.
        QTest::newRow("integer above 32767") << "INSERT INTO Setores (Setor_ID, Nome) VALUES (32768, 'x')";
        // Text in a numeric column is refused, not stored as text.
        QTest::newRow("integer as text") << "INSERT INTO Produtos (Descricao, PercLucro) VALUES ('x', 'abc')";
        QTest::newRow("double as text") << "INSERT INTO Produtos (Descricao, Quantidade) VALUES ('x', 'abc')";
        // Boolean columns take only 0 and 1.
        QTest::newRow("boolean 2") << "INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente) VALUES (9, 'x', 2)";
        // Dates are taken only as ISO year-month-day text, the form storedFormats reads back.
        QTest::newRow("date in other format")
            << "INSERT INTO Pessoas (Pessoa_ID, Nome, DataCadastro) VALUES (9, 'x', '01/12/2026')";
        // seed() already holds a line for movement 1 and product 1, and a second line for the same
        // pair is refused.
        QTest::newRow("second line of one product")
            << "INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade) VALUES (1, 1, 3)";
        QTest::newRow("movement naming no company")
            << "INSERT INTO Movimentacoes (Movimentacao_ID, Data, Tipo) VALUES (2, '2026-12-01', 'S')";
        QTest::newRow("movement naming a missing company")
            << "INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo) VALUES (2, 9, 'S')";
        QTest::newRow("movement naming a missing person")
            << "INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo, Pessoa_ID) VALUES (2, 1, 'S', 99)";
        // Only exact upper-case types pass: 'E' and 'S' are accepted elsewhere in these tests, 'e'
        // and 'X' are refused.
        QTest::newRow("lower-case movement type")
            << "INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo) VALUES (2, 1, 'e')";
        QTest::newRow("unknown movement type")
            << "INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo) VALUES (2, 1, 'X')";
        // A product or person still referenced cannot be deleted, while deleting a company
        // cascades (see cascades()).
        QTest::newRow("deleting a product with lines") << "DELETE FROM Produtos WHERE Produto_ID = 1";
        QTest::newRow("deleting a person with movements") << "DELETE FROM Pessoas WHERE Pessoa_ID = 1";
    }
    void engineRefuses()
    {
        QFETCH(QString, sql);
        seed();
        // seed() runs first, so every refusal comes from the rule the row names and not from a
        // missing row. exec() reports it by throwing DatabaseError.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().exec(sql));
    }

    void storedFormats()
    {
        seed();
        QSqlQuery q = db().exec(QStringLiteral("SELECT Data, Hora FROM Movimentacoes"));
        QVERIFY(q.next());
        // Data is kept as yyyy-MM-dd text and Hora as HH:mm:ss text.
        QCOMPARE(q.value(0).toString(), QStringLiteral("2026-12-01"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("10:30:05"));
        // The stamp written below is 10 + 3 + 10 + 3 + 8 = 34 characters: login, separator, date,
        // separator, time.
        db().exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES (:U, 'x')"),
                  {{"U", QString(10, QLatin1Char('u'))}});
        // The stamp of a 10-character login with date and time fits.
        db().exec(QStringLiteral("UPDATE Movimentacoes SET Usuario = :U"),
                  {{"U", QStringLiteral("uuuuuuuuuu - 14/12/2026 - 10:30:05")}});
    }

    void cascades()
    {
        seed();
        // Movement 2 gets its own line. Deleting the movement removes that line, and only seed()'s
        // line remains.
        db().exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo) VALUES (2, 1, 'S')"));
        db().exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade) "
                                 "VALUES (2, 1, 1)"));
        db().exec(QStringLiteral("DELETE FROM Movimentacoes WHERE Movimentacao_ID = 2"));
        QCOMPARE(count(QStringLiteral("ItensMovimentacoes")), 1);
        // Changing a person's id carries the new id into the movements that named it.
        db().exec(QStringLiteral("UPDATE Pessoas SET Pessoa_ID = 5 WHERE Pessoa_ID = 1"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT Pessoa_ID FROM Movimentacoes")).toInt(), 5);
        // Deleting the company removes its movements, and their lines go with them.
        db().exec(QStringLiteral("DELETE FROM Empresa WHERE Empresa_ID = 1"));
        QCOMPARE(count(QStringLiteral("Movimentacoes")), 0);
        QCOMPARE(count(QStringLiteral("ItensMovimentacoes")), 0);
    }

    // A stream gives the values exec() gives (types included), and its typed reads agree with them.
    void streamReadsAsExec_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("values");
        // The rows mix a NULL Preco, a fractional Quantidade of 1.25, text, date text and a NULL
        // Setor_ID, so every typed read meets nulls and both number kinds.
        QTest::newRow("ledger lines")
            << QStringLiteral(
                   "SELECT IM.Produto_ID, IM.Quantidade, IM.Preco, M.Tipo, M.Data, P.Descricao, IM.Setor_ID\n"
                   "FROM ItensMovimentacoes IM\n"
                   "INNER JOIN Movimentacoes M ON M.Movimentacao_ID = IM.Movimentacao_ID\n"
                   "INNER JOIN Produtos P ON P.Produto_ID = IM.Produto_ID\n"
                   "ORDER BY IM.Produto_ID, M.Data, M.Movimentacao_ID")
            << QVariantMap();
        // A bound QDate is compared with the stored date text; Tipo <> 'O' keeps both movements.
        QTest::newRow("date and text bound")
            << QStringLiteral(
                   "SELECT Movimentacao_ID, Hora, Tipo FROM Movimentacoes WHERE Data >= :De AND Tipo <> :Tipo "
                   "ORDER BY Movimentacao_ID")
            << QVariantMap{{"De", QDate(2026, 12, 1)}, {"Tipo", QStringLiteral("O")}};
        QTest::newRow("sums and no rows")
            << QStringLiteral("SELECT Produto_ID, SUM(Quantidade), COUNT(*) FROM ItensMovimentacoes WHERE Produto_ID > "
                              ":Prod GROUP BY Produto_ID")
            << QVariantMap{{"Prod", 0}};
        // Product 99 does not exist, so the stream must end at its first next().
        QTest::newRow("nothing found") << QStringLiteral("SELECT Referencia FROM Produtos WHERE Produto_ID = :Prod")
                                       << QVariantMap{{"Prod", 99}};
    }
    void streamReadsAsExec()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, values);
        seed();
        // The second product becomes Produto_ID 2, the id the line (2, 2, 3, 4) refers to.
        db().exec(QStringLiteral("INSERT INTO Produtos (Referencia, Descricao) VALUES ('11', 'Arruela média')"));
        db().exec(QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Data, Hora, Tipo) "
                                 "VALUES (2, 1, :Data, :Hora, 'S')"),
                  {{"Data", QDate(2026, 12, 2)}, {"Hora", QTime(8, 0)}});
        db().exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade, Preco) "
                                 "VALUES (2, 1, 1.25, NULL), (2, 2, 3, 4)"));
        // The same SQL runs twice: exec() gives the reference rows and stream() the rows under
        // test.
        QSqlQuery expected = db().exec(sql, values);
        RowStream rows = db().stream(sql, values);
        int count = 0;
        while (expected.next()) {
            QVERIFY(rows.next());
            QCOMPARE(rows.columns(), expected.record().count());
            for (int c = 0; c < rows.columns(); ++c) {
                const QVariant value = expected.value(c);
                QCOMPARE(rows.value(c), value);
                // QVariant equality can hold across types, so the type ids are compared on their
                // own.
                QCOMPARE(rows.value(c).typeId(), value.typeId());
                QCOMPARE(rows.isNull(c), value.isNull());
                QCOMPARE(rows.toString(c), value.toString());
                QCOMPARE(rows.toDouble(c), value.toDouble());
                QCOMPARE(rows.toLongLong(c), value.toLongLong());
            }
            ++count;
        }
        // next() keeps answering false after the end, not only at the first call past it.
        QVERIFY(!rows.next());
        QVERIFY(!rows.next());
        // Only the "nothing found" row may compare zero rows; any other empty result means the
        // test checked nothing.
        QVERIFY(count > 0 || QTest::currentDataTag() == QByteArray("nothing found"));
    }

    // The ledger readers write product rows while the ledger is still being read.
    void streamWhileWritingAnotherTable()
    {
        seed();
        for (int movement : {2, 3}) {
            db().exec(
                QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo) VALUES (:M, 1, 'E')"),
                {{"M", movement}});
            db().exec(QStringLiteral("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade) "
                                     "VALUES (:M, 1, :M)"),
                      {{"M", movement}});
        }
        // The stream and the writes share one connection and one transaction, as the ledger
        // readers use them.
        Transaction t(db());
        // Quantities 2, 3 and 5 (seed()'s line) are read in order, giving running totals of 2, 5
        // and 10. The last write leaves 10.
        RowStream rows = db().stream(QStringLiteral("SELECT Quantidade FROM ItensMovimentacoes ORDER BY Quantidade"));
        double total = 0;
        while (rows.next()) {
            total += rows.toDouble(0);
            db().exec(QStringLiteral("UPDATE Produtos SET Quantidade = :Q WHERE Produto_ID = 1"), {{"Q", total}});
        }
        // The read is ended before commit() so that no statement is still stepping when the
        // transaction ends.
        rows.finish();
        t.commit();
        QCOMPARE(db().scalar(QStringLiteral("SELECT Quantidade FROM Produtos")).toDouble(), 10.0);
    }

    // A long read goes on past its first batch on a server while the connection writes elsewhere.
    void streamPastOneBatchWhileWriting()
    {
        // A write after every 1000th row makes 12 inserts among the 12007 rows read.
        const int rowsRead = 12007;
        Transaction t(db());
        // The recursive query makes the numbers 1 to rowsRead without reading any table.
        RowStream rows = db().stream(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                    "WHERE i < %1)\n"
                                                    "SELECT i FROM n")
                                         .arg(rowsRead));
        qint64 total = 0;
        int count = 0;
        while (rows.next()) {
            ++count;
            total += rows.toLongLong(0);
            if (count % 1000 == 0)
                db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", QString::number(count)}});
        }
        rows.finish();
        t.commit();
        QCOMPARE(count, rowsRead);
        // Gauss's sum 12007 × 12008 / 2 proves every row arrived once, with none skipped or
        // repeated.
        QCOMPARE(total, qint64(rowsRead) * (rowsRead + 1) / 2);
        // Integer division: 12007 / 1000 is 12 inserts.
        QCOMPARE(this->count(QStringLiteral("Grupos")), rowsRead / 1000);
    }

    void streamErrors()
    {
        // An invalid query throws from stream() itself, before any next().
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().stream(QStringLiteral("SELECT Nada FROM Ninguem")));
        RowStream rows = db().stream(QStringLiteral("SELECT Nome FROM Municipios ORDER BY Municipio_ID"));
        QVERIFY(rows.next());
        rows.finish();
        // After finish() the stream is inactive and next() stays false.
        QVERIFY(!rows.isActive());
        QVERIFY(!rows.next());
        // A finished read leaves nothing stepping: the write lock is taken and released.
        Transaction t(db());
        db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('depois')"));
        t.commit();
        QCOMPARE(count(QStringLiteral("Grupos")), 1);
    }

    void transactionRollsBack()
    {
        {
            // Leaving the scope without commit() rolls the insert back.
            Transaction t(db());
            db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('perdido')"));
        }
        QCOMPARE(count(QStringLiteral("Grupos")), 0);
        {
            Transaction t(db());
            db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('mantido')"));
            t.commit();
        }
        QCOMPARE(count(QStringLiteral("Grupos")), 1);
    }

    void textComparison_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // LIKE ignores case, accented capitals included, but not accents; "10%" matches only at
        // the start and "_" stands for one character.
        QTest::newRow("case") << "Parafuso"
                              << "pa%" << true;
        QTest::newRow("accented capitals") << "CAÇÃO"
                                           << "caç%" << true;
        QTest::newRow("accent still counts") << "Ação"
                                             << "aca%" << false;
        QTest::newRow("quote") << "d'Ávila"
                               << "D'á%" << true;
        QTest::newRow("not prefix") << "210"
                                    << "10%" << false;
        QTest::newRow("underscore") << "abc"
                                    << "a_c" << true;
    }
    void textComparison()
    {
        QFETCH(QString, stored);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // The stored text and the pattern are bound as parameters, so a quote inside them needs no
        // escaping.
        db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", stored}});
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE Nome LIKE :P"), {{"P", pattern}}).toInt(),
            matches ? 1 : 0);
    }

    void equalityAndOrderIgnoreCase()
    {
        for (const char *name : {"ávila", "Beto", "azul", "Ágata", "BALDE"})
            db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", QString::fromUtf8(name)}});
        // A plain "=" on the column ignores the case of ASCII letters.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE Nome = 'BETO'")).toInt(), 1);
        QStringList order;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Nome FROM Grupos ORDER BY ") +
                                db().dialect().textOrder(QStringLiteral("Nome")));
        while (q.next())
            order << q.value(0).toString();
        QCOMPARE(order, (QStringList{"Ágata", "ávila", "azul", "BALDE", "Beto"}));
        // Login names compare exactly.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE Usuario = 'ADMIN'")).toInt(), 0);
        // TextCompare folds the case of accented capitals too, which the column's "=" does not.
        QVERIFY(TextCompare::equals(QStringLiteral("ÇÃO"), QStringLiteral("ção")));
    }

    // Stored names compared as people read them through textEquals: case ignored, accents kept, on
    // both engines. A column's own "=" agrees where only ASCII letters differ in case (the file's
    // NOCASE folds no other letters).
    void collation_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "Parafuso"
                              << "Parafuso" << true;
        QTest::newRow("upper case") << "Parafuso"
                                    << "PARAFUSO" << true;
        QTest::newRow("accented capital") << "ÁGUA"
                                          << "água" << true;
        QTest::newRow("cedilla capital") << "Ação"
                                         << "AÇÃO" << true;
        QTest::newRow("accent dropped") << "Ação"
                                        << "Acao" << false;
        QTest::newRow("other accent") << "Pé"
                                      << "Pê" << false;
        QTest::newRow("trailing blank") << "Pá"
                                        << "Pá " << false;
    }
    void collation()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, equal);
        db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", stored}});
        // A text counts as ASCII when every UTF-16 unit is below 128.
        const auto ascii = [](const QString &t) {
            return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 128; });
        };
        // For pairs such as "ÁGUA" and "água", the column's own "=" would answer differently from
        // textEquals, so it is checked only on ASCII pairs.
        if (ascii(stored) && ascii(typed))
            QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE Nome = :T"), {{"T", typed}}).toInt(),
                     equal ? 1 : 0);
        // textEquals builds the condition from the column name and the parameter name; ":T" is
        // bound to the typed text.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE ") +
                                 db().dialect().textEquals(QStringLiteral("Nome"), QStringLiteral(":T")),
                             {{"T", typed}})
                     .toInt(),
                 equal ? 1 : 0);
    }

    void accentedLettersAmongTheirBaseLetters()
    {
        // The names mix case and accents at the start and in the middle, so the order must come
        // from base letters with case and accents ignored.
        const QStringList names{"Zebra", "abacate", "Ábaco", "ameixa", "Àgua", "Éter", "eixo", "Ovo", "Óleo", "ônibus"};
        for (const QString &name : names)
            db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", name}});
        QStringList order;
        QSqlQuery q = db().exec(QStringLiteral("SELECT Nome FROM Grupos ORDER BY ") +
                                db().dialect().textOrder(QStringLiteral("Nome")));
        while (q.next())
            order << q.value(0).toString();
        // "abacate" precedes "Ábaco" because their base letters first differ at the fifth letter,
        // c before o; likewise "Óleo", "ônibus" and "Ovo" follow l, n, v.
        QCOMPARE(order,
                 (QStringList{"abacate", "Ábaco", "Àgua", "ameixa", "eixo", "Éter", "Óleo", "ônibus", "Ovo", "Zebra"}));
    }

    // What the system's sqlite3 shell answers on the file, as another tool would read it.
    static QString shell(const QString &file, const QString &sql)
    {
        // The shell gets up to 60 seconds. Its standard output and error are joined, so an error
        // message becomes the answer that is compared.
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, sql});
        if (!p.waitForFinished(60000))
            return QStringLiteral("(sqlite3 did not finish)");
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

    void otherToolsReadTheFile()
    {
        if (test::onServer())
            QSKIP("about the database file itself");
        for (const char *name : {"Água", "ÁGUA", "Zinco", "água"})
            db().exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES (:N)"), {{"N", QString::fromUtf8(name)}});
        // The path of the fixture's open database file.
        const QString file = m_f.temp().file();
        // An "ok" from the shell means its own NOCASE agrees with the order in which the program
        // wrote the indexes.
        QCOMPARE(shell(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // The same answers as the program for lookups by accented names.
        for (const QString &sql : {QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE Nome = 'São Paulo'"),
                                   QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE Nome = 'são paulo'"),
                                   QStringLiteral("SELECT COUNT(*) FROM Grupos WHERE Nome = 'água'"),
                                   QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE Nome >= 'É' AND Nome < 'F'")})
            QCOMPARE(shell(file, sql), db().scalar(sql).toString());
    }

    // A file of an earlier build: its NOCASE indexes ordered by a replaced, Unicode-aware NOCASE,
    // and movement types that took any letter. Opening it converts it in place.
    void earlierBuildFileIsConverted()
    {
        if (test::onServer())
            QSKIP("about the database file itself");
        seed();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
        QVERIFY(QFile::copy(m_f.temp().file(), file));
        {
            // The file is opened directly with the sqlite3 C library, outside Database, to rebuild
            // it in the earlier form.
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
            // Registered as NOCASE on this one connection, the Unicode-aware comparison replaces
            // the built-in one. REINDEX below then orders the NOCASE indexes in a way the built-in
            // NOCASE disagrees with.
            auto unicode = [](void *, int la, const void *a, int lb, const void *b) {
                return TextCompare::compare(QString::fromUtf8(static_cast<const char *>(a), la),
                                            QString::fromUtf8(static_cast<const char *>(b), lb));
            };
            QCOMPARE(sqlite3_create_collation_v2(raw, "NOCASE", SQLITE_UTF8, nullptr, unicode, nullptr), SQLITE_OK);
            // With foreign keys off, Movimentacoes is rebuilt without the type CHECK and without
            // its Pessoa key; all indexes are rebuilt and user_version is set to 0.
            const char *steps = "PRAGMA foreign_keys = OFF; BEGIN;"
                                "CREATE TABLE M2 AS SELECT * FROM Movimentacoes; DROP TABLE Movimentacoes;"
                                "CREATE TABLE Movimentacoes (Movimentacao_ID INTEGER NOT NULL, Empresa_ID INTEGER NOT "
                                "NULL, Data TEXT, Hora TEXT, Tipo TEXT COLLATE NOCASE, Pessoa_ID INTEGER, Documento "
                                "TEXT COLLATE NOCASE, Usuario TEXT COLLATE NOCASE, PRIMARY KEY (Movimentacao_ID), "
                                "FOREIGN KEY (Empresa_ID) REFERENCES Empresa (Empresa_ID) ON UPDATE CASCADE ON "
                                "DELETE CASCADE);"
                                "INSERT INTO Movimentacoes SELECT * FROM M2; DROP TABLE M2;"
                                "CREATE INDEX IX_Movimentacoes_DataHora ON Movimentacoes (Data, Hora);"
                                "REINDEX; PRAGMA user_version = 0; COMMIT;";
            QCOMPARE(sqlite3_exec(raw, steps, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        // The shell's standard NOCASE now disagrees with the stored index order, so the integrity
        // check fails.
        QVERIFY(shell(file, QStringLiteral("PRAGMA integrity_check")) != QStringLiteral("ok"));

        Database converted;
        QString error;
        // Opening the file through Database performs the conversion in place.
        QVERIFY2(converted.open(file, &error), qPrintable(error));
        converted.close();
        QCOMPARE(shell(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(shell(file, QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE Nome = 'São Paulo'")),
                 QStringLiteral("1"));
        // user_version 1 records that the file has been converted.
        QCOMPARE(shell(file, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        // Rows kept, lines still cascade with their movement, and the type is now exact.
        QCOMPARE(shell(file, QStringLiteral("SELECT Tipo FROM Movimentacoes")), QStringLiteral("E"));
        // The shell reports the refused lower-case type as a CHECK failure.
        QVERIFY(shell(file, QStringLiteral("INSERT INTO Movimentacoes (Movimentacao_ID, Empresa_ID, Tipo) "
                                           "VALUES (7, 1, 'e')"))
                    .contains(QStringLiteral("CHECK")));
        // The shell session must turn foreign keys on itself before the delete can cascade to the
        // lines.
        QCOMPARE(shell(file, QStringLiteral("PRAGMA foreign_keys = ON; DELETE FROM Movimentacoes; "
                                            "SELECT COUNT(*) FROM ItensMovimentacoes")),
                 QStringLiteral("0"));
    }

    void secondWorkstationGetsAClearMessage()
    {
        if (test::onServer())
            QSKIP("about the database file itself");
        // The short timeout is in force only around other.open(), so the second connection gives
        // up after 200 ms while later opens get 5000 ms again.
        SqliteDialect::busyTimeoutMs = 200;
        Database other;
        QVERIFY(other.open(m_f.temp().file()));
        SqliteDialect::busyTimeoutMs = 5000;
        // The fixture's connection holds an exclusive lock, so the other connection's write must
        // fail.
        db().exec(QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            other.exec(QStringLiteral("INSERT INTO Grupos (Nome) VALUES ('x')"));
            QFAIL("the locked file was written");
        } catch (const DatabaseError &e) {
            // The busy failure is reported in the program's own message about another workstation.
            QVERIFY2(e.message().startsWith(QStringLiteral("O banco de dados está sendo usado por outra estação")),
                     qPrintable(e.message()));
        }
        // Rolling back releases the lock before cleanup() stops the fixture.
        db().exec(QStringLiteral("ROLLBACK"));
    }

    void iniFile()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("a.conf")));
        // found starts true to show that value() sets it to false when the key is absent.
        bool found = true;
        QCOMPARE(ini.value(QStringLiteral("Dados"), QStringLiteral("Banco"), &found), QString());
        QVERIFY(!found);
        QVERIFY(ini.setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("F:\\Dados")));
        QVERIFY(ini.setValue(QStringLiteral("Proxy"), QStringLiteral("Porta"), QStringLiteral("8080")));
        // Setting an existing key replaces its value in place, and the sections keep their order.
        QVERIFY(ini.setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), QStringLiteral("/srv/dados")));
        // Section and key names are looked up without regard to case.
        QCOMPARE(ini.value(QStringLiteral("dados"), QStringLiteral("banco")), QStringLiteral("/srv/dados"));
        QCOMPARE(ini.value(QStringLiteral("Proxy"), QStringLiteral("Porta")), QStringLiteral("8080"));
        QFile file(ini.path());
        // The file is readable neither by the group nor by others.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is UTF-8, with a blank line between sections and a newline after the last
        // value.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("[Dados]\nBanco=/srv/dados\n\n[Proxy]\nPorta=8080\n"));
    }
};

// Runs the tests under a core application without widgets.
QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
