// Backing up and restoring the database file while a connection to it is open.

#include "ContainerBytes.h"
#include "SampleDatabase.h"
#include "SqliteShell.h"
#include "TestSupport.h"

#include "app/DatabaseLocation.h"
#include "app/SqliteDialect.h"
#include "exchange/DatabaseBackup.h"
#include "exchange/DatabaseReplacement.h"
#include "exchange/TBackupFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Backs up a database of `products` rows made in `dir`; returns the folder of the container.
QString backupOfProducts(const QTemporaryDir &dir, int products)
{
    {
        // The inner scope ends db's lifetime before the backup starts, so the backup reads a
        // database nobody has open.
        SampleDatabase db(dir.filePath(QStringLiteral("Dados.mdb")));
        // On failure the function returns an empty string, which every caller checks with
        // isEmpty().
        if (!db.addProducts(products))
            return {};
    }
    DatabaseBackup backup;
    const QString copies = dir.filePath(QStringLiteral("copia"));
    // Returns the folder that receives the container, not the container itself; callers append
    // "/Armavelo.bkp" when they need the file.
    return backup.backup(DatabaseLocation::folder(dir.path()), copies) ? copies : QString();
}

// Every page of the products table rewritten (and grown), so a tiny cache spills them into the file.
const QString rewriteProducts = QStringLiteral("UPDATE Produtos SET Descricao = Descricao || hex(randomblob(300))");

QString integrityOf(const QString &database)
{
    return SqliteShell::query(database, QStringLiteral("PRAGMA integrity_check"));
}

// Makes `path` a file that is no database of the program: `kind` is "vazio" (zero bytes), "outro"
// (another program's SQLite database) or "danificado" (the program's, with pages overwritten).
bool makeUnusableDatabase(const QString &path, const QString &kind)
{
    // "vazio" stops here with a zero-byte file; no database is ever opened for it.
    if (kind == QLatin1String("vazio"))
        return writeFile(path, QByteArray());
    {
        // Three thousand products plus an index make the file large enough to pass the size check
        // of the damage step below.
        SampleDatabase db(path);
        if (!db.addProducts(3000) || !db.exec("CREATE INDEX ProdutosDescricao ON Produtos (Descricao)"))
            return false;
        // "outro" drops the version table and returns, leaving an intact SQLite file that lacks
        // the program's Versao table.
        if (kind == QLatin1String("outro"))
            return db.exec("DROP TABLE Versao");
    }
    // Any kind other than "vazio" and "outro" reaches this step. The file must be at least 20*4096
    // = 81920 bytes, and the write starts at 12*4096+8 = 49160. A shorter file returns false, so
    // the test fails instead of silently damaging nothing.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 20 * 4096 || !file.seek(12 * 4096 + 8))
        return false;
    // Overwrites bytes 49160 through 52159 with a fixed fill byte; success needs all 3000 bytes
    // written.
    return file.write(QByteArray(3000, '\xA5')) == 3000;
}

// Stands for what a run killed midway leaves in a folder: a temporary folder with a copy in it.
bool leaveInterruptedCopy(const QString &folder)
{
    // A hidden folder with the ".armavelo-temp-" prefix and a fixed suffix.
    // leftoversOfInterruptedRunsRemoved checks that a later run leaves no such folder behind.
    const QString leftover = folder + QStringLiteral("/.armavelo-temp-Ab12Cd");
    // The copy inside is 70000 random bytes named dados.mdb, like a half-written temporary copy.
    return QDir().mkpath(leftover) && writeFile(leftover + QStringLiteral("/dados.mdb"), randomBytes(70000));
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before every test function, so scriptDialogs() runs afresh for each one.
    void init() { scriptDialogs(); }

    void backupAndRestore();
    void snapshotLeavesOutUncommittedWork();
    void restoreReachesOpenConnection();
    void restoreIntoEmptyFolder();
    void restoreIntoSharedFolderSharesTheFile();
    void restoreOverDamagedFile();
    void failures_data();
    void failures();
    void crashedWriter_data();
    void crashedWriter();
    void anotherStationHoldsTheLock_data();
    void anotherStationHoldsTheLock();
    void refusesWhatIsNoProgramDatabase_data();
    void refusesWhatIsNoProgramDatabase();
    void leftoversOfInterruptedRunsRemoved();
    void previousDatabaseReplaced();
    void nextVolumeAskedOfTheCaller();
    void refusedRestoreChangesNothing_data();
    void refusedRestoreChangesNothing();
    void systemTempFolderNotUsed();
    void refusedRestoreKeepsTheEarlierCopy();
    void damagedLiveDatabaseRestored();
};

// Round trip. Back up 500 products, shrink the live database to 100, then restore it and check
// that the 500 return while the 100 are kept beside them.
void TestDatabaseBackup::backupAndRestore()
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Dados"));
    QVERIFY(QDir().mkpath(bank));
    const QString database = bank + QStringLiteral("/Dados.mdb");
    {
        SampleDatabase db(database);
        QVERIFY(db.addProducts(500));
    }
    const QString destination = dir.filePath(QStringLiteral("copias"));
    DatabaseBackup backup;
    QVERIFY2(backup.backup(DatabaseLocation::folder(bank), destination), qPrintable(backup.errorString()));
    // The container is always named Armavelo.bkp inside the destination folder, and nothing else
    // is left there.
    QCOMPARE(backup.containerPath(), destination + QStringLiteral("/Armavelo.bkp"));
    QCOMPARE(entriesOf(destination), QStringList{QStringLiteral("Armavelo.bkp")});

    TBackupFile reader;
    BackupContents contents;
    QVERIFY(reader.listar(backup.containerPath(), contents));
    QCOMPARE(contents.entries.size(), 1);
    // The entry is stored under a path ending in lower-case "/dados.mdb", and its size equals the
    // live file's, whatever case the live file's name has.
    QVERIFY(contents.entries.first().name.endsWith(QLatin1String("/dados.mdb")));
    QCOMPARE(contents.entries.first().size, QFileInfo(database).size());

    {
        SampleDatabase db(database);
        QVERIFY(db.exec("DELETE FROM Produtos WHERE ID > 100"));
    }
    QCOMPARE(SampleDatabase::productCountOf(database), 100);
    QVERIFY2(backup.restore(destination, DatabaseLocation::folder(bank)), qPrintable(backup.errorString()));
    QCOMPARE(backup.databasePath(), database);
    QCOMPARE(SampleDatabase::productCountOf(database), 500);
    // The database it replaced is kept beside it.
    QCOMPARE(entriesOf(bank), (QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb")}));
    QCOMPARE(backup.previousPath(), bank + QStringLiteral("/Dados.anterior.mdb"));
    QCOMPARE(SampleDatabase::productCountOf(backup.previousPath()), 100);
}

// The program's connection holds 25 uncommitted rows when the backup runs. The copy restored
// elsewhere has 50, so the backup captured only committed data; after COMMIT the program's own
// database has 75.
void TestDatabaseBackup::snapshotLeavesOutUncommittedWork()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    SampleDatabase program(database);
    QVERIFY(program.addProducts(50));
    QVERIFY(program.exec("BEGIN"));
    QVERIFY(program.addProducts(25)); // the program is in the middle of a change

    DatabaseBackup backup;
    QVERIFY2(backup.backup(DatabaseLocation::folder(dir.path()), dir.filePath(QStringLiteral("copia"))),
             qPrintable(backup.errorString()));
    QVERIFY(program.exec("COMMIT"));

    const QString other = dir.filePath(QStringLiteral("outro"));
    QVERIFY2(backup.restore(dir.filePath(QStringLiteral("copia")), DatabaseLocation::folder(other)),
             qPrintable(backup.errorString()));
    QCOMPARE(SampleDatabase::productCountOf(other + QStringLiteral("/Dados.mdb")), 50);
    QCOMPARE(program.productCount(), 75);
}

// The restore runs over the folder while the program keeps its connection open. That connection
// then counts 30, not 100, and a row it adds lands in the restored file (30 + 1 = 31).
void TestDatabaseBackup::restoreReachesOpenConnection()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    SampleDatabase program(database);
    QVERIFY(program.addProducts(30));
    DatabaseBackup backup;
    QVERIFY2(backup.backup(DatabaseLocation::folder(dir.path()), dir.filePath(QStringLiteral("copia"))),
             qPrintable(backup.errorString()));
    QVERIFY(program.addProducts(70));
    QCOMPARE(program.productCount(), 100);

    QVERIFY2(backup.restore(dir.filePath(QStringLiteral("copia")), DatabaseLocation::folder(dir.path())),
             qPrintable(backup.errorString()));
    QCOMPARE(program.productCount(), 30); // the open connection reads the restored database
    QVERIFY(program.addProducts(1));
    QCOMPARE(SampleDatabase::productCountOf(database), 31);
}

// "novo/banco" does not exist before the restore. It is created, holds only Dados.mdb, and
// previousPath() stays empty because nothing was replaced.
void TestDatabaseBackup::restoreIntoEmptyFolder()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    DatabaseBackup backup;
    const QString empty = dir.filePath(QStringLiteral("novo/banco"));
    QVERIFY2(backup.restore(copies, DatabaseLocation::folder(empty)), qPrintable(backup.errorString()));
    QCOMPARE(entriesOf(empty), QStringList{QStringLiteral("Dados.mdb")}); // nothing to keep
    QCOMPARE(backup.previousPath(), QString());
    QCOMPARE(SampleDatabase::productCountOf(empty + QStringLiteral("/Dados.mdb")), 10);
}

// A database restored where there was none follows the folder's group rule, as a created one.
void TestDatabaseBackup::restoreIntoSharedFolderSharesTheFile()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 3);
    QVERIFY(!copies.isEmpty());
    const QString shared = dir.filePath(QStringLiteral("compartilhada"));
    QVERIFY(QDir().mkpath(shared));
    // Mode 02770 gives owner and group full access, others none, and sets the set-group-id bit.
    // The restored file must then be group-writable and not writable by others.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 02770) == 0);
    DatabaseBackup backup;
    QVERIFY2(backup.restore(copies, DatabaseLocation::folder(shared)), qPrintable(backup.errorString()));
    const QFile::Permissions mode = QFile::permissions(shared + QStringLiteral("/Dados.mdb"));
    QVERIFY(mode & QFileDevice::WriteGroup);
    QVERIFY(!(mode & QFileDevice::WriteOther));
}

// The bank holds only 5000 random bytes under the name "dados.MDB", a different spelling of the
// program's file name.
void TestDatabaseBackup::restoreOverDamagedFile()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    DatabaseBackup backup;
    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(bank));
    const QByteArray damaged = randomBytes(5000);
    QVERIFY(writeFile(bank + QStringLiteral("/dados.MDB"), damaged));
    QVERIFY2(backup.restore(copies, DatabaseLocation::folder(bank)), qPrintable(backup.errorString()));
    // The program's name is Dados.mdb: the lone file of another spelling takes it. What stood
    // there is no database to snapshot: it is kept as its bytes.
    QCOMPARE(entriesOf(bank), (QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb")}));
    // The kept copy holds exactly the damaged bytes, since a file that is not a database cannot be
    // copied as one.
    QCOMPARE(readFile(bank + QStringLiteral("/Dados.anterior.mdb")), damaged);
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.mdb")), 10);
}

// Each row names the operation, the container bytes to place in the source folder (none when
// empty) and a fragment the error must contain.
void TestDatabaseBackup::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("container"); // put in the source folder when not empty
    QTest::addColumn<QString>("message");
    // Backup from the empty "origem" folder: there is no database to read.
    QTest::newRow("no database to back up") << "backup" << QByteArray() << "Banco de dados não encontrado";
    QTest::newRow("no container to restore") << "restore" << QByteArray() << "Arquivo não encontrado";
    // A container built by hand whose only entry is "c:\outro.txt" with the three bytes "abc", so
    // no dados.mdb is found.
    QTest::newRow("container without the database") << "restore"
                                                    << ContainerBytes()
                                                           .header({}, 3, 1)
                                                           .fileRecord("c:\\outro.txt", 0x00210000)
                                                           .dataMark()
                                                           .storedChunk("abc")
                                                           .chunkEnd()
                                                           .endMark()
                                                           .bytes()
                                                    << "não contém o banco de dados";
    // The entry has the right name, dados.mdb, but holds 3000 random bytes, which the restore must
    // reject as damaged.
    QTest::newRow("database in the container is no database") << "restore"
                                                              << ContainerBytes()
                                                                     .header({}, 3000, 1)
                                                                     .fileRecord("c:\\dados\\dados.mdb", 0x00210000)
                                                                     .dataMark()
                                                                     .storedChunk(randomBytes(3000))
                                                                     .chunkEnd()
                                                                     .endMark()
                                                                     .bytes()
                                                              << "danificado";
    // Two bytes cannot be read as a container at all.
    QTest::newRow("damaged container") << "restore" << QByteArray("xx") << "Impossível ler o arquivo";
}

// The bank always holds a 5-product database. Whatever fails, that database keeps its 5 rows and
// the bank gains no other file.
void TestDatabaseBackup::failures()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, container);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("origem"));
    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(source) && QDir().mkpath(bank));
    {
        SampleDatabase db(bank + QStringLiteral("/Dados.mdb"));
        QVERIFY(db.addProducts(5));
    }
    if (!container.isEmpty())
        QVERIFY(writeFile(source + QStringLiteral("/Armavelo.bkp"), container));
    DatabaseBackup backup;
    // For "backup" the empty source is the database folder and the bank is the destination, so a
    // failed backup must not leave Armavelo.bkp there. For "restore" the source holds the
    // container, or nothing.
    const bool ok = operation == QLatin1String("backup") ? backup.backup(DatabaseLocation::folder(source), bank)
                                                         : backup.restore(source, DatabaseLocation::folder(bank));
    QVERIFY(!ok);
    QVERIFY2(backup.errorString().contains(message), qPrintable(backup.errorString()));
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.mdb")), 5);
    QCOMPARE(entriesOf(bank), QStringList{QStringLiteral("Dados.mdb")});
}

void TestDatabaseBackup::crashedWriter_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::newRow("restore over it") << true;
    QTest::newRow("backup of it") << false;
}

// A writer killed mid-transaction leaves changed pages in Dados.mdb and the hot journal that undoes
// them. Both runs must see the database as the journal restores it, and leave no journal behind
// that could later be rolled into another file.
void TestDatabaseBackup::crashedWriter()
{
    // In the restore row the container is taken at 300 products, before the database grows to
    // 3000. The backup row backs up only after the crash is staged.
    QFETCH(bool, restoring);
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Dados"));
    QVERIFY(QDir().mkpath(bank));
    const QString database = bank + QStringLiteral("/Dados.mdb");
    const QString copies = dir.filePath(QStringLiteral("copias"));
    DatabaseBackup backup;
    {
        SampleDatabase db(database);
        QVERIFY(db.addProducts(300));
    }
    if (restoring)
        QVERIFY2(backup.backup(DatabaseLocation::folder(bank), copies), qPrintable(backup.errorString()));
    {
        SampleDatabase db(database);
        QVERIFY(db.addProducts(2700));
    }
    // The hot journal undoes the rewrite and the delete, so a reader that honors it sees 3000
    // intact products.
    QVERIFY(SqliteShell::leaveHotJournal(database,
                                         rewriteProducts + QStringLiteral("; DELETE FROM Produtos WHERE ID > 5")));

    if (restoring) {
        QVERIFY2(backup.restore(copies, DatabaseLocation::folder(bank)), qPrintable(backup.errorString()));
        // Only two entries remain, so no journal file is left beside the database.
        QCOMPARE(entriesOf(bank), (QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb")}));
        QCOMPARE(integrityOf(database), QStringLiteral("ok"));
        QCOMPARE(SampleDatabase::productCountOf(database), 300);
        // The kept copy is the database as the journal restores it, not the half-written pages.
        const QString previous = bank + QStringLiteral("/Dados.anterior.mdb");
        QCOMPARE(integrityOf(previous), QStringLiteral("ok"));
        // The kept previous copy has 3000 products and passes the integrity check, so it was taken
        // as the journal restores it.
        QCOMPARE(SampleDatabase::productCountOf(previous), 3000);
    } else {
        QVERIFY2(backup.backup(DatabaseLocation::folder(bank), copies), qPrintable(backup.errorString()));
        const QString other = dir.filePath(QStringLiteral("outro"));
        QVERIFY2(backup.restore(copies, DatabaseLocation::folder(other)), qPrintable(backup.errorString()));
        QCOMPARE(integrityOf(other + QStringLiteral("/Dados.mdb")), QStringLiteral("ok"));
        QCOMPARE(SampleDatabase::productCountOf(other + QStringLiteral("/Dados.mdb")), 3000);
        // The backup also leaves the live database at its rolled-back 3000 rows.
        QCOMPARE(SampleDatabase::productCountOf(database), 3000);
    }
}

void TestDatabaseBackup::anotherStationHoldsTheLock_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<QString>("message");
    // The restore stops at the copy of the live database it keeps, before anything is replaced.
    QTest::newRow("restore") << true << "O banco de dados está sendo usado por outra estação";
    QTest::newRow("backup") << false << "O banco de dados está sendo usado por outra estação";
}

// Another process in the middle of a transaction (BEGIN EXCLUSIVE): the run gives up with a
// Portuguese message, and what that process commits afterwards is kept.
void TestDatabaseBackup::anotherStationHoldsTheLock()
{
    // The station holds an exclusive transaction with an uncommitted row (ID 1000) throughout the
    // run.
    QFETCH(bool, restoring);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 50);
    QVERIFY(!copies.isEmpty());
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    const QByteArray container = readFile(copies + QStringLiteral("/Armavelo.bkp"));

    SqliteShell station(database);
    QVERIFY(station.start());
    QVERIFY2(station.run(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO Produtos (ID, Descricao) VALUES (1000, 'x')")),
             qPrintable(station.errors()));
    // busyTimeoutMs is a shared static setting, lowered to 300 ms so the run gives up quickly. It
    // is put back before any check, because a failing QVERIFY returns early and would otherwise
    // leave the short timeout for later tests.
    const int timeout = SqliteDialect::busyTimeoutMs;
    SqliteDialect::busyTimeoutMs = 300;
    DatabaseBackup backup;
    const bool ok = restoring ? backup.restore(copies, DatabaseLocation::folder(dir.path()))
                              : backup.backup(DatabaseLocation::folder(dir.path()), copies);
    SqliteDialect::busyTimeoutMs = timeout;
    QVERIFY(!ok);
    QVERIFY2(backup.errorString().startsWith(message), qPrintable(backup.errorString()));
    // No previous copy was set aside.
    QVERIFY(!QFileInfo::exists(dir.filePath(DatabaseReplacement::previousName)));

    QVERIFY2(station.run(QStringLiteral("COMMIT")), qPrintable(station.errors()));
    QVERIFY(station.finish());
    // After COMMIT the station's row is kept (50 + 1 = 51) and the database is intact.
    QCOMPARE(SampleDatabase::productCountOf(database), 51);
    QCOMPARE(integrityOf(database), QStringLiteral("ok"));
    // In the backup row the earlier container in "copia" must stay byte for byte as it was.
    QCOMPARE(readFile(copies + QStringLiteral("/Armavelo.bkp")), container);
}

void TestDatabaseBackup::refusesWhatIsNoProgramDatabase_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Six rows: each of the three kinds, once for backup and once for restore.
    for (const bool restoring : {false, true}) {
        const char *operation = restoring ? "restore" : "backup";
        QTest::addRow("%s of an empty file", operation) << restoring << "vazio"
                                                        << "não é um banco de dados do Armavelo";
        QTest::addRow("%s of another program's database", operation) << restoring << "outro"
                                                                     << "não é um banco de dados do Armavelo";
        QTest::addRow("%s of a damaged database", operation) << restoring << "danificado"
                                                             << "danificado";
    }
}

// Neither an earlier container nor the live database is replaced by something that is not an
// intact database of the program.
void TestDatabaseBackup::refusesWhatIsNoProgramDatabase()
{
    QFETCH(bool, restoring);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The live Dados.mdb in dir has 20 products, and "copia" holds its good container.
    const QString copies = backupOfProducts(dir, 20); // the last good container, of Dados.mdb
    QVERIFY(!copies.isEmpty());
    const QString container = copies + QStringLiteral("/Armavelo.bkp");
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    // The unusable file sits alone in "ruim" under the lower-case name dados.mdb.
    const QString bad = dir.filePath(QStringLiteral("ruim/dados.mdb"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("ruim"))));
    QVERIFY(makeUnusableDatabase(bad, kind));

    DatabaseBackup backup;
    if (restoring) {
        const QString badCopies = dir.filePath(QStringLiteral("ruins"));
        QVERIFY(QDir().mkpath(badCopies));
        // For restoring, the bad file is packed into a separate container in "ruins", and the live
        // database must stay unchanged byte for byte.
        QVERIFY(TBackupFile().backup({bad}, badCopies + QStringLiteral("/Armavelo.bkp")));
        const QByteArray live = readFile(database);
        QVERIFY(!backup.restore(badCopies, DatabaseLocation::folder(dir.path())));
        QCOMPARE(readFile(database), live);
        // The refusal text begins with invalidBackupText, and no previous copy appears.
        QVERIFY(backup.errorString().startsWith(DatabaseReplacement::invalidBackupText));
        QVERIFY(!QFileInfo::exists(dir.filePath(DatabaseReplacement::previousName)));
    } else {
        const QByteArray good = readFile(container);
        // For backing up, the target is the folder holding the good container. The good
        // container's bytes must survive and no other entry may appear.
        QVERIFY(!backup.backup(DatabaseLocation::folder(dir.filePath(QStringLiteral("ruim"))), copies));
        QCOMPARE(readFile(container), good);
        QCOMPARE(entriesOf(copies), QStringList{QStringLiteral("Armavelo.bkp")});
    }
    QVERIFY2(backup.errorString().contains(message), qPrintable(backup.errorString()));
    // In both branches the live 20-product database is untouched.
    QCOMPARE(SampleDatabase::productCountOf(database), 20);
}

// A run killed midway leaves its temporary copy where the next run looks for it.
void TestDatabaseBackup::leftoversOfInterruptedRunsRemoved()
{
    // Leftovers are planted in both the container folder and the database folder.
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    QVERIFY(leaveInterruptedCopy(copies));
    QVERIFY(leaveInterruptedCopy(dir.path()));
    DatabaseBackup backup;
    QVERIFY2(backup.backup(DatabaseLocation::folder(dir.path()), copies), qPrintable(backup.errorString()));
    // After the backup, the container folder holds only the container, so its leftover folder was
    // removed.
    QCOMPARE(entriesOf(copies), QStringList{QStringLiteral("Armavelo.bkp")});
    QVERIFY2(backup.restore(copies, DatabaseLocation::folder(dir.path())), qPrintable(backup.errorString()));
    // After the restore, the database folder lists no leftover folder either, only the kept copy,
    // the database and "copia".
    QCOMPARE(entriesOf(dir.path()),
             (QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb"), QStringLiteral("copia")}));
}

// The copy of the database never goes to the system's temporary folder, where nobody removes it
// after an interrupted run (and which may lack the room): while the container is being written,
// that folder stays empty.
void TestDatabaseBackup::systemTempFolderNotUsed()
{
    // The database is filled with 3000 products, and TMPDIR is pointed at a watched folder for the
    // length of one backup.
    QTemporaryDir dir;
    {
        SampleDatabase db(dir.filePath(QStringLiteral("Dados.mdb")));
        QVERIFY(db.addProducts(3000));
    }
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    QStringList seen;
    DatabaseBackup backup;
    // At each progress report the callback appends whatever "tmp" holds; seen must end empty.
    backup.setOnProgress([&](const QString &, int) { seen += entriesOf(tmp); });
    const bool ok = backup.backup(DatabaseLocation::folder(dir.path()), dir.filePath(QStringLiteral("copia")));
    // TMPDIR is restored before any check, so a failure does not leak the test folder into later
    // tests. qgetenv cannot tell an unset variable from an empty one, and both end unset.
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    QVERIFY2(ok, qPrintable(backup.errorString()));
    QCOMPARE(seen, QStringList());
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("copia"))), QStringList{QStringLiteral("Armavelo.bkp")});
}

// A second restore keeps the database it replaces, in place of the one kept by the first.
void TestDatabaseBackup::previousDatabaseReplaced()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    const QString previous = dir.filePath(DatabaseReplacement::previousName);
    DatabaseBackup backup;
    // Two rounds, with 40 and then 70 products. Each restore brings back the container's 10 rows,
    // and the kept copy holds that round's count. In the second round this shows the first round's
    // kept copy was overwritten.
    for (const int products : {40, 70}) {
        {
            SampleDatabase db(database);
            QVERIFY(db.exec("DELETE FROM Produtos"));
            QVERIFY(db.addProducts(products));
        }
        QVERIFY2(backup.restore(copies, DatabaseLocation::folder(dir.path())), qPrintable(backup.errorString()));
        QCOMPARE(SampleDatabase::productCountOf(database), 10);
        QCOMPARE(SampleDatabase::productCountOf(previous), products);
    }
}

// A container spread over volumes: the caller's handler is asked for each next one (and may stop
// the restore); without a handler the volumes are taken from beside the first.
void TestDatabaseBackup::nextVolumeAskedOfTheCaller()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("outro"));
    QVERIFY(QDir().mkpath(other));
    {
        SampleDatabase db(other + QStringLiteral("/Dados.mdb"));
        QVERIFY(db.addProducts(2000));
    }
    const QString copies = dir.filePath(QStringLiteral("copias"));
    QVERIFY(QDir().mkpath(copies));
    TBackupFile packer;
    packer.setMaxSize(1); // one chunk per volume
    QVERIFY(packer.backup({other + QStringLiteral("/Dados.mdb")}, copies + QStringLiteral("/Armavelo.bkp")));
    // Armavelo.003 existing shows there are at least three volumes.
    QVERIFY(QFileInfo::exists(copies + QStringLiteral("/Armavelo.003")));

    const QString bank = dir.filePath(QStringLiteral("banco"));
    QList<int> asked;
    DatabaseBackup backup;
    // The operator goes on for the second volume and gives up at the third.
    backup.setOnNeedDisk([&](int disk, const QString &volume) {
        asked << disk;
        return QFileInfo(volume).fileName() == QStringLiteral("Armavelo.002");
    });
    QVERIFY(!backup.restore(copies, DatabaseLocation::folder(bank)));
    QCOMPARE(asked, (QList<int>{2, 3}));
    QVERIFY(!QFileInfo::exists(bank + QStringLiteral("/Dados.mdb")));

    // A DatabaseBackup with no handler reads every volume from the container's folder and restores
    // all 2000 products.
    DatabaseBackup quiet;
    QVERIFY2(quiet.restore(copies, DatabaseLocation::folder(bank)), qPrintable(quiet.errorString()));
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.mdb")), 2000);
}

// Each row gives SQL applied to the source database before it is packed, and a fragment the
// refusal must contain.
void TestDatabaseBackup::refusedRestoreChangesNothing_data()
{
    QTest::addColumn<QByteArray>("setup"); // SQL run on the database before it is backed up
    QTest::addColumn<QString>("detail");
    // A version newer than the program's layout is refused as "mais nova".
    QTest::newRow("newer layout") << QByteArray("UPDATE Versao SET Versao = '9.0.0.0'") << "mais nova";
    // A missing version row and a missing version table are both refused as not being one of the
    // program's databases.
    QTest::newRow("no version row") << QByteArray("DELETE FROM Versao") << "não é um banco de dados do Armavelo";
    QTest::newRow("no version table") << QByteArray("DROP TABLE Versao") << "não é um banco de dados do Armavelo";
    // Tables the program needs are checked by name; the refusal names the missing one.
    QTest::newRow("only a version table")
        << QByteArray("DROP TABLE Produtos; DROP TABLE Pessoas; DROP TABLE Empresa") << "Falta a tabela";
    QTest::newRow("no movement lines table") << QByteArray("DROP TABLE ItensMovimentacoes") << "Falta a tabela";
    // A movement line that refers to Movimentacao_ID 99, which has no header row.
    QTest::newRow("line without a header")
        << QByteArray("INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade) VALUES (99, 1, 1)")
        << "sem a movimentação";
    // A movement with one line for product 77, which the check must report as a product that does
    // not exist.
    QTest::newRow("line of a missing product")
        << QByteArray("INSERT INTO Movimentacoes (Movimentacao_ID, Data, Hora, Tipo) "
                      "VALUES (1, '2026-01-02', '10:00:00', 'E'); "
                      "INSERT INTO ItensMovimentacoes (Movimentacao_ID, Produto_ID, Quantidade) VALUES (1, 77, 1)")
        << "produtos que não existem";
}

// A container whose database this program must not use: the live database and the one kept by an
// earlier restore stay as they are.
void TestDatabaseBackup::refusedRestoreChangesNothing()
{
    QFETCH(QByteArray, setup);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("outro"));
    QVERIFY(QDir().mkpath(other));
    {
        SampleDatabase db(other + QStringLiteral("/Dados.mdb"));
        QVERIFY(db.addProducts(3));
        QVERIFY(db.exec(setup.constData()));
    }
    const QString badCopies = dir.filePath(QStringLiteral("ruins"));
    QVERIFY(QDir().mkpath(badCopies));
    QVERIFY(TBackupFile().backup({other + QStringLiteral("/Dados.mdb")}, badCopies + QStringLiteral("/Armavelo.bkp")));

    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(bank));
    {
        SampleDatabase db(bank + QStringLiteral("/Dados.mdb"));
        QVERIFY(db.addProducts(8));
    }
    // A marker file stands for a copy kept by an earlier restore; a refused restore must leave it
    // unchanged.
    QVERIFY(writeFile(bank + QStringLiteral("/Dados.anterior.mdb"), "anterior"));
    const QByteArray live = readFile(bank + QStringLiteral("/Dados.mdb"));
    DatabaseBackup backup;
    // The refused restore must not set the live database aside or replace the marker. The folder
    // keeps exactly its two files, with their bytes unchanged.
    QVERIFY(!backup.restore(badCopies, DatabaseLocation::folder(bank)));
    QVERIFY2(backup.errorString().startsWith(DatabaseReplacement::invalidBackupText), qPrintable(backup.errorString()));
    QVERIFY2(backup.errorString().contains(detail), qPrintable(backup.errorString()));
    QCOMPARE(readFile(bank + QStringLiteral("/Dados.mdb")), live);
    QCOMPARE(readFile(bank + QStringLiteral("/Dados.anterior.mdb")), QByteArray("anterior"));
    QCOMPARE(entriesOf(bank), (QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb")}));
}

// A restore refused at its last step (another station writing) keeps the copy an earlier restore
// left, and leaves nothing set aside.
void TestDatabaseBackup::refusedRestoreKeepsTheEarlierCopy()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 30);
    QVERIFY(!copies.isEmpty());
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    const QString previous = dir.filePath(DatabaseReplacement::previousName);
    // The marker again stands for a copy kept by an earlier restore.
    QVERIFY(writeFile(previous, "anterior"));

    SqliteShell station(database);
    QVERIFY(station.start());
    // Writing, but not yet committing: readers (the copy of the live database) still read.
    QVERIFY2(station.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Produtos (ID, Descricao) VALUES (1000, 'x')")),
             qPrintable(station.errors()));
    const int timeout = SqliteDialect::busyTimeoutMs;
    SqliteDialect::busyTimeoutMs = 300;
    DatabaseBackup backup;
    // The timeout is lowered and put back around the single call, as in
    // anotherStationHoldsTheLock.
    const bool ok = backup.restore(copies, DatabaseLocation::folder(dir.path()));
    SqliteDialect::busyTimeoutMs = timeout;
    QVERIFY(!ok);
    QVERIFY2(station.run(QStringLiteral("COMMIT")), qPrintable(station.errors()));
    QVERIFY(station.finish());
    // The marker is unchanged and no extra file or folder was left set aside.
    QCOMPARE(readFile(previous), QByteArray("anterior"));
    QCOMPARE(entriesOf(dir.path()),
             (QStringList{QStringLiteral("Dados.anterior.mdb"), QStringLiteral("Dados.mdb"), QStringLiteral("copia")}));
    // The station's commit landed in the live database: 30 + 1 = 31.
    QCOMPARE(SampleDatabase::productCountOf(database), 31);
}

// A live database cut short is no reason to refuse the restore that mends it: its bytes are kept as
// the previous copy, exactly, and the backup takes its place.
void TestDatabaseBackup::damagedLiveDatabaseRestored()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    {
        SampleDatabase db(database);
        QVERIFY(db.addProducts(4000));
    }
    QFile file(database);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The file is cut to four fifths of its length; for example, 1,000,000 bytes become 800,000.
    QVERIFY(file.resize(file.size() * 4 / 5));
    file.close();
    const QByteArray damaged = readFile(database);
    DatabaseBackup backup;
    QVERIFY2(backup.restore(copies, DatabaseLocation::folder(dir.path())), qPrintable(backup.errorString()));
    // The truncated bytes are kept as the previous copy exactly. The restored database holds the
    // container's 10 products and passes the integrity check.
    QCOMPARE(readFile(dir.filePath(DatabaseReplacement::previousName)), damaged);
    QCOMPARE(SampleDatabase::productCountOf(database), 10);
    QCOMPARE(integrityOf(database), QStringLiteral("ok"));
}

// QTEST_GUILESS_MAIN supplies main() without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared inside this .cpp.
QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
