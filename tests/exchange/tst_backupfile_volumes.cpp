// Containers spread over volume files: the switch records, the prompts for the next disk, and
// restoring across volumes.

#include "ContainerBytes.h"
#include "TestSupport.h"

#include "app/DialogService.h"
#include "exchange/DosDateTime.h"
#include "exchange/TBackupFile.h"
#include "exchange/VolumeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace armavelo;
using namespace armavelo::test;

namespace {

// Builds containers split into volumes with TBackupFile under small size limits and checks three
// things: the bytes of each volume, the numbered names beside the first, and that restoring or
// listing walks back through them. A test calls setMaxSize and may install an onNeedDisk handler
// before backup or restaurar. The handler gets each volume number the run moves to, and setting
// its continueRun flag to false stops the run. volumeCount and volumeFileName find the volumes on
// disk, and ContainerBytes builds the expected bytes or bytes made inconsistent on purpose.
// fileDate is the fixed modification time given to source files, so the packed date in each file
// record is known in advance.
const QDateTime fileDate(QDate(2022, 1, 31), QTime(8, 0, 0));

// A next-volume handler standing for the person at the machine: it notes every volume asked for
// and answers from `answers` (go on when they run out).
struct DiskPrompts
{
    // Every disk number passed to the handler, in call order; for a three-volume container the
    // expected list is {2, 3}.
    QList<int> asked;
    // Consumed from the front, one per call; once it is empty, continueRun is left as the caller
    // passed it.
    QList<bool> answers;

    // The lambda captures this, so one DiskPrompts attached to several files collects all their
    // requests in one asked list; spanBothWays clears it between the backup and the restore for
    // that reason.
    void attach(TBackupFile &file)
    {
        file.setOnNeedDisk([this](TBackupFile &, quint16 disk, bool &continueRun) {
            asked << disk;
            if (!answers.isEmpty())
                continueRun = answers.takeFirst();
        });
    }
};

// Probes numbered names from 2 upward until one is missing, so the result is at least 1 and a gap
// ends the count. Example: x.bkp, x.002 and x.003 exist but x.004 does not, so the loop checks 2
// (n=2), checks 3 (n=3), fails on 4, and returns 3.
int volumeCount(const QString &container)
{
    int n = 1;
    while (QFileInfo::exists(volumeFileName(container, n + 1)))
        ++n;
    return n;
}

} // namespace

class TestBackupFileVolumes : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so scriptDialogs applies afresh to every
    // case that later checks DialogService::instance().shown().
    void init() { scriptDialogs(); }

    void volumeNames_data();
    void volumeNames();
    void switchLayout();
    void spanBothWays_data();
    void spanBothWays();
    void needDiskEvent();
    void cancelledPrompt_data();
    void cancelledPrompt();
    void noHandlerAsksNothing();
    void missingVolumeAskedAgain();
    void volumeNumbersIncreaseByOne_data();
    void volumeNumbersIncreaseByOne();
    void volumesOfAnotherBackup_data();
    void volumesOfAnotherBackup();
};

// The rows fix the naming rule: the last extension of the first name is replaced by the volume
// number padded to three digits, and a name with no extension gets one appended. A dot in a folder
// such as "b.d" does not count. Example: "/b/x.tar.bkp" with 3 gives "/b/x.tar.003".
void TestBackupFileVolumes::volumeNames_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("second") << "/b/Armavelo.bkp" << 2 << "/b/Armavelo.002";
    QTest::newRow("tenth") << "/b/x.bkp" << 10 << "/b/x.010";
    QTest::newRow("last") << "/b/x.bkp" << 999 << "/b/x.999";
    QTest::newRow("only the last extension") << "/b/x.tar.bkp" << 3 << "/b/x.tar.003";
    QTest::newRow("no extension") << "/b.d/x" << 2 << "/b.d/x.002";
}

void TestBackupFileVolumes::volumeNames()
{
    QFETCH(QString, first);
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(volumeFileName(first, number), name);
}

// One file of three raw chunks with a limit that lets each volume take a single chunk.
void TestBackupFileVolumes::switchLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray content = randomBytes(3 * TBackupFile::chunkSize);
    QVERIFY(writeFile(path, content, fileDate));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    // At chunkSize + 1100, one stored chunk plus the header, record and marks fits but a second
    // chunk does not, which the expected bytes below confirm: one chunk per volume.
    backup.setMaxSize(TBackupFile::chunkSize + 100 + 1000);
    // This handler answers every request by leaving continueRun untouched, so the run goes on.
    backup.setOnNeedDisk([](TBackupFile &, quint16, bool &) {});
    QVERIFY(backup.backup({path}, container));

    // The file record stores the path lower-cased as Latin-1, with the date packed by DosDateTime,
    // so the expected bytes are built the same way.
    const QByteArray name = path.toLower().toLatin1();
    const quint32 date = DosDateTime::pack(fileDate);
    auto chunk = [&](int i) { return content.mid(i * TBackupFile::chunkSize, TBackupFile::chunkSize); };
    // The first volume has a header declaring the whole content size and one file, then the record
    // and one chunk, and ends with nextDisk(2) where a single-volume container would have endMark.
    // Later volumes start with a data mark instead of a header, and only the last carries endMark.
    QCOMPARE(readFile(container), ContainerBytes()
                                      .header({}, qint32(content.size()), 1)
                                      .fileRecord(name, date)
                                      .dataMark()
                                      .storedChunk(chunk(0))
                                      .chunkEnd()
                                      .nextDisk(2)
                                      .bytes());
    QCOMPARE(readFile(dir.filePath(QStringLiteral("x.002"))),
             ContainerBytes().dataMark().storedChunk(chunk(1)).chunkEnd().nextDisk(3).bytes());
    QCOMPARE(readFile(dir.filePath(QStringLiteral("x.003"))),
             ContainerBytes().dataMark().storedChunk(chunk(2)).chunkEnd().endMark().bytes());
    QCOMPARE(volumeCount(container), 3);
}

// The sources total 70000 + 120000 + 0 + 20000 = 210000 bytes, so these limits range from one
// chunk per volume to everything in a single volume.
void TestBackupFileVolumes::spanBothWays_data()
{
    QTest::addColumn<qint64>("maxSize");
    QTest::newRow("below a chunk: one chunk per volume") << qint64(1000);
    QTest::newRow("just over a chunk") << qint64(TBackupFile::chunkSize + 200);
    QTest::newRow("40000") << qint64(40000);
    QTest::newRow("100000") << qint64(100000);
    QTest::newRow("larger than everything") << qint64(10000000);
}

void TestBackupFileVolumes::spanBothWays()
{
    QFETCH(qint64, maxSize);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("origem"));
    QVERIFY(QDir().mkpath(source));
    // The empty c.vazio checks that a zero-length entry survives being spread over volumes and
    // read back.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a.bin"), randomBytes(70000, 4)},
        {QStringLiteral("b.txt"), textBytes(120000)},
        {QStringLiteral("c.vazio"), QByteArray()},
        {QStringLiteral("d.bin"), randomBytes(20000, 8)},
    };
    for (const auto &[name, data] : files)
        QVERIFY(writeFile(source + QLatin1Char('/') + name, data, fileDate));
    const QString container = dir.filePath(QStringLiteral("Armavelo.bkp"));

    DiskPrompts prompts;
    TBackupFile backup;
    backup.setMaxSize(maxSize);
    prompts.attach(backup);
    QVERIFY(backup.backup({source + QStringLiteral("/*")}, container));
    const int volumes = volumeCount(container);
    // Both runs must ask for volumes 2 through the last, once each and in order; volume 1 is never
    // asked for.
    QList<int> expected;
    for (int v = 2; v <= volumes; ++v)
        expected << v;
    QCOMPARE(prompts.asked, expected);
    // Every limit up to 100000 must split the 210000 bytes and the 10000000 row must not; 250000
    // lies between those sizes, so this one comparison holds for every row.
    QCOMPARE(volumes > 1, maxSize < 250000);
    for (int v = 1; v <= volumes; ++v) {
        const QString volume = v == 1 ? container : volumeFileName(container, v);
        const QByteArray bytes = readFile(volume);
        // A volume may pass the limit by up to two chunks. qMax with 0 keeps the bound from
        // dropping below two chunks; with maxSize 1000 the bound is 1000 + 2 * chunkSize.
        QVERIFY2(bytes.size() <= qMax<qint64>(maxSize, 0) + 2 * TBackupFile::chunkSize, qPrintable(volume));
        // The leading four bytes are the same data mark that later volumes start with in
        // switchLayout.
        if (v > 1)
            QVERIFY(bytes.startsWith(QByteArray("EC2\0", 4)));
        // Each volume but the last ends with the next number padded to three digits; volume 1 of 3
        // ends in "NEXT:DISK002".
        if (v < volumes)
            QVERIFY(bytes.endsWith("NEXT:DISK" + QByteArray::number(v + 1).rightJustified(3, '0')));
    }

    prompts.asked.clear();
    const QString out = dir.filePath(QStringLiteral("destino"));
    TBackupFile restore;
    prompts.attach(restore);
    // Reading must ask for exactly the same sequence as writing did.
    QVERIFY(restore.restaurar(container, out));
    QCOMPARE(prompts.asked, expected);
    // The handler takes the place of any dialog, so none may have been shown.
    QCOMPARE(DialogService::instance().shown().size(), 0);
    for (const auto &[name, data] : files)
        QCOMPARE(readFile(out + QLatin1Char('/') + name), data);
    // Nothing beyond the four source files may appear in the output folder.
    QCOMPARE(entriesOf(out).size(), files.size());
}

void TestBackupFileVolumes::needDiskEvent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    // With setMaxSize(1) each of the five chunks needs its own volume, so volumes 2 to 6 are asked
    // for.
    QVERIFY(writeFile(path, randomBytes(5 * TBackupFile::chunkSize)));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    QList<quint16> asked;
    // The handler never touches continueRun, so every request goes on; both runs append to the
    // same asked list through the reference capture.
    auto handler = [&](TBackupFile &, quint16 disk, bool &) { asked << disk; };
    TBackupFile backup;
    backup.setMaxSize(1);
    backup.setOnNeedDisk(handler);
    QVERIFY(backup.backup({path}, container));
    QCOMPARE(asked, (QList<quint16>{2, 3, 4, 5, 6})); // below a chunk the first volume holds no data

    asked.clear();
    TBackupFile restore;
    restore.setOnNeedDisk(handler);
    QVERIFY(restore.restaurar(container, dir.filePath(QStringLiteral("saida"))));
    QCOMPARE(asked, (QList<quint16>{2, 3, 4, 5, 6})); // below a chunk the first volume holds no data
    QCOMPARE(DialogService::instance().shown().size(), 0);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/a.bin"))), readFile(path));
}

void TestBackupFileVolumes::cancelledPrompt_data()
{
    // Chooses whether the refusal comes while writing or while reading.
    QTest::addColumn<bool>("whileRestoring");
    QTest::newRow("backup") << false;
    QTest::newRow("restore") << true;
}

void TestBackupFileVolumes::cancelledPrompt()
{
    QFETCH(bool, whileRestoring);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.mdb"));
    QVERIFY(writeFile(path, randomBytes(3 * TBackupFile::chunkSize)));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    DiskPrompts prompts;
    TBackupFile backup;
    backup.setMaxSize(1);
    // Only the backup row refuses; in the restore row the backup must finish so there is a split
    // container to read.
    if (!whileRestoring)
        prompts.answers = {false};
    prompts.attach(backup);
    const bool written = backup.backup({path}, container);
    // backup returns false exactly when a request was refused, so written equals whileRestoring.
    QCOMPARE(written, whileRestoring);
    if (!whileRestoring) {
        QCOMPARE(prompts.asked, QList<int>{2});
        // A refused request counts as a cancel, not an error: lastError stays NoError and volume 2
        // is never created.
        QCOMPARE(backup.lastError(), int(TBackupFile::NoError));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.002"))));
        return;
    }
    const QString out = dir.filePath(QStringLiteral("banco"));
    QVERIFY(QDir().mkpath(out));
    // An older file already sits where the restore would write; a restore cancelled at volume 2
    // must leave it as it was and add nothing.
    QVERIFY(writeFile(out + QStringLiteral("/dados.mdb"), "antigo"));
    DiskPrompts restorePrompts;
    restorePrompts.answers = {false};
    TBackupFile restore;
    restorePrompts.attach(restore);
    QVERIFY(!restore.restaurar(container, out));
    QCOMPARE(restorePrompts.asked, QList<int>{2});
    QCOMPARE(readFile(out + QStringLiteral("/dados.mdb")), QByteArray("antigo"));
    QCOMPARE(entriesOf(out), QStringList{QStringLiteral("dados.mdb")});
    QCOMPARE(DialogService::instance().shown().size(), 0);
}

// With no handler installed nobody is asked anything: the volumes are written and read beside the
// first, and a missing one ends the restore with an error instead of a question nobody sees.
void TestBackupFileVolumes::noHandlerAsksNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    QVERIFY(writeFile(path, randomBytes(3 * TBackupFile::chunkSize)));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    backup.setMaxSize(1);
    QVERIFY(backup.backup({path}, container));
    // Three chunks at a one-byte limit give four volumes, the first holding no data, as
    // needDiskEvent shows.
    QCOMPARE(volumeCount(container), 4);

    TBackupFile restore;
    QVERIFY(restore.restaurar(container, dir.filePath(QStringLiteral("saida"))));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/a.bin"))), readFile(path));

    // With volume 3 gone and no handler, nothing can supply it, so the restore fails with
    // ReadError and a detail naming the volume.
    QVERIFY(QFile::remove(volumeFileName(container, 3)));
    TBackupFile broken;
    QVERIFY(!broken.restaurar(container, dir.filePath(QStringLiteral("outra"))));
    QCOMPARE(broken.lastError(), int(TBackupFile::ReadError));
    QVERIFY2(broken.lastErrorDetail().contains(QStringLiteral("Volume 3")), qPrintable(broken.lastErrorDetail()));
    // The failed restore leaves no file in its output folder.
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("outra"))), QStringList());
    QCOMPARE(DialogService::instance().shown().size(), 0);
}

void TestBackupFileVolumes::missingVolumeAskedAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    QVERIFY(writeFile(path, randomBytes(2 * TBackupFile::chunkSize)));
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    backup.setMaxSize(1);
    backup.setOnNeedDisk([](TBackupFile &, quint16, bool &) {});
    QVERIFY(backup.backup({path}, container));
    // Volume 2 is moved aside, so the first request for it finds nothing.
    const QString second = dir.filePath(QStringLiteral("x.002"));
    const QString elsewhere = dir.filePath(QStringLiteral("guardado.002"));
    QVERIFY(QFile::rename(second, elsewhere));

    // The first answer finds no volume and asks again; the volume is put back in between.
    int asks = 0;
    TBackupFile restore;
    // The volume comes back only on the second request for 2. So asks must end at exactly 2: 1
    // would mean the reader went on without the volume, and more would mean it kept asking after
    // the volume returned.
    restore.setOnNeedDisk([&](TBackupFile &, quint16 disk, bool &) {
        if (disk == 2 && ++asks == 2)
            QVERIFY(QFile::rename(elsewhere, second));
    });
    QVERIFY(restore.restaurar(container, dir.filePath(QStringLiteral("saida"))));
    QCOMPARE(asks, 2);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("saida/a.bin"))), readFile(path));
}

void TestBackupFileVolumes::volumeNumbersIncreaseByOne_data()
{
    QTest::addColumn<QByteArrayList>("volumes"); // x.bkp, x.002, ...
    const QByteArray a = randomBytes(TBackupFile::chunkSize, 1);
    const QByteArray b = randomBytes(TBackupFile::chunkSize, 2);
    const QByteArray c = randomBytes(100, 3);
    const quint32 date = DosDateTime::pack(fileDate);
    // The header declares a + b + c bytes in all; first(next) and middle(next) take the next-disk
    // number their volume announces, so each row can break the numbering in one place.
    auto first = [&](int next) {
        return ContainerBytes()
            .header({}, qint32(a.size() + b.size() + c.size()), 1)
            .fileRecord("c:\\a.bin", date)
            .dataMark()
            .storedChunk(a)
            .chunkEnd()
            .nextDisk(next)
            .bytes();
    };
    auto middle = [&](int next) {
        return ContainerBytes().dataMark().storedChunk(b).chunkEnd().nextDisk(next).bytes();
    };
    const QByteArray last = ContainerBytes().dataMark().storedChunk(c).chunkEnd().endMark().bytes();
    QTest::newRow("first names itself") << QByteArrayList{first(1), last};
    QTest::newRow("second names itself") << QByteArrayList{first(2), middle(2), last};
    QTest::newRow("third names the second") << QByteArrayList{first(2), middle(3), middle(2)};
    QTest::newRow("second skips the third") << QByteArrayList{first(2), middle(4), middle(4), last};
}

// A volume that announces itself or an earlier one would be read again and again; one that skips a
// number leaves data out. Only the next number in order is followed.
void TestBackupFileVolumes::volumeNumbersIncreaseByOne()
{
    QFETCH(QByteArrayList, volumes);
    QTemporaryDir dir;
    const QString container = dir.filePath(QStringLiteral("x.bkp"));
    // Entry 0 is written as the container itself and entry v under volume number v + 1.
    for (int v = 0; v < volumes.size(); ++v)
        QVERIFY(writeFile(v == 0 ? container : volumeFileName(container, v + 1), volumes.at(v)));
    // Listing and restoring must both refuse a broken numbering.
    for (const bool listing : {true, false}) {
        TBackupFile reader;
        int asks = 0;
        reader.setOnNeedDisk([&](TBackupFile &, quint16, bool &continueRun) {
            if (++asks > 5)
                continueRun = false; // a reader that loops is stopped here instead of forever
        });
        const QString out = dir.filePath(QStringLiteral("saida"));
        BackupContents contents;
        QVERIFY(!(listing ? reader.listar(container, contents) : reader.restaurar(container, out)));
        // A reader that follows only the next number in order asks at most once per volume on
        // disk.
        QVERIFY2(asks <= volumes.size(), qPrintable(QString::number(asks)));
        // Each case ends as SetMismatch, not as a read error or a cancel.
        QCOMPARE(reader.lastError(), int(TBackupFile::SetMismatch));
        QCOMPARE(entriesOf(out), QStringList());
    }
}

void TestBackupFileVolumes::volumesOfAnotherBackup_data()
{
    QTest::addColumn<int>("chunks");   // of the file backed up, one chunk per volume
    QTest::addColumn<QString>("swap"); // what replaces the volumes from the second on
    QTest::newRow("third volume copied as the second") << 3 << "third";
    QTest::newRow("third volume copied as the second of four") << 4 << "third";
    QTest::newRow("volumes of another backup") << 3 << "other";
}

// The format carries no identifier of its backup set; what it does carry (the data declared in the
// header, the numbering, whole chunks) must agree, or the file is not restored.
void TestBackupFileVolumes::volumesOfAnotherBackup()
{
    QFETCH(int, chunks);
    QFETCH(QString, swap);
    QTemporaryDir dir;
    // Backs up data under the one-chunk-per-volume limit of switchLayout and returns the container
    // path, or an empty string if writing or the backup fails, which the QVERIFYs below catch.
    auto backupOf = [&](const QString &name, const QByteArray &data) {
        const QString path = dir.filePath(name + QStringLiteral(".bin"));
        const QString container = dir.filePath(name + QStringLiteral(".bkp"));
        TBackupFile backup;
        backup.setMaxSize(TBackupFile::chunkSize + 100 + 1000);
        backup.setOnNeedDisk([](TBackupFile &, quint16, bool &) {});
        return writeFile(path, data, fileDate) && backup.backup({path}, container) ? container : QString();
    };
    const QString container = backupOf(QStringLiteral("x"), randomBytes(chunks * TBackupFile::chunkSize, 1));
    QVERIFY(!container.isEmpty());
    QCOMPARE(volumeCount(container), chunks);
    // Volume 3's bytes replace volume 2, so a chunk repeats and the numbering inside jumps. With 3
    // chunks the copy is also the last volume; with 4 it is a middle one.
    if (swap == QLatin1String("third")) {
        QVERIFY(QFile::remove(volumeFileName(container, 2)));
        QVERIFY(QFile::copy(volumeFileName(container, 3), volumeFileName(container, 2)));
    } else {
        // The other backup holds two and a half chunks in three volumes. Its volumes 2 and 3
        // replace x's, so the numbering agrees but the data no longer matches the 3 chunks
        // declared in x's header.
        const QString other = backupOf(QStringLiteral("y"), randomBytes(5 * TBackupFile::chunkSize / 2, 2));
        QVERIFY(!other.isEmpty());
        for (int v = 2; v <= 3; ++v) {
            QVERIFY(QFile::remove(volumeFileName(container, v)));
            QVERIFY(QFile::copy(volumeFileName(other, v), volumeFileName(container, v)));
        }
    }
    const QString out = dir.filePath(QStringLiteral("saida"));
    TBackupFile restore;
    restore.setOnNeedDisk([](TBackupFile &, quint16, bool &) {});
    // Every row must end in SetMismatch with nothing written to the output folder.
    QVERIFY(!restore.restaurar(container, out));
    QCOMPARE(restore.lastError(), int(TBackupFile::SetMismatch));
    QCOMPARE(entriesOf(out), QStringList());
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc output for this file is
// included below.
QTEST_GUILESS_MAIN(TestBackupFileVolumes)
#include "tst_backupfile_volumes.moc"
