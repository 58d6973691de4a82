// The database file itself: its one name, what makes a file a database of the program, and the
// engine's failures in the user's words.

#include "ContainerBytes.h"
#include "SampleDatabase.h"
#include "SqliteShell.h"
#include "TestSupport.h"

#include "app/DatabaseCreator.h"
#include "app/SqliteDialect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace armavelo;
using namespace armavelo::test;

class TstDatabaseFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an engine result code and message with the first line the user should read.
    // Values with (n << 8) OR-ed in are extended codes whose low byte is the primary code, and the
    // two read-only rows expect an extended code to get the same wording as its primary one.
    void engineErrorsInPortuguese_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text"); // the first line
        QTest::newRow("busy") << SQLITE_BUSY << "database is locked"
                              << "O banco de dados está sendo usado por outra estação. Aguarde e tente novamente.";
        QTest::newRow("locked") << SQLITE_LOCKED << "database table is locked"
                                << "O banco de dados está sendo usado por outra estação. Aguarde e tente novamente.";
        QTest::newRow("read only") << SQLITE_READONLY << "attempt to write a readonly database"
                                   << "O banco de dados não pode ser alterado: o arquivo ou a sua pasta está protegido "
                                      "contra gravação.";
        QTest::newRow("read only, extended") << (SQLITE_READONLY | (1 << 8)) << "attempt to write a readonly database"
                                             << "O banco de dados não pode ser alterado: o arquivo ou a sua pasta está "
                                                "protegido contra gravação.";
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << "unable to open database file"
                                     << "Não foi possível abrir o banco de dados: verifique se o arquivo existe e se "
                                        "há permissão para lê-lo e gravá-lo.";
        QTest::newRow("not a database") << SQLITE_NOTADB << "file is not a database"
                                        << "O arquivo não é um banco de dados do Armavelo ou está danificado.";
        QTest::newRow("damaged") << SQLITE_CORRUPT << "database disk image is malformed"
                                 << "O banco de dados está danificado.";
        QTest::newRow("disk full") << SQLITE_FULL << "database or disk is full"
                                   << "Não há espaço livre no disco para gravar o banco de dados.";
        QTest::newRow("disk error") << SQLITE_IOERR << "disk I/O error"
                                    << "Erro de leitura ou gravação no disco do banco de dados.";
        // A code with no wording of its own falls back to the engine's text, so the expected line
        // equals the engine column.
        QTest::newRow("other: the engine's text") << SQLITE_MISMATCH << "datatype mismatch"
                                                  << "datatype mismatch";
        // Constraints name the field and the rule, not the engine's words.
        QTest::newRow("text too long") << (SQLITE_CONSTRAINT | (1 << 8))
                                       << "CHECK constraint failed: length(\"Documento\") <= 20"
                                       << "O campo Documento aceita no máximo 20 caracteres.";
        // The field name and both bounds come out of the CHECK text itself, with the quotes around
        // Setor_ID dropped.
        QTest::newRow("out of range") << SQLITE_CONSTRAINT
                                      << "CHECK constraint failed: \"Setor_ID\" BETWEEN -32768 AND 32767"
                                      << "O campo Setor_ID deve estar entre -32768 e 32767.";
        QTest::newRow("code not allowed") << SQLITE_CONSTRAINT << "CHECK constraint failed: \"Tipo\" IN ('E','D')"
                                          << "Valor não permitido para o campo Tipo.";
        QTest::newRow("line without its header") << (SQLITE_CONSTRAINT | (3 << 8)) << "FOREIGN KEY constraint failed"
                                                 << "O registro está ligado a outro que não existe ou que ainda o usa.";
        // UNIQUE and NOT NULL texts give Table.Field, and only the part after the dot reaches the
        // user, so Grupos.Nome becomes the field Nome.
        QTest::newRow("repeated") << SQLITE_CONSTRAINT << "UNIQUE constraint failed: Grupos.Nome"
                                  << "Já existe um registro com este valor no campo Nome.";
        QTest::newRow("required") << SQLITE_CONSTRAINT << "NOT NULL constraint failed: Produtos.Descricao"
                                  << "O campo Descricao é de preenchimento obrigatório.";
    }
    // The engine's text stays, on a line of its own, only as a detail.
    void engineErrorsInPortuguese()
    {
        QFETCH(int, code);
        QFETCH(QString, engine);
        QFETCH(QString, text);
        // The user text and the engine detail come back joined by a carriage return, so splitting
        // on '\r' separates them; the MISMATCH row yields the single line "datatype mismatch".
        const QStringList lines = SqliteDialect::describeError(code, engine).split(QLatin1Char('\r'));
        QCOMPARE(lines.first(), text);
        // When the wording differs from the engine's, the second line must be the engine text in
        // parentheses, for example "(database is locked)" for SQLITE_BUSY.
        if (text != engine)
            QCOMPARE(lines.value(1), QStringLiteral("(%1)").arg(engine));
        // Exactly one line when the engine text is passed through, so the detail is never
        // repeated.
        QCOMPARE(lines.size(), text != engine ? 2 : 1);
    }

    // Columns are the files placed in the folder, whether adoption succeeds, a fragment of the
    // expected notice, and the folder's listing afterwards. The rows need a case-sensitive file
    // system, since names that differ only in case sit side by side.
    void programNameTaken_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("notice"); // part of it; empty: none
        QTest::addColumn<QStringList>("after");
        QTest::newRow("Dados.mdb") << QStringList{"Dados.mdb"} << true << QString() << QStringList{"Dados.mdb"};
        QTest::newRow("lone lower case") << QStringList{"dados.mdb"} << true
                                         << "O arquivo dados.mdb foi renomeado para Dados.mdb"
                                         << QStringList{"Dados.mdb"};
        QTest::newRow("lone upper case") << QStringList{"DADOS.MDB"} << true << "DADOS.MDB foi renomeado"
                                         << QStringList{"Dados.mdb"};
        // When the exact name already exists, nothing is renamed and no notice is given, even with
        // another spelling present.
        QTest::newRow("Dados.mdb wins, the other stays")
            << QStringList{"Dados.mdb", "dados.mdb"} << true << QString() << QStringList{"Dados.mdb", "dados.mdb"};
        // Two other spellings leave no single candidate, so adoption fails with an error and
        // touches neither file.
        QTest::newRow("two others: nothing renamed")
            << QStringList{"DADOS.MDB", "dados.mdb"} << false << QString() << QStringList{"DADOS.MDB", "dados.mdb"};
        // A folder with no spelling of the name is not a failure: adoption succeeds and says
        // nothing.
        QTest::newRow("none") << QStringList{"outro.mdb"} << true << QString() << QStringList{"outro.mdb"};
    }
    void programNameTaken()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, ok);
        QFETCH(QString, notice);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        for (const QString &file : files)
            QVERIFY(writeFile(dir.filePath(file), file.toUtf8()));
        // Checked before adoption runs: existsIn must be true wherever adoption will leave a
        // Dados.mdb, even while a lone other spelling is still unrenamed, and false with no
        // spelling or with two competing ones.
        QCOMPARE(DatabaseCreator::existsIn(dir.path()), ok && after.contains(QStringLiteral("Dados.mdb")));
        QString said;
        QString error;
        QCOMPARE(DatabaseCreator::adoptLegacyName(dir.path(), &said, &error), ok);
        // An error text is set exactly when adoption fails.
        QCOMPARE(error.isEmpty(), ok);
        if (notice.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable(said));
        else
            QVERIFY2(said.contains(notice), qPrintable(said));
        QCOMPARE(entriesOf(dir.path()), after);
        // After a lone rename the content must be the original file's, so the file was renamed
        // rather than a new one made.
        if (files.size() == 1 && after == QStringList{QStringLiteral("Dados.mdb")})
            QCOMPARE(readFile(dir.filePath(QStringLiteral("Dados.mdb"))), files.first().toUtf8());
        QString again;
        // A second call finds the name settled and returns the same result with no notice, so the
        // user is told only once.
        QCOMPARE(DatabaseCreator::adoptLegacyName(dir.path(), &again, &error), ok);
        QVERIFY(again.isEmpty()); // once
    }

    // The journal of a crashed writer belongs to the old name: it is rolled back before the rename,
    // not left to be rolled into whatever file carries that name later.
    void journalOfTheOldNameRolledBackFirst()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("dados.mdb"));
        {
            // The sample goes out of scope at the end of this block, before the shell touches the
            // file.
            SampleDatabase db(old);
            QVERIFY(db.addProducts(3000));
        }
        // The shell is expected to leave this statement's journal behind, as a crashed writer
        // would. The statement blanks and then deletes every product, so finding all 3000
        // afterwards proves a rollback.
        QVERIFY(SqliteShell::leaveHotJournal(
            old, QStringLiteral("UPDATE Produtos SET Descricao = hex(randomblob(300)); DELETE FROM Produtos")));
        QString notice;
        QString error;
        QVERIFY2(DatabaseCreator::adoptLegacyName(dir.path(), &notice, &error), qPrintable(error));
        QVERIFY(!notice.isEmpty());
        // Neither the old name nor a journal is expected to remain in the folder.
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("Dados.mdb")});
        const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
        QCOMPARE(SqliteShell::query(database, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // All 3000 products mean the journal was rolled back into the old file before the rename,
        // not discarded or applied to the new name.
        QCOMPARE(SampleDatabase::productCountOf(database), 3000);
    }

    // Each kind names how the test builds x.mdb, and message is a fragment the error must contain.
    void programDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: a database of the program
        QTest::newRow("the program's") << "programa" << QString();
        QTest::newRow("zero bytes") << "vazio"
                                    << "não é um banco de dados do Armavelo";
        QTest::newRow("another program's") << "outro"
                                           << "não é um banco de dados do Armavelo";
        // The Versao table is present but empty, and the file is refused just like one without the
        // table.
        QTest::newRow("no version row") << "sem versao"
                                        << "não é um banco de dados do Armavelo";
        QTest::newRow("not a database at all") << "lixo"
                                               << "não é um banco de dados do Armavelo ou está danificado";
        QTest::newRow("damaged pages") << "danificado"
                                       << "está danificado";
    }
    void programDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.mdb"));
        if (kind == QLatin1String("vazio")) {
            QVERIFY(writeFile(file, QByteArray()));
        } else if (kind == QLatin1String("lixo")) {
            // Random bytes must get the same wording as the not-a-database engine error in the
            // first test.
            QVERIFY(writeFile(file, randomBytes(8192)));
        } else {
            // The sample goes out of scope at the end of this branch, before the file is damaged
            // or verified.
            SampleDatabase db(file);
            QVERIFY(db.addProducts(3000) && db.exec("CREATE INDEX ProdutosDescricao ON Produtos (Descricao)"));
            if (kind == QLatin1String("outro"))
                QVERIFY(db.exec("DROP TABLE Versao"));
            if (kind == QLatin1String("sem versao"))
                QVERIFY(db.exec("DELETE FROM Versao"));
        }
        if (kind == QLatin1String("danificado")) {
            QFile bytes(file);
            // A run of 3000 copies of one fixed byte is written 49160 bytes into the file, so the
            // start of the file is left intact and only damage is expected to be reported.
            QVERIFY(bytes.open(QIODevice::ReadWrite) && bytes.seek(12 * 4096 + 8));
            QCOMPARE(bytes.write(QByteArray(3000, '\xA5')), qint64(3000));
        }
        QString error;
        // verify succeeds only for the program's own database. An empty expected message is
        // contained in any string, so for that row only the result is checked.
        QCOMPARE(DatabaseCreator::verify(file, QStringLiteral("X"), &error), message.isEmpty());
        QVERIFY2(error.contains(message), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TstDatabaseFile)
#include "tst_databasefile.moc"
