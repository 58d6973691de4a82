// Files written for the user: temporary name beside the target, renamed over it only when whole,
// and the scratch folders a killed run leaves removed by the next one.

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "app/Database.h"
#include "app/DialogService.h"
#include "app/ReplacementFile.h"
#include "app/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace armavelo;

namespace {

// A file that cannot be opened reads as empty, so a missing file compares like an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so any leftover temporary file shows up whatever
    // its name.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

} // namespace

class TstReplacementFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // While a database is open, neither it, nor its journal or WAL files, nor the previous copy
    // beside it can be written over, however the name is spelt; after it closes they can.
    void openDatabaseFilesRefused_data()
    {
        // Each name reaches the open database or a file tied to it: a path through sub/.., a hard
        // link and a symbolic link, its -wal and -journal names, and the previous copy. The rows
        // assume the temporary database is Dados.mdb in its folder.
        QTest::addColumn<QString>("name");
        QTest::newRow("the database") << QStringLiteral("Dados.mdb");
        QTest::newRow("another spelling") << QStringLiteral("sub/../Dados.mdb");
        QTest::newRow("a hard link") << QStringLiteral("link.mdb");
        QTest::newRow("a symbolic link") << QStringLiteral("symlink.txt");
        QTest::newRow("its WAL file") << QStringLiteral("Dados.mdb-wal");
        QTest::newRow("its journal") << QStringLiteral("Dados.mdb-journal");
        QTest::newRow("the previous copy") << QStringLiteral("Dados.anterior.mdb");
    }
    void openDatabaseFilesRefused()
    {
        QFETCH(QString, name);
        test::TempDatabase temp;
        QVERIFY(temp.isValid());
        const QDir folder(temp.folder());
        // sub exists so that sub/../Dados.mdb resolves through a real folder.
        QVERIFY(folder.mkpath(QStringLiteral("sub")));
        QVERIFY(QFile::link(temp.file(), folder.filePath(QStringLiteral("symlink.txt"))));
        // POSIX link() makes link.mdb a second name for the same inode as the database.
        QVERIFY(::link(QFile::encodeName(temp.file()).constData(),
                       QFile::encodeName(folder.filePath(QStringLiteral("link.mdb"))).constData()) == 0);
        // Kept to show afterwards that no byte of the database changed.
        const QByteArray before = readAll(temp.file());
        const QString target = folder.filePath(name);
        {
            Database db;
            QVERIFY(db.open(temp.file()));
            ReplacementFile file(target);
            QVERIFY(!file.open());
            QVERIFY2(file.errorString().contains(QStringLiteral("banco de dados aberto")),
                     qPrintable(file.errorString()));
            // After a refused open, commit must refuse as well rather than rename anything.
            QVERIFY(!file.commit());
            // A file written elsewhere is not renamed onto it either.
            ReplacementFile other(folder.filePath(QStringLiteral("outro.txt")));
            QVERIFY(other.open());
            QVERIFY(other.device().write("x") == 1);
            // A commit given a path renames the finished file onto that path instead of its own
            // target; the open database forbids this as well.
            QVERIFY(!other.commit(target));
        }
        QCOMPARE(readAll(temp.file()), before);
        ReplacementFile after(folder.filePath(QStringLiteral("Dados.anterior.mdb")));
        // With the database closed, the previous-copy name can be written again.
        QVERIFY2(after.open(), qPrintable(after.errorString()));
    }

    // A save dialog answered with the open database's name says why and asks again.
    void saveDialogAsksAgain()
    {
        test::TempDatabase temp;
        QVERIFY(temp.isValid());
        Database db;
        QVERIFY(db.open(temp.file()));
        DialogService &dialogs = DialogService::instance();
        dialogs.reset();
        // Scripted mode answers dialogs from the queue. The first answer, the database under a /./
        // spelling, must be refused with an explanation, and the second answer is returned.
        dialogs.setScripted(true);
        const QString other = temp.folder() + QStringLiteral("/estoque.pdf");
        dialogs.queueText(temp.folder() + QStringLiteral("/./Dados.mdb"));
        dialogs.queueText(other);
        QCOMPARE(dialogs.saveFile(QStringLiteral("Salvar"), QString(), QString()), other);
        QVERIFY2(dialogs.shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("banco de dados aberto")),
                 qPrintable(dialogs.shownTexts().join(QLatin1Char('|'))));
        // The service is a single shared instance, so resetting leaves no queued answers or shown
        // texts for later tests.
        dialogs.reset();
    }

    void commitReplacesKeepingPermissions()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("relatorio.pdf"));
        QVERIFY(writeAll(target, "antigo"));
        // Owner read and write only, so the test can see this mode carried over to the
        // replacement.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QDateTime stamp(QDate(2021, 5, 4), QTime(3, 2, 1));
        {
            ReplacementFile file(target);
            QVERIFY(file.open());
            // The size is counted in UTF-8 bytes, since the text holds a non-ASCII letter.
            QCOMPARE(file.device().write("novo conteúdo"), qint64(QByteArray("novo conteúdo").size()));
            QCOMPARE(readAll(target), QByteArray("antigo")); // untouched until committed
            QVERIFY2(file.commit({}, stamp), qPrintable(file.errorString()));
        }
        QCOMPARE(readAll(target), QByteArray("novo conteúdo"));
        // Only the nine mode bits are compared, because QFileInfo also reports the current user's
        // own access flags.
        const QFileDevice::Permissions modeBits =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
            QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
            QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(target).permissions() & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFileInfo(target).lastModified(), stamp);
        // No temporary file may be left beside the target after commit.
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("relatorio.pdf")});
    }

    void uncommittedLeavesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("x.bkp"));
        QVERIFY(writeAll(target, "antigo"));
        {
            ReplacementFile file(target);
            QVERIFY(file.open());
            file.device().write(QByteArray(100000, 'x'));
            // finish without commit: the destructor must discard the temporary file and leave the
            // old content in place.
            QVERIFY(file.finish());
        }
        QCOMPARE(readAll(target), QByteArray("antigo"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("x.bkp")});
    }

    // A write past what the disk takes fails at once, says why in Portuguese, and commit() refuses.
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("planilha.xlsx"));
        QVERIFY(writeAll(target, "antigo"));
        ReplacementFile file(target);
        QVERIFY(file.open());
        bool committed = true;
        {
            // While limit is in scope, writes past 50000 bytes are expected to fail. Twenty writes
            // of 10000 bytes cross that limit on the sixth, and commit also runs inside the scope.
            test::FileSizeLimit limit(50000);
            QVERIFY(limit.isActive());
            for (int i = 0; i < 20; ++i)
                file.device().write(QByteArray(10000, 'x'));
            committed = file.commit();
        }
        QVERIFY(!committed);
        QVERIFY2(file.errorString().contains(QStringLiteral("o arquivo passou do tamanho que o disco aceita")),
                 qPrintable(file.errorString()));
        // The error names the file, so the user knows which save failed.
        QVERIFY(file.errorString().contains(QStringLiteral("planilha.xlsx")));
        QCOMPARE(readAll(target), QByteArray("antigo"));
    }

    void folderThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath(QStringLiteral("arquivo")), "x"));
        // The path runs through an existing regular file, so no folder can be created for the
        // temporary file.
        ReplacementFile file(dir.filePath(QStringLiteral("arquivo/sub/x.pdf"))); // the parent is a file
        QVERIFY(!file.open());
        QVERIFY(!file.commit());
        QVERIFY2(file.errorString().startsWith(QStringLiteral("Não foi possível gravar o arquivo")),
                 qPrintable(file.errorString()));
    }

    // Leftovers of runs that were killed go; folders of runs still going on (here and in another
    // process), and anything that is not such a folder, stay.
    void staleScratchFoldersRemoved()
    {
        QTemporaryDir dir;
        const QString stale = dir.filePath(ScratchFolder::prefix + QStringLiteral("Ab12Cd"));
        QVERIFY(QDir().mkpath(stale + QStringLiteral("/sub")));
        QVERIFY(writeAll(stale + QStringLiteral("/sub/copia.mdb"), QByteArray(5000, 'c')));
        const QString elsewhere = dir.filePath(QStringLiteral("fora"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(writeAll(elsewhere + QStringLiteral("/guardado"), "g"));
        // A prefixed symbolic link to an outside folder and a prefixed plain file must both
        // survive, and the link must not be followed into fora.
        QVERIFY(QFile::link(elsewhere, dir.filePath(ScratchFolder::prefix + QStringLiteral("link"))));
        QVERIFY(writeAll(dir.filePath(ScratchFolder::prefix + QStringLiteral("arquivo")), "a"));

        const QString held = dir.filePath(ScratchFolder::prefix + QStringLiteral("Outro1"));
        QVERIFY(QDir().mkpath(held));
        QProcess other; // another run, holding its folder's lock until its input closes
        // flock takes the lock on held, prints pronto, then blocks on read until its input closes.
        // Waiting for that output ensures the lock is held before the sweep runs.
        other.start(QStringLiteral("flock"), {held, QStringLiteral("-c"), QStringLiteral("echo pronto; read fim")});
        QVERIFY(other.waitForReadyRead(10000));

        // Constructing a ScratchFolder sweeps stale folders under the given path and then creates
        // a new prefixed folder of its own.
        ScratchFolder live(dir.path());
        QVERIFY2(live.isValid(), qPrintable(live.errorString()));
        QVERIFY(QFileInfo(live.path()).isDir());
        QVERIFY(live.path().startsWith(dir.filePath(ScratchFolder::prefix)));
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo(held).isDir());
        QCOMPARE(entries(elsewhere), QStringList{QStringLiteral("guardado")});

        ScratchFolder second(dir.path()); // sweeps again: the first one is in use
        QVERIFY(second.isValid());
        QVERIFY(QFileInfo(live.path()).isDir());
        // All three prefixed folders are in use (live and second here, held by flock), so nothing
        // is removed.
        QCOMPARE(ScratchFolder::removeStale(dir.path()), 0);

        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        // Only held goes now; the prefixed link and the prefixed file are neither removed nor
        // counted.
        QCOMPARE(ScratchFolder::removeStale(dir.path()), 1); // the other run is gone
        QVERIFY(!QFileInfo::exists(held));
    }

    void scratchFolderRemovedWithItsOwner()
    {
        QTemporaryDir dir;
        QString path;
        {
            ScratchFolder scratch(dir.path());
            QVERIFY(scratch.isValid());
            path = scratch.path();
            QVERIFY(writeAll(scratch.filePath(QStringLiteral("dados.mdb")), "copia"));
        }
        // The destructor removes the folder together with whatever was written into it.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(entries(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstReplacementFile)
#include "tst_replacementfile.moc"
