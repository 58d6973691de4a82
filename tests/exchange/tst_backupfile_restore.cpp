// Restoring containers: round trips, the five restore policies, damaged containers, and the
// safety rules (temporary file, names leaving the target folder, names differing in case).

#include "ContainerBytes.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "app/DialogService.h"
#include "exchange/DosDateTime.h"
#include "exchange/TBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Exercises TBackupFile's restore and list paths against two kinds of container: real backups
// written by TBackupFile itself, and byte streams assembled with ContainerBytes that each plant
// one defect. Most tests restore into a fresh QTemporaryDir, often over an existing file holding
// oldContent. They then check the return value, the single error code captured by ErrorLog, and
// the exact directory listing, so a leftover temporary or half-written file shows up as a changed
// or extra entry. Data-driven tests pair a _data function that adds rows with a body that reads
// them through QFETCH.
const QDateTime storedDate(QDate(2023, 8, 10), QTime(14, 30, 20));
// The packed date written into hand-built file records. Restored dates and event arguments are
// compared against this value, so any precision the packing drops cannot make a check fail.
const quint32 storedDos = DosDateTime::pack(storedDate);
// Content placed in target files beforehand; finding it unchanged after a run is how tests prove
// that a refused, skipped or failed restore left the old file alone.
const QByteArray oldContent("conteudo anterior");

// A container holding one file `name` with `data` in one raw chunk (or none when empty).
QByteArray oneFileContainer(const QByteArray &name, const QByteArray &data)
{
    // The declared size equals data.size() and the file count is 1, so the header agrees with what
    // follows. Empty data gets no chunk but still gets the chunk end and the end mark.
    ContainerBytes c;
    c.header({}, qint32(data.size()), 1).fileRecord(name, storedDos).dataMark();
    if (!data.isEmpty())
        c.storedChunk(data);
    return c.chunkEnd().endMark().bytes();
}

// The errors runs ended with, one per failed run.
struct ErrorLog
{
    // Parallel lists: index i of codes and of texts belong to the same failed run.
    QList<int> codes;
    QStringList texts;
    void record(const TBackupFile &file)
    {
        // Successful runs add nothing, so an empty codes list means no run ended in error.
        // Comparing the whole list proves exactly one error per failed run.
        if (file.lastError() == TBackupFile::NoError)
            return;
        codes << file.lastError();
        texts << file.lastErrorText();
    }
};

} // namespace

// Qt Test suite: each X_data/X pair is one data-driven test, and Qt Test calls init before every
// test function.
class TestBackupFileRestore : public QObject
{
    Q_OBJECT

private slots:
    void init() { scriptDialogs(); }

    void roundTrip_data();
    void roundTrip();
    void restorePolicy_data();
    void restorePolicy();
    void noOverwriteOverExistingWritesNothing();
    void damagedDataMark_data();
    void damagedDataMark();
    void unreadableHeader_data();
    void unreadableHeader();
    void damagedChunk_data();
    void damagedChunk();
    void stoppedRestoreKeepsOldFile_data();
    void stoppedRestoreKeepsOldFile();
    void restorePath_data();
    void restorePath();
    void storedLowerCaseReplacesDifferentCase_data();
    void storedLowerCaseReplacesDifferentCase();
    void restoreEvents();
    void missingSourceReportsNothing();
    void restoreFromStream();
    void progressReports();
    void linksAndFilesInTheWay_data();
    void linksAndFilesInTheWay();
    void namesWithControlCharacters_data();
    void namesWithControlCharacters();
    void chunkSequenceMustContinue_data();
    void chunkSequenceMustContinue();
    void sizeDeclaredByTheHeader_data();
    void sizeDeclaredByTheHeader();
    void fullDiskWhileRestoring();
};

void TestBackupFileRestore::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TCompressionLevel>("level");
    // Covers empty, one byte, values just below, at and above 16384 and 32768, and a large 100000.
    // Random data is paired with the maximum level, compressible text with the default.
    const qsizetype sizes[] = {0, 1, 16383, 16384, 16385, 32767, 32768, 32769, 100000};
    for (const qsizetype size : sizes) {
        QTest::addRow("random %lld max", qlonglong(size)) << randomBytes(size, quint32(size)) << clMax;
        QTest::addRow("text %lld default", qlonglong(size)) << textBytes(size) << clDefault;
    }
    // Two extra rows cover the remaining compression levels on the same 50000-byte text.
    QTest::newRow("text 50000 none") << textBytes(50000) << clNone;
    QTest::newRow("text 50000 fastest") << textBytes(50000) << clFastest;
}

// Backs up one file at the row's level, then restores it into a new folder and checks content,
// date, counters and listing.
void TestBackupFileRestore::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(TCompressionLevel, level);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Produtos.dat"));
    QVERIFY(writeFile(path, content, storedDate));
    const QString target = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    backup.setCompressionLevel(level);
    QVERIFY(backup.backup({path}, target));

    const QString out = dir.filePath(QStringLiteral("saida"));
    TBackupFile restore;
    // A second TBackupFile instance restores, so no state left in the backup object can make the
    // round trip pass.
    QVERIFY(restore.restaurar(target, out));
    // The source was Produtos.dat; the restore is expected under the lower-case name produtos.dat.
    const QString restored = out + QStringLiteral("/produtos.dat");
    QCOMPARE(readFile(restored), content);
    // Compared with the unpacked DOS value rather than storedDate, since that is all the container
    // can carry.
    QCOMPARE(QFileInfo(restored).lastModified(), DosDateTime::unpack(storedDos));
    QCOMPARE(restore.filesProcessed(), 1);
    // sizeTotal after a restore must equal the bytes written, e.g. 0 for the empty row and 100000
    // for the largest.
    QCOMPARE(restore.sizeTotal(), content.size());
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("produtos.dat")}); // no temporary left
}

void TestBackupFileRestore::restorePolicy_data()
{
    QTest::addColumn<TRestoreMode>("mode");
    QTest::addColumn<QString>("existing"); // none, older, same, newer than the stored file
    QTest::addColumn<bool>("written");
    // Each policy row says whether the stored file is written when the target is absent, one day
    // older, the same date, or one day newer. Equal dates count as not newer, so rmNewer and
    // rmExistingNewer write only over a strictly older file. The two existing modes never create a
    // missing file.
    const struct
    {
        const char *name;
        TRestoreMode mode;
        bool none, older, same, newer;
    } policies[] = {
        {"all", rmAll, true, true, true, true},
        {"no overwrite", rmNoOverwrite, true, false, false, false},
        {"newer", rmNewer, true, true, false, false},
        {"existing", rmExisting, false, true, true, true},
        {"existing newer", rmExistingNewer, false, true, false, false},
    };
    for (const auto &p : policies) {
        QTest::addRow("%s, no file", p.name) << p.mode << "none" << p.none;
        QTest::addRow("%s, older file", p.name) << p.mode << "older" << p.older;
        QTest::addRow("%s, same date", p.name) << p.mode << "same" << p.same;
        QTest::addRow("%s, newer file", p.name) << p.mode << "newer" << p.newer;
    }
}

void TestBackupFileRestore::restorePolicy()
{
    QFETCH(TRestoreMode, mode);
    QFETCH(QString, existing);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    // With setRestoreFullPath never called, only the file part of the stored Windows path is
    // expected to be used, so the target is dados.mdb directly below out.
    QVERIFY(ContainerBytes().raw(oneFileContainer("c:\\dados\\dados.mdb", "restaurado")).writeTo(container));
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/dados.mdb");
    if (existing != QLatin1String("none")) {
        // Worked example: "older" gives days = -1, so the target is dated one day before the
        // stored date, and every policy but rmNoOverwrite writes over it.
        const int days = existing == QLatin1String("older") ? -1 : existing == QLatin1String("newer") ? 1 : 0;
        QVERIFY(writeFile(target, oldContent, storedDate.addDays(days)));
    }
    TBackupFile restore;
    restore.setRestoreMode(mode);
    QVERIFY(restore.restaurar(container, out));
    // Three outcomes: the stored content when written, nothing when skipped with no file there,
    // and oldContent untouched when skipped over an existing file.
    const QByteArray expected = written                             ? QByteArray("restaurado")
                                : existing == QLatin1String("none") ? QByteArray()
                                                                    : oldContent;
    QCOMPARE(readFile(target), expected);
    // filesProcessed counts only files actually written, so a skip leaves it at 0.
    QCOMPARE(restore.filesProcessed(), written ? 1 : 0);
}

// A real two-file backup is restored with rmNoOverwrite over two existing files. Nothing may be
// written, and an entry count of exactly two proves no temporary or extra file is left.
void TestBackupFileRestore::noOverwriteOverExistingWritesNothing()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("origem"));
    QVERIFY(QDir().mkpath(source));
    QStringList files;
    for (const char *name : {"a.txt", "b.txt"}) {
        files << source + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(writeFile(files.last(), textBytes(30000)));
    }
    QVERIFY(TBackupFile().backup(files, dir.filePath(QStringLiteral("x.bkp"))));
    const QString out = dir.filePath(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(out));
    for (const char *name : {"a.txt", "b.txt"})
        QVERIFY(writeFile(out + QLatin1Char('/') + QLatin1String(name), oldContent));

    TBackupFile restore;
    restore.setRestoreMode(rmNoOverwrite);
    QVERIFY(restore.restaurar(dir.filePath(QStringLiteral("x.bkp")), out));
    QCOMPARE(restore.filesProcessed(), 0);
    for (const char *name : {"a.txt", "b.txt"})
        QCOMPARE(readFile(out + QLatin1Char('/') + QLatin1String(name)), oldContent);
    QCOMPARE(entriesOf(out).size(), 2);
}

void TestBackupFileRestore::damagedDataMark_data()
{
    QTest::addColumn<TRestoreMode>("mode");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    // The same damage is expected to give different errors depending on whether the file would be
    // written. rmAll expects ReadError. rmNoOverwrite, which skips the existing dados.mdb, expects
    // InvalidContainer. The Portuguese texts are compared verbatim.
    QTest::newRow("restored file") << rmAll << int(TBackupFile::ReadError) << "Impossível ler o arquivo";
    QTest::newRow("skipped (existing, no overwrite)")
        << rmNoOverwrite << int(TBackupFile::InvalidContainer) << "Tipo de arquivo inválido";
}

void TestBackupFileRestore::damagedDataMark()
{
    QFETCH(TRestoreMode, mode);
    QFETCH(int, error);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    // The header declares 5 bytes and 1 file, which matches the five-byte stored chunk, so the
    // only defect is the four raw bytes placed where dataMark() would go.
    QVERIFY(ContainerBytes()
                .header({}, 5, 1)
                .fileRecord("/dados/dados.mdb", storedDos)
                .raw(QByteArray("EC3\0", 4))
                .storedChunk("novos")
                .chunkEnd()
                .endMark()
                .writeTo(container));
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeFile(out + QStringLiteral("/dados.mdb"), oldContent));

    TBackupFile restore;
    restore.setRestoreMode(mode);
    // Beyond the false return, the object must not be left busy, must show no dialog, and must
    // leave dados.mdb and the folder listing as they were.
    QVERIFY(!restore.restaurar(container, out));
    QCOMPARE(restore.lastError(), error);
    QCOMPARE(restore.lastErrorText(), text);
    QVERIFY(!restore.busy());
    QCOMPARE(DialogService::instance().shown().size(), 0); // the core shows nothing
    QCOMPARE(readFile(out + QStringLiteral("/dados.mdb")), oldContent);
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("dados.mdb")});
}

void TestBackupFileRestore::unreadableHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row breaks the header before any file record is reached. The rows are: no bytes, three
    // zero bytes, a length of 100 followed by only three bytes, a negative length, and a header
    // that stops after two int32 values.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("three bytes") << QByteArray("\0\0\0", 3);
    QTest::newRow("title longer than the file") << ContainerBytes().int32(100).raw("abc").bytes();
    QTest::newRow("negative title length") << ContainerBytes().int32(-5).int32(0).int32(0).bytes();
    QTest::newRow("no files total") << ContainerBytes().int32(0).int32(10).bytes();
}

void TestBackupFileRestore::unreadableHeader()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(writeFile(container, bytes));
    TBackupFile restore;
    QVERIFY(!restore.restaurar(container, dir.filePath(QStringLiteral("saida"))));
    QCOMPARE(restore.lastError(), int(TBackupFile::HeaderError));
    QCOMPARE(restore.lastErrorText(), QStringLiteral("Impossível ler o arquivo"));
    QVERIFY(!restore.busy());
    BackupContents contents;
    // Listing must fail on the same bytes with the same HeaderError.
    QVERIFY(!restore.listar(container, contents));
    QCOMPARE(restore.lastError(), int(TBackupFile::HeaderError));
}

void TestBackupFileRestore::damagedChunk_data()
{
    QTest::addColumn<QByteArray>("chunks"); // what follows the data mark
    QTest::addColumn<int>("error");
    // tooLong is chunkSize + 1 bytes, so its payload cannot fit one chunk whichever sign the count
    // carries.
    const QByteArray tooLong = randomBytes(TBackupFile::chunkSize + 1);
    QTest::newRow("count beyond a chunk") << ContainerBytes().int32(16385).raw(tooLong).chunkEnd().bytes() << 5;
    QTest::newRow("raw count beyond a chunk") << ContainerBytes().int32(-16385).raw(tooLong).chunkEnd().bytes() << 5;
    // No payload follows the extreme counts, so the run must end with the single code of the row
    // from the count alone.
    QTest::newRow("huge count") << ContainerBytes().int32(0x7FFFFFFF).bytes() << 5;
    QTest::newRow("most negative count") << ContainerBytes().int32(qint32(0x80000000)).bytes() << 5;
    // Ten bytes that are not a zlib stream under a positive count, and a genuine zlib stream that
    // inflates to one byte past chunkSize, both expect code 6 rather than 5.
    QTest::newRow("not a zlib stream") << ContainerBytes().int32(10).raw("0123456789").chunkEnd().bytes() << 6;
    QTest::newRow("inflates beyond a chunk")
        << ContainerBytes().zlibChunk(QByteArray(TBackupFile::chunkSize + 1, 'a'), 9).chunkEnd().bytes() << 6;
    // chop(4) removes the Adler-32 trailer of the zlib stream. The count is set to the cut size,
    // so only the stream itself is incomplete.
    QByteArray cut = ContainerBytes::zlibStream(textBytes(5000), 9);
    cut.chop(4);
    QTest::newRow("zlib stream cut short")
        << ContainerBytes().int32(qint32(cut.size())).raw(cut).chunkEnd().bytes() << 6;
    // A count of -100 with only three bytes, and a stored chunk with no chunkEnd, make the
    // container end early. The last row adds a twelve-byte record after the chunk end that must be
    // rejected.
    QTest::newRow("container ends inside a chunk") << ContainerBytes().int32(-100).raw("abc").bytes() << 5;
    QTest::newRow("no chunk end") << ContainerBytes().storedChunk("abc").bytes() << 5;
    QTest::newRow("malformed volume switch")
        << ContainerBytes().storedChunk("abc").chunkEnd().int32(12).raw("NEXT:DISKx02").bytes() << 5;
}

void TestBackupFileRestore::damagedChunk()
{
    QFETCH(QByteArray, chunks);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    // The header declares 100 bytes and one file; everything after dataMark() comes from the row.
    QVERIFY(ContainerBytes()
                .header({}, 100, 1)
                .fileRecord("/dados/dados.mdb", storedDos)
                .dataMark()
                .raw(chunks)
                .writeTo(container));
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeFile(out + QStringLiteral("/dados.mdb"), oldContent));

    TBackupFile restore;
    ErrorLog log;
    // The run must end with exactly one error, the row's code, and leave oldContent and the single
    // entry untouched.
    QVERIFY(!restore.restaurar(container, out));
    log.record(restore);
    QCOMPARE(log.codes, QList<int>{error});
    QCOMPARE(readFile(out + QStringLiteral("/dados.mdb")), oldContent);
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("dados.mdb")});

    // Listing reads every chunk as well and meets the same damage.
    BackupContents contents;
    ErrorLog listLog;
    QVERIFY(!restore.listar(container, contents));
    listLog.record(restore);
    QCOMPARE(listLog.codes, QList<int>{error});
}

void TestBackupFileRestore::stoppedRestoreKeepsOldFile_data()
{
    QTest::addColumn<bool>("viaStop"); // stop() or clearing the progress event's Continue
    QTest::newRow("progress event clears continue") << false;
    QTest::newRow("stop()") << true;
}

// A real 100000-byte backup is restored over oldContent and halted on the second named progress
// report, by either means. The halt must leave no error code, no processed file, and no trace in
// the folder.
void TestBackupFileRestore::stoppedRestoreKeepsOldFile()
{
    QFETCH(bool, viaStop);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.mdb"));
    QVERIFY(writeFile(path, randomBytes(100000)));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(TBackupFile().backup({path}, container));
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeFile(out + QStringLiteral("/dados.mdb"), oldContent));

    TBackupFile restore;
    int reports = 0;
    restore.setOnProgress([&](TBackupFile &sender, const QString &name, int, bool &continueRun) {
        // Reports with an empty name are not counted, because the check short-circuits before
        // ++reports. The first named report is let through, so reports ending at exactly 2 proves
        // no named report came after the halt.
        if (name.isEmpty() || ++reports < 2)
            return;
        if (viaStop)
            sender.stop();
        else
            continueRun = false;
    });
    ErrorLog log;
    QVERIFY(!restore.restaurar(container, out));
    log.record(restore);
    QCOMPARE(reports, 2);
    // Stopping is not an error: lastError stays NoError, so ErrorLog records nothing.
    QVERIFY(log.codes.isEmpty());
    QCOMPARE(restore.filesProcessed(), 0);
    QCOMPARE(readFile(out + QStringLiteral("/dados.mdb")), oldContent);
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("dados.mdb")});
}

void TestBackupFileRestore::restorePath_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<QString>("restoredAs"); // below the target folder; empty: refused
    QTest::newRow("file part of a Windows path")
        << QByteArray("c:\\armavelo\\dados\\dados.mdb") << false << "dados.mdb";
    QTest::newRow("file part of a Linux path") << QByteArray("/home/ana/dados.mdb") << false << "dados.mdb";
    // With fullPath, the drive letter, the leading root or the UNC double backslash is removed and
    // backslashes become folder separators. So c:\armavelo\dados\dados.mdb lands as
    // armavelo/dados/dados.mdb, and a "." part is dropped.
    QTest::newRow("full Windows path, drive dropped")
        << QByteArray("c:\\armavelo\\dados\\dados.mdb") << true << "armavelo/dados/dados.mdb";
    QTest::newRow("full Linux path, root dropped") << QByteArray("/home/ana/dados.mdb") << true << "home/ana/dados.mdb";
    QTest::newRow("UNC path") << QByteArray("\\\\servidor\\dados\\dados.mdb") << true << "servidor/dados/dados.mdb";
    QTest::newRow("harmless dot parts") << QByteArray("/home/./ana/dados.mdb") << true << "home/ana/dados.mdb";
    // Refused rows: parent parts that climb above the target, a second separator right after the
    // drive or root that would make the rest absolute again, a file part that is itself "..", and
    // a name ending in a separator.
    QTest::newRow("parent parts leaving the folder") << QByteArray("c:\\..\\..\\fora.txt") << true << "";
    QTest::newRow("parent part inside") << QByteArray("/home/ana/../../../fora.txt") << true << "";
    QTest::newRow("absolute after the drive") << QByteArray("c:\\\\tmp\\fora.txt") << true << "";
    QTest::newRow("absolute after the root") << QByteArray("//") << true << "";
    QTest::newRow("file part is a parent") << QByteArray("/home/ana/..") << false << "";
    QTest::newRow("no file part") << QByteArray("c:\\armavelo\\") << false << "";
}

void TestBackupFileRestore::restorePath()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, fullPath);
    QFETCH(QString, restoredAs);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(ContainerBytes().raw(oneFileContainer(stored, "conteudo")).writeTo(container));
    // The target sits two levels down, so a name that climbs out by one or two parent parts would
    // still land inside dir, where the listings below can see it.
    const QString out = dir.filePath(QStringLiteral("a/b/destino"));
    QVERIFY(QDir().mkpath(out));

    TBackupFile restore;
    restore.setRestoreFullPath(fullPath);
    ErrorLog log;
    const bool ok = restore.restaurar(container, out);
    log.record(restore);
    if (restoredAs.isEmpty()) {
        QVERIFY(!ok);
        QCOMPARE(log.codes, QList<int>{TBackupFile::PathOutsideTarget});
        QCOMPARE(log.texts, QStringList{QStringLiteral("Nome de arquivo fora da pasta de destino")});
        // A refusal must write nothing anywhere: the target stays empty, a/b holds only destino,
        // and dir holds only a and the container.
        QCOMPARE(entriesOf(out), QStringList());
        QCOMPARE(entriesOf(dir.filePath(QStringLiteral("a/b"))), QStringList{QStringLiteral("destino")});
        QCOMPARE(entriesOf(dir.path()), (QStringList{QStringLiteral("a"), QStringLiteral("x.bkp")}));
    } else {
        QVERIFY(ok);
        QCOMPARE(readFile(out + QLatin1Char('/') + restoredAs), QByteArray("conteudo"));
    }
}

void TestBackupFileRestore::storedLowerCaseReplacesDifferentCase_data()
{
    QTest::addColumn<QStringList>("existing"); // files in the target before the restore
    QTest::addColumn<bool>("fullPath");
    QTest::addColumn<QString>("restoredAs");
    QTest::addColumn<QStringList>("entries"); // of the restored file's folder afterwards
    // The stored name is lower case. An existing file differing only in case is overwritten in
    // place and keeps its spelling. An exact match wins when both spellings exist. With no match
    // the stored spelling is used, and with full paths the folder parts are matched the same way.
    QTest::newRow("Dados.mdb replaced") << QStringList{"Dados.mdb"} << false << "Dados.mdb" << QStringList{"Dados.mdb"};
    QTest::newRow("exact name preferred")
        << QStringList{"DADOS.MDB", "dados.mdb"} << false << "dados.mdb" << QStringList{"DADOS.MDB", "dados.mdb"};
    QTest::newRow("no match: stored name")
        << QStringList{"Outro.mdb"} << false << "dados.mdb" << QStringList{"Outro.mdb", "dados.mdb"};
    QTest::newRow("folders matched too") << QStringList{"Armavelo/Dados/DADOS.mdb"} << true
                                         << "Armavelo/Dados/DADOS.mdb" << QStringList{"DADOS.mdb"};
}

void TestBackupFileRestore::storedLowerCaseReplacesDifferentCase()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, fullPath);
    QFETCH(QString, restoredAs);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(ContainerBytes().raw(oneFileContainer("c:\\armavelo\\dados\\dados.mdb", "novo")).writeTo(container));
    const QString out = dir.filePath(QStringLiteral("destino"));
    for (const QString &name : existing) {
        // Creates any folders the existing name needs, such as Armavelo/Dados, before writing
        // oldContent into it.
        QVERIFY(QDir().mkpath(QFileInfo(out + QLatin1Char('/') + name).absolutePath()));
        QVERIFY(writeFile(out + QLatin1Char('/') + name, oldContent));
    }
    TBackupFile restore;
    restore.setRestoreFullPath(fullPath);
    QVERIFY(restore.restaurar(container, out));
    const QString restored = out + QLatin1Char('/') + restoredAs;
    QCOMPARE(readFile(restored), QByteArray("novo"));
    // The listing proves no second file with the stored spelling was created next to the replaced
    // one.
    QCOMPARE(entriesOf(QFileInfo(restored).absolutePath()), entries);
    // Files other than the replaced one keep oldContent, e.g. DADOS.MDB when dados.mdb is matched
    // exactly.
    for (const QString &name : existing) {
        if (name != restoredAs)
            QCOMPARE(readFile(out + QLatin1Char('/') + name), oldContent);
    }
}

void TestBackupFileRestore::restoreEvents()
{
    QTemporaryDir dir;
    QStringList files;
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        files << dir.filePath(QLatin1String(name));
        // Each file's content is its own name, so the restored text shows which file ended up
        // where.
        QVERIFY(writeFile(files.last(), name, storedDate));
    }
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    backup.setSaveFileID(true);
    QVERIFY(backup.backup(files, container));

    const QString out = dir.filePath(QStringLiteral("saida"));
    TBackupFile restore;
    QStringList offered;
    // Called before writing: clearing doRestore skips b.txt, and replacing fileName redirects
    // c.txt to renomeado.txt inside out.
    restore.setOnRestoreFile([&](TBackupFile &, QString &fileName, qint32 date, bool &doRestore) {
        offered << QFileInfo(fileName).fileName();
        QCOMPARE(quint32(date), storedDos);
        if (fileName.endsWith(QLatin1String("b.txt")))
            doRestore = false;
        if (fileName.endsWith(QLatin1String("c.txt")))
            fileName = out + QStringLiteral("/renomeado.txt");
    });
    QStringList restored;
    // Called after writing, with the output device still open. The + written here must end up in
    // the file, and the renamed a.txt must end up as final.txt.
    restore.setOnFileRestored([&](TBackupFile &, QString &fileName, QIODevice &stream) {
        restored << QFileInfo(fileName).fileName();
        stream.write("+"); // the handler may add to the file before it is closed
        if (fileName.endsWith(QLatin1String("a.txt")))
            fileName = out + QStringLiteral("/final.txt");
    });
    QVERIFY(restore.restaurar(container, out));
    QCOMPARE(offered, (QStringList{"a.txt", "b.txt", "c.txt"})); // never the file list entry
    QCOMPARE(restored, (QStringList{"a.txt", "renomeado.txt"}));
    // filesProcessed counts the two written files, while filesTotal keeps all three from the
    // container.
    QCOMPARE(restore.filesProcessed(), 2);
    QCOMPARE(restore.filesTotal(), 3);
    // Neither a.txt nor b.txt may exist: the first was renamed after writing, and the second was
    // skipped.
    QCOMPARE(entriesOf(out), (QStringList{"final.txt", "renomeado.txt"}));
    QCOMPARE(readFile(out + QStringLiteral("/final.txt")), QByteArray("a.txt+"));
    QCOMPARE(readFile(out + QStringLiteral("/renomeado.txt")), QByteArray("c.txt+"));
}

// A missing container fails quietly: false, no error code, no progress call and no dialog.
void TestBackupFileRestore::missingSourceReportsNothing()
{
    QTemporaryDir dir;
    TBackupFile restore;
    ErrorLog log;
    bool progressed = false;
    restore.setOnProgress([&](TBackupFile &, const QString &, int, bool &) { progressed = true; });
    QVERIFY(!restore.restaurar(dir.filePath(QStringLiteral("nada.bkp")), dir.path()));
    log.record(restore);
    QVERIFY(log.codes.isEmpty());
    QVERIFY(!progressed);
    QCOMPARE(DialogService::instance().shown().size(), 0);
}

// Passing TBackupFile::streamName as the source makes restaurar read from the QBuffer given to
// setInputStream.
void TestBackupFileRestore::restoreFromStream()
{
    QTemporaryDir dir;
    QBuffer buffer;
    buffer.setData(oneFileContainer("c:\\dados\\dados.mdb", "do stream"));
    buffer.open(QIODevice::ReadOnly);
    TBackupFile restore;
    restore.setInputStream(&buffer);
    QVERIFY(restore.restaurar(TBackupFile::streamName, dir.path()));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("dados.mdb"))), QByteArray("do stream"));
    // The device must still be open afterwards, so closing it stays with the caller.
    QVERIFY(buffer.isOpen());
}

void TestBackupFileRestore::progressReports()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.mdb"));
    // Exactly four chunks of text, so the expected lists below show one report per chunk in 25%
    // steps.
    QVERIFY(writeFile(path, textBytes(4 * TBackupFile::chunkSize)));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QList<int> percents;
    QStringList names;
    // Shared by both runs; every callback also checks that the object reports busy() while the run
    // is in progress.
    auto record = [&](TBackupFile &sender, const QString &name, int percent, bool &) {
        QVERIFY(sender.busy());
        names << QFileInfo(name).fileName();
        percents << percent;
    };
    TBackupFile backup;
    backup.setOnProgress(record);
    QVERIFY(backup.backup({path}, container));
    QVERIFY(!backup.busy());
    // Backup reports 0% with an empty name first, then one named report per chunk, then a final
    // 100% with an empty name.
    QCOMPARE(percents, (QList<int>{0, 25, 50, 75, 100, 100}));
    QCOMPARE(names, (QStringList{"", "dados.mdb", "dados.mdb", "dados.mdb", "dados.mdb", ""}));

    percents.clear();
    names.clear();
    TBackupFile restore;
    restore.setOnProgress(record);
    QVERIFY(restore.restaurar(container, dir.filePath(QStringLiteral("saida"))));
    // Restore has no opening 0% report but the same per-chunk steps, and it ends with a report
    // whose name is empty.
    QCOMPARE(percents, (QList<int>{25, 50, 75, 100, 100}));
    QCOMPARE(names.last(), QString());
}

void TestBackupFileRestore::linksAndFilesInTheWay_data()
{
    QTest::addColumn<QString>("link"); // a link inside the target folder to a folder outside it
    QTest::addColumn<QString>("file"); // a file inside the target folder
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("error");
    QTest::newRow("link as the first folder") << "sub" << QString() << QByteArray("c:\\sub\\x.txt") << 8;
    QTest::newRow("link deeper down") << "a/b" << QString() << QByteArray("c:\\a\\b\\c\\x.txt") << 8;
    // Folder parts are matched regardless of case, so a link named Sub must still be refused for
    // the stored folder sub rather than followed.
    QTest::newRow("link spelled in another case") << "Sub" << QString() << QByteArray("c:\\sub\\x.txt") << 8;
    QTest::newRow("file where a folder should be") << QString() << "sub" << QByteArray("c:\\sub\\x.txt") << 1;
    QTest::newRow("file deeper down") << QString() << "a/b" << QByteArray("c:\\a\\b\\c\\x.txt") << 1;
}

// With the full path kept, the folders of a stored name are followed inside the target only: a
// link that leads elsewhere is refused, and a file standing where a folder should be is an error,
// never a file silently left out.
void TestBackupFileRestore::linksAndFilesInTheWay()
{
    QFETCH(QString, link);
    QFETCH(QString, file);
    QFETCH(QByteArray, stored);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("destino"));
    const QString outside = dir.filePath(QStringLiteral("fora"));
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(outside));
    // Only one of link and file is set per row, so inTheWay is the path of the row's obstacle. Its
    // parent is created first for the deeper rows.
    const QString inTheWay = out + QLatin1Char('/') + (link.isEmpty() ? file : link);
    QVERIFY(QDir().mkpath(QFileInfo(inTheWay).absolutePath()));
    if (!link.isEmpty())
        QVERIFY(QFile::link(outside, inTheWay));
    else
        QVERIFY(writeFile(inTheWay, oldContent));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(ContainerBytes().raw(oneFileContainer(stored, "conteudo")).writeTo(container));

    TBackupFile restore;
    restore.setRestoreFullPath(true);
    ErrorLog log;
    QVERIFY(!restore.restaurar(container, out));
    log.record(restore);
    QCOMPARE(log.codes, QList<int>{error});
    QCOMPARE(restore.filesProcessed(), 0);
    // Nothing may appear in the folder the link points to.
    QCOMPARE(entriesOf(outside), QStringList());
    if (file.isEmpty())
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System).size(), 1);
    else
        QCOMPARE(readFile(inTheWay), oldContent);
}

void TestBackupFileRestore::namesWithControlCharacters_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("terminal escape") << QByteArray("c:\\dados\\\x1b[2J\x1b]0;x\x07.txt");
    // The explicit length 16 keeps the embedded NUL; without it QByteArray would stop at the NUL
    // and the name would end at c:\dados\a.
    QTest::newRow("NUL") << QByteArray("c:\\dados\\a\0b.txt", 16);
    QTest::newRow("line break") << QByteArray("c:\\dados\\a\nb.txt");
    QTest::newRow("DEL") << QByteArray("c:\\dados\\a\x7f.txt");
    QTest::newRow("C1 control") << QByteArray("c:\\dados\\a\x81.txt");
}

// A name holding control characters would reach file names and the terminal as it is.
void TestBackupFileRestore::namesWithControlCharacters()
{
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QVERIFY(ContainerBytes().raw(oneFileContainer(stored, "conteudo")).writeTo(container));
    const QString out = dir.filePath(QStringLiteral("destino"));
    QVERIFY(QDir().mkpath(out));
    TBackupFile restore;
    ErrorLog log;
    QVERIFY(!restore.restaurar(container, out));
    log.record(restore);
    // Restore must refuse with InvalidName and create nothing in out.
    QCOMPARE(log.codes, QList<int>{TBackupFile::InvalidName});
    QCOMPARE(entriesOf(out), QStringList());

    BackupContents contents;
    ErrorLog listLog;
    QVERIFY(!restore.listar(container, contents));
    listLog.record(restore);
    QCOMPARE(listLog.codes, QList<int>{TBackupFile::InvalidName});
    // Listing refuses too and returns no entries, so the raw name never reaches a caller.
    QVERIFY(contents.entries.isEmpty());
}

void TestBackupFileRestore::chunkSequenceMustContinue_data()
{
    QTest::addColumn<QByteArray>("chunks"); // after the data mark; the file is 20000 bytes
    const QByteArray data = randomBytes(20000);
    // head is the first chunkSize bytes and tail the rest. Writing tail first makes the first
    // chunk short, although the total is still 20000.
    const QByteArray head = data.left(TBackupFile::chunkSize);
    const QByteArray tail = data.mid(TBackupFile::chunkSize);
    QTest::newRow("short chunk before a full one")
        << ContainerBytes().storedChunk(tail).storedChunk(head).chunkEnd().bytes();
    QTest::newRow("two short chunks")
        << ContainerBytes().storedChunk(data.left(10000)).storedChunk(data.mid(10000)).chunkEnd().bytes();
    const QByteArray text = textBytes(20000); // compressible, so its full chunk fits a zlib chunk
    QTest::newRow("short zlib chunk before a full one") << ContainerBytes()
                                                               .zlibChunk(text.mid(TBackupFile::chunkSize), 9)
                                                               .zlibChunk(text.left(TBackupFile::chunkSize), 9)
                                                               .chunkEnd()
                                                               .bytes();
}

// Every chunk but a file's last holds a whole chunk of data; one that does not is a chunk out of
// place (a damaged container or volumes of different backups), even if the sizes add up.
void TestBackupFileRestore::chunkSequenceMustContinue()
{
    QFETCH(QByteArray, chunks);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    // The header declares 20000 bytes and one file, matching every row's total, so the only defect
    // is the order or size of the chunks.
    QVERIFY(ContainerBytes()
                .header({}, 20000, 1)
                .fileRecord("c:\\dados\\dados.mdb", storedDos)
                .dataMark()
                .raw(chunks)
                .endMark()
                .writeTo(container));
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeFile(out + QStringLiteral("/dados.mdb"), oldContent));
    TBackupFile restore;
    ErrorLog log;
    QVERIFY(!restore.restaurar(container, out));
    log.record(restore);
    // The error must be SetMismatch, and the existing file must survive with its old content and
    // no extra entry.
    QCOMPARE(log.codes, QList<int>{TBackupFile::SetMismatch});
    QCOMPARE(readFile(out + QStringLiteral("/dados.mdb")), oldContent);
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("dados.mdb")});
}

void TestBackupFileRestore::sizeDeclaredByTheHeader_data()
{
    QTest::addColumn<qint32>("sizeTotal");
    QTest::addColumn<qint32>("filesTotal");
    QTest::addColumn<bool>("valid");
    // Worked total: the first file is 30000 bytes and the second is the eight bytes of 12345678,
    // so 30008 bytes in 2 files is the only consistent header. Each other row is off by one byte
    // or one file.
    QTest::newRow("as declared") << qint32(30008) << 2 << true;
    QTest::newRow("more bytes declared") << qint32(30009) << 2 << false;
    QTest::newRow("fewer bytes declared") << qint32(30000) << 2 << false;
    QTest::newRow("more files declared") << qint32(30008) << 3 << false;
    QTest::newRow("fewer files declared") << qint32(30008) << 1 << false;
}

// What the header declares (bytes and files) must be what the records hold; otherwise none of the
// files is committed, the first one (complete in itself) included.
void TestBackupFileRestore::sizeDeclaredByTheHeader()
{
    QFETCH(qint32, sizeTotal);
    QFETCH(qint32, filesTotal);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    const QByteArray first = randomBytes(30000);
    // The first file is split into a full stored chunk and its remainder; the second is a single
    // zlib chunk.
    QVERIFY(ContainerBytes()
                .header({}, sizeTotal, filesTotal)
                .fileRecord("c:\\dados\\a.bin", storedDos)
                .dataMark()
                .storedChunk(first.left(TBackupFile::chunkSize))
                .storedChunk(first.mid(TBackupFile::chunkSize))
                .chunkEnd()
                .fileRecord("c:\\dados\\b.txt", storedDos)
                .dataMark()
                .zlibChunk("12345678", 9)
                .chunkEnd()
                .endMark()
                .writeTo(container));
    const QString out = dir.filePath(QStringLiteral("saida"));
    TBackupFile restore;
    ErrorLog log;
    // restaurar and listar run on the same container with the same object and both are logged, so
    // an inconsistent header yields two SetMismatch codes.
    QCOMPARE(restore.restaurar(container, out), valid);
    log.record(restore);
    BackupContents contents;
    QCOMPARE(restore.listar(container, contents), valid);
    log.record(restore);
    // Listing is expected to report both entries even when it returns false.
    QCOMPARE(contents.entries.size(), 2);
    if (valid) {
        QCOMPARE(readFile(out + QStringLiteral("/a.bin")), first);
        QCOMPARE(readFile(out + QStringLiteral("/b.txt")), QByteArray("12345678"));
        QVERIFY(log.codes.isEmpty());
    } else {
        // out holds no entries at all, so not even a leftover temporary remains.
        QCOMPARE(entriesOf(out), QStringList());
        QCOMPARE(log.codes, (QList<int>{TBackupFile::SetMismatch, TBackupFile::SetMismatch}));
    }
}

// Writing a restored file fails when the disk fills up: the error says so (not "cannot read"),
// and the file it would have replaced stays as it was.
void TestBackupFileRestore::fullDiskWhileRestoring()
{
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    // The data is three times the 100000 passed to FileSizeLimit, so writing the restored file
    // reaches that limit long before it ends.
    const QByteArray data = randomBytes(300000);
    {
        const QString source = dir.filePath(QStringLiteral("dados.mdb"));
        QVERIFY(writeFile(source, data));
        QVERIFY(TBackupFile().backup({source}, container));
    }
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(writeFile(out + QStringLiteral("/dados.mdb"), oldContent));
    TBackupFile restore;
    ErrorLog log;
    bool ok = true;
    {
        // Scoped to the restore call alone, so the limit is gone before the checks below read
        // files.
        FileSizeLimit limit(100000);
        QVERIFY(limit.isActive());
        ok = restore.restaurar(container, out);
        log.record(restore);
    }
    QVERIFY(!ok);
    // The code is ReadError; only the text and the detail, which must name dados.mdb, show that
    // writing failed.
    QCOMPARE(log.codes, QList<int>{TBackupFile::ReadError});
    QCOMPARE(log.texts, QStringList{QStringLiteral("Impossível gravar o arquivo")});
    QVERIFY2(restore.lastErrorDetail().contains(QStringLiteral("dados.mdb")), qPrintable(restore.lastErrorDetail()));
    // The file that would have been replaced keeps oldContent, and no partial output remains
    // beside it.
    QCOMPARE(readFile(out + QStringLiteral("/dados.mdb")), oldContent);
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("dados.mdb")});
}

// Generates a main without a GUI application. The .moc include supplies the meta-object code for
// the Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBackupFileRestore)
#include "tst_backupfile_restore.moc"
