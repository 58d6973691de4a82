// Backing up and restoring the database file while a connection to it is open.

#include "ContainerBytes.h"
#include "SampleDatabase.h"
#include "TestSupport.h"

#include "exchange/DatabaseBackup.h"
#include "exchange/TBackupFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Backs up a database of `products` rows made in `dir`; returns the folder of the container.
QString backupOfProducts(const QTemporaryDir &dir, int products)
{
    {
        SampleDatabase db(dir.filePath(QStringLiteral("Dados.mdb")));
        if (!db.addProducts(products))
            return {};
    }
    DatabaseBackup backup;
    const QString copies = dir.filePath(QStringLiteral("copia"));
    return backup.backup(dir.path(), copies) ? copies : QString();
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    void init() { scriptDialogs(); }

    void backupAndRestore();
    void snapshotLeavesOutUncommittedWork();
    void restoreReachesOpenConnection();
    void restoreIntoEmptyFolder();
    void restoreOverDamagedFile();
    void failures_data();
    void failures();
};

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
    QVERIFY2(backup.backup(bank, destination), qPrintable(backup.errorString()));
    QCOMPARE(backup.containerPath(), destination + QStringLiteral("/Armavelo.bkp"));
    QCOMPARE(entriesOf(destination), QStringList{QStringLiteral("Armavelo.bkp")});

    TBackupFile reader;
    BackupContents contents;
    QVERIFY(reader.listar(backup.containerPath(), contents));
    QCOMPARE(contents.entries.size(), 1);
    QVERIFY(contents.entries.first().name.endsWith(QLatin1String("/dados.mdb")));
    QCOMPARE(contents.entries.first().size, QFileInfo(database).size());

    {
        SampleDatabase db(database);
        QVERIFY(db.exec("DELETE FROM Produtos WHERE ID > 100"));
    }
    QCOMPARE(SampleDatabase::productCountOf(database), 100);
    QVERIFY2(backup.restore(destination, bank), qPrintable(backup.errorString()));
    QCOMPARE(backup.databasePath(), database);
    QCOMPARE(SampleDatabase::productCountOf(database), 500);
    QCOMPARE(entriesOf(bank), QStringList{QStringLiteral("Dados.mdb")});
}

void TestDatabaseBackup::snapshotLeavesOutUncommittedWork()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    SampleDatabase program(database);
    QVERIFY(program.addProducts(50));
    QVERIFY(program.exec("BEGIN"));
    QVERIFY(program.addProducts(25)); // the program is in the middle of a change

    DatabaseBackup backup;
    QVERIFY2(backup.backup(dir.path(), dir.filePath(QStringLiteral("copia"))), qPrintable(backup.errorString()));
    QVERIFY(program.exec("COMMIT"));

    const QString other = dir.filePath(QStringLiteral("outro"));
    QVERIFY2(backup.restore(dir.filePath(QStringLiteral("copia")), other), qPrintable(backup.errorString()));
    QCOMPARE(SampleDatabase::productCountOf(other + QStringLiteral("/Dados.mdb")), 50);
    QCOMPARE(program.productCount(), 75);
}

void TestDatabaseBackup::restoreReachesOpenConnection()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("Dados.mdb"));
    SampleDatabase program(database);
    QVERIFY(program.addProducts(30));
    DatabaseBackup backup;
    QVERIFY2(backup.backup(dir.path(), dir.filePath(QStringLiteral("copia"))), qPrintable(backup.errorString()));
    QVERIFY(program.addProducts(70));
    QCOMPARE(program.productCount(), 100);

    QVERIFY2(backup.restore(dir.filePath(QStringLiteral("copia")), dir.path()), qPrintable(backup.errorString()));
    QCOMPARE(program.productCount(), 30); // the open connection reads the restored database
    QVERIFY(program.addProducts(1));
    QCOMPARE(SampleDatabase::productCountOf(database), 31);
}

void TestDatabaseBackup::restoreIntoEmptyFolder()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    DatabaseBackup backup;
    const QString empty = dir.filePath(QStringLiteral("novo/banco"));
    QVERIFY2(backup.restore(copies, empty), qPrintable(backup.errorString()));
    QCOMPARE(entriesOf(empty), QStringList{QStringLiteral("Dados.mdb")});
    QCOMPARE(SampleDatabase::productCountOf(empty + QStringLiteral("/Dados.mdb")), 10);
}

void TestDatabaseBackup::restoreOverDamagedFile()
{
    QTemporaryDir dir;
    const QString copies = backupOfProducts(dir, 10);
    QVERIFY(!copies.isEmpty());
    DatabaseBackup backup;
    const QString bank = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(bank));
    QVERIFY(writeFile(bank + QStringLiteral("/dados.MDB"), randomBytes(5000)));
    QVERIFY2(backup.restore(copies, bank), qPrintable(backup.errorString()));
    QCOMPARE(entriesOf(bank), QStringList{QStringLiteral("dados.MDB")});
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/dados.MDB")), 10);
}

void TestDatabaseBackup::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("container"); // put in the source folder when not empty
    QTest::addColumn<QString>("message");
    QTest::newRow("no database to back up") << "backup" << QByteArray() << "Banco de dados não encontrado";
    QTest::newRow("no container to restore") << "restore" << QByteArray() << "Arquivo não encontrado";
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
    QTest::newRow("database in the container is no database") << "restore"
                                                              << ContainerBytes()
                                                                     .header({}, 3, 1)
                                                                     .fileRecord("c:\\dados\\dados.mdb", 0x00210000)
                                                                     .dataMark()
                                                                     .storedChunk(randomBytes(3000))
                                                                     .chunkEnd()
                                                                     .endMark()
                                                                     .bytes()
                                                              << "danificado";
    QTest::newRow("damaged container") << "restore" << QByteArray("xx") << "Impossível ler o arquivo";
}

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
    const bool ok = operation == QLatin1String("backup") ? backup.backup(source, bank) : backup.restore(source, bank);
    QVERIFY(!ok);
    QVERIFY2(backup.errorString().contains(message), qPrintable(backup.errorString()));
    QCOMPARE(SampleDatabase::productCountOf(bank + QStringLiteral("/Dados.mdb")), 5);
    QCOMPARE(entriesOf(bank), QStringList{QStringLiteral("Dados.mdb")});
}

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
