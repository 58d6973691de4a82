// The release package (what may be unpacked) and the swap of the program's files (kept as
// ".ant", everything put back on failure).

#include "FolderSnapshot.h"
#include "TestZip.h"

#include "update/ProgramFolderSwap.h"
#include "update/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Same reader as in the update-check tests: "<missing>" stands for a file that cannot be opened.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The program folder before a swap. armavelo.conf appears in no staging folder, so it must survive
// every swap untouched.
const QMap<QString, QByteArray> kOldProgram{
    {QStringLiteral("armavelo"), "old program"},
    {QStringLiteral("armavelo-cli"), "old tool"},
    {QStringLiteral("ajuda/index.html"), "old help"},
    {QStringLiteral("armavelo.conf"), "[Dados]\nBanco=/x\n"},
};

} // namespace

class TestUpdatePackage : public QObject
{
    Q_OBJECT

private slots:
    // Per these rows, a safe name is relative, uses only forward slashes and has no empty part. No
    // part may be "." or "..", yet ".." inside a part, as in "a..b", is accepted, and so is a
    // trailing slash on a folder entry.
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("file") << "armavelo" << true;
        QTest::newRow("in a folder") << "ajuda/index.html" << true;
        QTest::newRow("folder entry") << "ajuda/" << true;
        QTest::newRow("hidden file") << ".config" << true;
        QTest::newRow("dots inside a name") << "a..b" << true;
        QTest::newRow("parent") << "../armavelo" << false;
        QTest::newRow("parent inside") << "ajuda/../../etc/passwd" << false;
        QTest::newRow("parent at the end") << "ajuda/.." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive letter") << "C:/x" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("current folder") << "./x" << false;
        QTest::newRow("empty part") << "a//b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(UpdatePackage::isSafeName(name), safe);
    }

    void refusedPackages_data()
    {
        QTest::addColumn<QList<TestZip::Entry>>("entries");
        const TestZip::Entry good{QStringLiteral("armavelo"), "new", 0100755};
        // Each row holds at least one bad entry. The symbolic link comes first, and the other bad
        // entries come after a good file.
        QTest::newRow("parent entry") << QList<TestZip::Entry>{good, {QStringLiteral("../fora"), "x", 0}};
        QTest::newRow("absolute entry") << QList<TestZip::Entry>{good, {QStringLiteral("/tmp/fora"), "x", 0}};
        QTest::newRow("symbolic link") << QList<TestZip::Entry>{{QStringLiteral("ajuda"), "/etc", 0120777}, good};
        // 0020644 is the mode of a character device.
        QTest::newRow("device") << QList<TestZip::Entry>{good, {QStringLiteral("dev"), "", 0020644}};
        QTest::newRow("file and folder of the same name")
            << QList<TestZip::Entry>{{QStringLiteral("ajuda"), "x", 0}, {QStringLiteral("ajuda/index.html"), "y", 0}};
        // A package holding only folder entries has nothing to install and is refused.
        QTest::newRow("only folders") << QList<TestZip::Entry>{{QStringLiteral("ajuda/"), "", 040755}};
    }
    void refusedPackages()
    {
        QFETCH(QList<TestZip::Entry>, entries);
        UpdatePackage package(TestZip::build(entries));
        QString error;
        // open() refuses and explains why, before anything is extracted.
        QVERIFY(!package.open(&error));
        QVERIFY(!error.isEmpty());
    }

    void notAZip()
    {
        // The 16 bytes begin with a ZIP local-header signature, but the rest is not a valid
        // archive.
        UpdatePackage package(QByteArray("PK\x03\x04 not really", 16));
        QString error;
        QVERIFY(!package.open(&error));
        QVERIFY2(error.contains(QStringLiteral("ZIP")), qPrintable(error));
    }

    void extractsWithModes()
    {
        UpdatePackage package(TestZip::build({{QStringLiteral("armavelo"), "#!/bin/sh\n", 0100755},
                                              {QStringLiteral("ajuda/"), "", 040755},
                                              {QStringLiteral("ajuda/index.html"), "<html>", 0100644},
                                              {QStringLiteral("sem-modo.txt"), "plain", 0}}));
        QString error;
        QVERIFY2(package.open(&error), qPrintable(error));
        // files() lists only file entries, in archive order. The "ajuda/" folder entry is left
        // out.
        QCOMPARE(package.files(), (QStringList{"armavelo", "ajuda/index.html", "sem-modo.txt"}));
        QTemporaryDir dir;
        QVERIFY2(package.extractTo(dir.path(), &error), qPrintable(error));
        QCOMPARE(contents(dir.filePath(QStringLiteral("ajuda/index.html"))), QByteArray("<html>"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("armavelo"))).isExecutable());
        QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("ajuda/index.html"))).isExecutable());
        // An entry with mode 0 still comes out readable by others.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sem-modo.txt"))).permissions() & QFileDevice::ReadOther);
    }

    void damagedEntryStopsExtraction()
    {
        // Bytes that do not compress, so a changed byte changes what comes out.
        QByteArray data(5000, Qt::Uninitialized);
        // A fixed seed keeps the damaged archive the same on every run.
        QRandomGenerator random(42);
        for (char &c : data)
            c = char(random.bounded(256));
        QByteArray zip = TestZip::build({{QStringLiteral("a.txt"), data, 0}});
        // The entry's stored bytes end where the central directory begins.
        const qsizetype at = zip.indexOf("PK\x01\x02") - 100;
        zip[at] = char(zip.at(at) ^ 0x55);
        UpdatePackage package(zip);
        QString error;
        QTemporaryDir dir;
        // The damage may be caught by open() or by extractTo(); the test accepts either, as long
        // as an error is given.
        QVERIFY(!package.open(&error) || !package.extractTo(dir.path(), &error));
        QVERIFY(!error.isEmpty());
    }

    void swapKeepsOldFilesAsAnt()
    {
        QTemporaryDir program;
        QTemporaryDir staging;
        FolderSnapshot::write(program.path(), kOldProgram);
        // An older armavelo.ant is already present. The swap must replace it with the current
        // armavelo.
        FolderSnapshot::write(program.path(), {{QStringLiteral("armavelo.ant"), "older program"}});
        FolderSnapshot::write(staging.path(), {{QStringLiteral("armavelo"), "new program"},
                                               {QStringLiteral("ajuda/index.html"), "new help"},
                                               {QStringLiteral("ajuda/img/logo.png"), "png"}});
        ProgramFolderSwap swap(program.path(), staging.path());
        QString error;
        // Only the listed names are swapped. Other files in the program folder are not touched.
        QVERIFY2(swap.run({"armavelo", "ajuda/index.html", "ajuda/img/logo.png"}, &error), qPrintable(error));
        const QDir dir(program.path());
        QCOMPARE(contents(dir.filePath("armavelo")), QByteArray("new program"));
        QCOMPARE(contents(dir.filePath("armavelo.ant")), QByteArray("old program"));
        QCOMPARE(contents(dir.filePath("ajuda/index.html")), QByteArray("new help"));
        QCOMPARE(contents(dir.filePath("ajuda/index.html.ant")), QByteArray("old help"));
        QCOMPARE(contents(dir.filePath("ajuda/img/logo.png")), QByteArray("png"));
        // logo.png replaced nothing, so it gets no ".ant".
        QVERIFY(!QFileInfo::exists(dir.filePath("ajuda/img/logo.png.ant")));
        // Files the package does not carry stay as they are.
        QCOMPARE(contents(dir.filePath("armavelo-cli")), QByteArray("old tool"));
        QCOMPARE(contents(dir.filePath("armavelo.conf")), kOldProgram.value("armavelo.conf"));
        // Nothing of the swap's own is left behind.
        const QStringList hidden = dir.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &name : hidden)
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }

    // A replaced file keeps its mode (an entry without Unix permissions cannot make the program
    // unable to start); a new file keeps the mode it was unpacked with.
    void swapKeepsTheReplacedMode()
    {
        QTemporaryDir program;
        QTemporaryDir staging;
        // The file being replaced is executable, as the checks below confirm, while the staged
        // file is not.
        FolderSnapshot::write(program.path(), {{QStringLiteral("armavelo"), "#!/bin/sh\necho velho\n"}});
        FolderSnapshot::write(staging.path(),
                              {{QStringLiteral("armavelo"), "new program"}, {QStringLiteral("novo.txt"), "new"}});
        const auto executable = QFileInfo(QDir(program.path()).filePath("armavelo")).permissions();
        QVERIFY(executable & QFileDevice::ExeOwner);
        QVERIFY(!(QFileInfo(QDir(staging.path()).filePath("armavelo")).permissions() & QFileDevice::ExeOwner));
        ProgramFolderSwap swap(program.path(), staging.path());
        QString error;
        QVERIFY2(swap.run({"armavelo", "novo.txt"}, &error), qPrintable(error));
        // The replaced file keeps the old file's permissions exactly, not the staged file's.
        QCOMPARE(QFileInfo(QDir(program.path()).filePath("armavelo")).permissions(), executable);
        QVERIFY(!(QFileInfo(QDir(program.path()).filePath("novo.txt")).permissions() & QFileDevice::ExeOwner));
    }

    // The check of the placed files refuses: everything goes back, with its reason.
    void failedCheckPutsEverythingBack()
    {
        QTemporaryDir program;
        QTemporaryDir staging;
        FolderSnapshot::write(program.path(), kOldProgram);
        FolderSnapshot::write(staging.path(), {{QStringLiteral("armavelo"), "new program"}});
        const auto before = FolderSnapshot::take(program.path());
        ProgramFolderSwap swap(program.path(), staging.path());
        QString error;
        // The third argument checks the placed files. Any text it returns counts as a refusal, and
        // the error starts with that text.
        QVERIFY(!swap.run({"armavelo"}, &error, [] { return QStringLiteral("O programa novo não inicia."); }));
        QVERIFY2(error.startsWith("O programa novo não inicia."), qPrintable(error));
        QCOMPARE(FolderSnapshot::take(program.path()), before);
    }

    void failedSwapPutsEverythingBack_data()
    {
        QTest::addColumn<int>("failAtRename");
        // Renames in order: old .ant aside, armavelo → .ant, new armavelo in, then the help.
        for (int n = 1; n <= 6; ++n)
            QTest::addRow("rename %d fails", n) << n;
    }
    void failedSwapPutsEverythingBack()
    {
        QFETCH(int, failAtRename);
        QTemporaryDir program;
        QTemporaryDir staging;
        FolderSnapshot::write(program.path(), kOldProgram);
        FolderSnapshot::write(program.path(), {{QStringLiteral("armavelo.ant"), "older program"}});
        FolderSnapshot::write(staging.path(), {{QStringLiteral("armavelo"), "new program"},
                                               {QStringLiteral("ajuda/index.html"), "new help"},
                                               {QStringLiteral("novo/leia.txt"), "new file"}});
        const auto before = FolderSnapshot::take(program.path());
        ProgramFolderSwap swap(program.path(), staging.path());
        int renames = 0;
        // The counter counts each rename call. When it reaches failAtRename, the && stops before
        // QFile::rename, so that rename fails without touching the disk.
        swap.setRename([&](const QString &from, const QString &to) {
            return ++renames != failAtRename && QFile::rename(from, to);
        });
        QString error;
        QVERIFY(!swap.run({"armavelo", "ajuda/index.html", "novo/leia.txt"}, &error));
        // Every failure says the previous files were kept, and the snapshot shows it.
        QVERIFY(error.contains(QStringLiteral("anteriores foram mantidos")));
        QCOMPARE(FolderSnapshot::take(program.path()), before);
    }

    void folderInTheWayIsRefusedBeforeAnyChange()
    {
        QTemporaryDir program;
        QTemporaryDir staging;
        FolderSnapshot::write(program.path(), kOldProgram);
        // Staging holds "ajuda" as a file, while the program folder has a folder of that name.
        FolderSnapshot::write(staging.path(), {{QStringLiteral("armavelo"), "new"}, {QStringLiteral("ajuda"), "file"}});
        const auto before = FolderSnapshot::take(program.path());
        ProgramFolderSwap swap(program.path(), staging.path());
        QString error;
        QVERIFY(!swap.run({"armavelo", "ajuda"}, &error));
        // The clash is found before anything moves.
        QCOMPARE(FolderSnapshot::take(program.path()), before);
    }

    void writableFolder()
    {
        QTemporaryDir dir;
        // An existing writable folder passes, and a missing one does not.
        QVERIFY(ProgramFolderSwap::canWrite(dir.path()));
        QVERIFY(!ProgramFolderSwap::canWrite(dir.filePath(QStringLiteral("missing"))));
        QDir().mkdir(dir.filePath(QStringLiteral("ro")));
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // root writes anywhere, so a read-only folder only shows for another user.
        if (geteuid() != 0)
            QVERIFY(!ProgramFolderSwap::canWrite(dir.filePath(QStringLiteral("ro"))));
        // Gives back write permission so QTemporaryDir can delete the folder.
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestUpdatePackage)
#include "tst_update_package.moc"
