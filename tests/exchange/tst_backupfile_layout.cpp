// The bytes TBackupFile writes, compared with containers built by hand from the layout.

#include "ContainerBytes.h"
#include "TestSupport.h"

#include "app/AnsiCodec.h"
#include "app/DialogService.h"
#include "exchange/DosDateTime.h"
#include "exchange/TBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace armavelo;
using namespace armavelo::test;

namespace {

const QDateTime fileDate(QDate(2024, 3, 15), QTime(10, 20, 31));

// Maps each compression level to the zlib level ContainerBytes needs to rebuild the same stream:
// -1 is zlib's default level, 0 writes stored blocks, 1 and 9 are the fastest and the strongest.
// The return after the switch covers values outside the four cases.
int zlibLevelOf(TCompressionLevel level)
{
    switch (level) {
    case clFastest:
        return 1;
    case clNone:
        return 0;
    case clDefault:
        return -1;
    case clMax:
        return 9;
    }
    return -1;
}

// Reads the little-endian 32-bit integer that starts at `offset`, the byte order of every count
// and length in the container; the caller keeps offset + 4 within `bytes`.
qint32 int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

} // namespace

class TestBackupFileLayout : public QObject
{
    Q_OBJECT

private slots:
    void init() { scriptDialogs(); }

    void emptyFile();
    void emptyBackup();
    void title_data();
    void title();
    void chunkEncoding_data();
    void chunkEncoding();
    void chunkOfZerosInflatesBack();
    void fileListEntry();
    void namesInAnsiLowerCase();
    void ansiCodec_data();
    void ansiCodec();
    void dosDate_data();
    void dosDate();
    void compressionRate_data();
    void compressionRate();
    void maxSizeZeroNeverSplits();
    void streamTargetWritesSameBytes();
    void backupErrors_data();
    void backupErrors();
};

// An empty file still gets a file record and a data mark, followed at once by the chunk end with
// no chunk between; the header's total is 0 bytes while its file count is 1. The 0x586F528F in the
// record is fileDate packed, as the dosDate rows show.
void TestBackupFileLayout::emptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vazio.TXT"));
    QVERIFY(writeFile(path, {}, fileDate));
    const QString target = dir.filePath(QStringLiteral("x.bkp"));

    TBackupFile backup;
    QVERIFY(backup.backup({path}, target));

    const QByteArray expected = ContainerBytes()
                                    .header({}, 0, 1)
                                    .fileRecord(path.toLower().toLatin1(), 0x586F528F)
                                    .dataMark()
                                    .chunkEnd()
                                    .endMark()
                                    .bytes();
    QCOMPARE(readFile(target), expected);
    QCOMPARE(backup.filesTotal(), 1);
    QCOMPARE(backup.filesProcessed(), 1);
}

// A mask that matches nothing is no error: the container is only a header with zero files and the
// end mark, and the rate is 0 rather than a division by a zero total.
void TestBackupFileLayout::emptyBackup()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    QVERIFY(backup.backup({dir.filePath(QStringLiteral("*.mdb"))}, target));
    QCOMPARE(readFile(target), ContainerBytes().header({}, 0, 0).endMark().bytes());
    QCOMPARE(backup.compressionRate(), 0);
}

void TestBackupFileLayout::title_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("stored");
    // With no title the header's title length is 0, which is the four zero bytes; with accents
    // each character takes one byte of the ANSI code page, not its UTF-8 bytes.
    QTest::newRow("no title: four zero bytes") << QString() << QByteArray();
    QTest::newRow("plain") << QStringLiteral("Backup diario") << QByteArray("Backup diario");
    QTest::newRow("accents in the ANSI code page") << QStringLiteral("Cópia de segurança")
                                                   << QByteArray("C\xF3pia de seguran\xE7"
                                                                 "a");
}

void TestBackupFileLayout::title()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    backup.setBackupTitle(title);
    QVERIFY(backup.backup({}, target));
    QCOMPARE(readFile(target), ContainerBytes().header(stored, 0, 0).endMark().bytes());
}

void TestBackupFileLayout::chunkEncoding_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TCompressionLevel>("level");
    QTest::addColumn<QString>("chunks"); // one letter per chunk: R raw (negative count), Z zlib stream

    const QByteArray random = randomBytes(TBackupFile::chunkSize, 7);
    const QByteArray zeros(TBackupFile::chunkSize, '\0');
    // Each row's letters follow from the rule the rows show: a chunk goes raw with a negative
    // count only when its zlib stream would not fit in chunkSize bytes. Random data grows under
    // zlib, and level none wraps 16384 zeros in stored blocks that are longer than the chunk.
    QTest::newRow("16384 random bytes, max: raw -16384") << random << clMax << "R";
    QTest::newRow("16384 random bytes, fastest: raw") << random << clFastest << "R";
    QTest::newRow("16384 zeros, max: short zlib stream") << zeros << clMax << "Z";
    QTest::newRow("16384 zeros, default") << zeros << clDefault << "Z";
    QTest::newRow("16384 zeros, fastest") << zeros << clFastest << "Z";
    QTest::newRow("16384 zeros, none: stored blocks overflow, raw") << zeros << clNone << "R";
    // A short chunk stays zlib even when the stream is longer than its 100 input bytes, because
    // the stream is still below chunkSize.
    QTest::newRow("100 random bytes: the stream still fits, zlib") << randomBytes(100, 3) << clMax << "Z";
    QTest::newRow("1000 text bytes, none: stored zlib stream") << textBytes(1000) << clNone << "Z";
    // The 16385 bytes split into a full random chunk, stored raw, and a one-byte chunk whose small
    // stream fits.
    QTest::newRow("16385 random bytes: raw, then one byte as zlib") << randomBytes(16385, 9) << clDefault << "RZ";
    QTest::newRow("32768 random bytes: two raw chunks") << randomBytes(32768, 5) << clDefault << "RR";
    QTest::newRow("40000 text bytes: three zlib chunks") << textBytes(40000) << clMax << "ZZZ";
}

void TestBackupFileLayout::chunkEncoding()
{
    QFETCH(QByteArray, content);
    QFETCH(TCompressionLevel, level);
    QFETCH(QString, chunks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.bin"));
    QVERIFY(writeFile(path, content, fileDate));
    const QString target = dir.filePath(QStringLiteral("x.bkp"));

    TBackupFile backup;
    backup.setCompressionLevel(level);
    QVERIFY(backup.backup({path}, target));

    ContainerBytes expected;
    expected.header({}, qint32(content.size()), 1).fileRecord(path.toLower().toLatin1(), 0x586F528F).dataMark();
    // The letters must match the ceiling of size / chunkSize; for 40000 bytes (40000 + 16383) /
    // 16384 = 3 chunks, and for 16385 bytes it is 2.
    QCOMPARE(chunks.size(), (content.size() + TBackupFile::chunkSize - 1) / TBackupFile::chunkSize);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        // The last chunk is shorter when the size is not a multiple of chunkSize, since mid stops
        // at the end of the content.
        const QByteArray chunk = content.mid(i * TBackupFile::chunkSize, TBackupFile::chunkSize);
        if (chunks.at(i) == QLatin1Char('R'))
            expected.storedChunk(chunk);
        else
            expected.zlibChunk(chunk, zlibLevelOf(level));
    }
    expected.chunkEnd().endMark();
    QCOMPARE(readFile(target), expected.bytes());
}

void TestBackupFileLayout::chunkOfZerosInflatesBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeros.bin"));
    const QByteArray zeros(TBackupFile::chunkSize, '\0');
    QVERIFY(writeFile(path, zeros));
    const QString target = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    QVERIFY(backup.backup({path}, target));

    const QByteArray bytes = readFile(target);
    // The first chunk's count follows the 12-byte header, the name length (4), the name, the
    // packed date (4) and the data mark (4); this holds only while each character of the path
    // takes one byte.
    const qsizetype chunkAt = 12 + 4 + path.size() + 4 + 4;
    const qint32 count = int32At(bytes, chunkAt);
    // A positive count marks a zlib stream, and a small one shows that 16384 zeros packed into a
    // few bytes instead of being stored raw.
    QVERIFY(count > 0 && count < 100);
    // The buffer is filled with a nonzero byte, so a match with the zeros shows that uncompress
    // wrote every byte.
    QByteArray inflated(TBackupFile::chunkSize, '\x55');
    uLongf length = uLongf(inflated.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef *>(inflated.data()), &length,
                        reinterpret_cast<const Bytef *>(bytes.constData() + chunkAt + 4), uLong(count)),
             Z_OK);
    QCOMPARE(qsizetype(length), zeros.size());
    QCOMPARE(inflated, zeros);
}

void TestBackupFileLayout::fileListEntry()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("A.txt"));
    const QString second = dir.filePath(QStringLiteral("b.txt"));
    QVERIFY(writeFile(first, "abc", fileDate));
    QVERIFY(writeFile(second, textBytes(20000), fileDate));
    const QString target = dir.filePath(QStringLiteral("x.bkp"));

    TBackupFile backup;
    backup.setSaveFileID(true);
    // With the file ID saved, a FILE:LIST entry goes ahead of the files. Its text has one line per
    // file: the lower-case name, a tab, the packed date in decimal, '=', the size and CRLF.
    QVERIFY(backup.backup({dir.filePath(QStringLiteral("*.txt"))}, target));

    const QByteArray listText = (first.toLower() + "\t" + QString::number(0x586F528F) + "=3\r\n" + second.toLower() +
                                 "\t" + QString::number(0x586F528F) + "=20000\r\n")
                                    .toLatin1();
    const QByteArray bytes = readFile(target);
    // The header's total counts the list text's bytes along with the two files' 3 + 20000 bytes,
    // but the file count at offset 8 leaves the list out.
    QCOMPARE(int32At(bytes, 4), qint32(3 + 20000 + listText.size()));
    QCOMPARE(int32At(bytes, 8), 2); // the list entry is not counted
    QCOMPARE(int32At(bytes, 12), 9);
    QCOMPARE(bytes.mid(16, 9), QByteArray("FILE:LIST"));
    // After the 9-byte name at 16 come the packed date at 25..28 and the data mark at 29; the
    // list's zlib stream, at the default level, starts at 37 after its count.
    QCOMPARE(bytes.mid(29, 4), QByteArray("EC2\0", 4));
    const qint32 count = int32At(bytes, 33);
    QVERIFY(count > 0);
    QCOMPARE(bytes.mid(37, count), ContainerBytes::zlibStream(listText, -1));
    // The list's single chunk is followed by the chunk end, then by the first file's record, whose
    // name length equals the length of first's path.
    QCOMPARE(int32At(bytes, 37 + count), 0);
    QCOMPARE(int32At(bytes, 41 + count), qint32(first.size()));
    QCOMPARE(backup.filesTotal(), 2);
}

void TestBackupFileLayout::namesInAnsiLowerCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Relatório ÇÃO.TXT"));
    QVERIFY(writeFile(path, {}, fileDate));
    const QString target = dir.filePath(QStringLiteral("x.bkp"));
    TBackupFile backup;
    QVERIFY(backup.backup({path}, target));
    // The stored name is the whole path in lower case, accented capitals included, with one ANSI
    // byte per character.
    const QByteArray stored = dir.path().toLower().toLatin1() + "/relat\xF3rio \xE7\xE3o.txt";
    QCOMPARE(readFile(target),
             ContainerBytes().header({}, 0, 1).fileRecord(stored, 0x586F528F).dataMark().chunkEnd().endMark().bytes());
}

void TestBackupFileLayout::ansiCodec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ansi");
    QTest::newRow("ascii") << QStringLiteral("dados.mdb") << QByteArray("dados.mdb");
    QTest::newRow("latin accents") << QStringLiteral("ação") << QByteArray("a\xE7\xE3o");
    QTest::newRow("euro and quotes") << QStringLiteral("€ “x”") << QByteArray("\x80 \x93x\x94");
    // Characters outside the code page become '?', so that row cannot decode back to the text and
    // the reverse check is skipped.
    QTest::newRow("outside the code page") << QStringLiteral("日本") << QByteArray("??");
}

void TestBackupFileLayout::ansiCodec()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, ansi);
    QCOMPARE(AnsiCodec::encode(text), ansi);
    if (!ansi.contains('?'))
        QCOMPARE(AnsiCodec::decode(ansi), text);
}

void TestBackupFileLayout::dosDate_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<quint32>("packed");
    QTest::addColumn<QDateTime>("unpacked");
    const QDateTime epoch(QDate(1980, 1, 1), QTime(0, 0));
    // The DOS form counts seconds in steps of two, so 10:20:31 unpacks as 10:20:30, and 23:59:59
    // as 23:59:58 in the last row.
    QTest::newRow("odd seconds truncate")
        << fileDate << 0x586F528Fu << QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
    QTest::newRow("first day of the form") << epoch << 0x00210000u << epoch;
    // A time before the 1980 start of the form is clamped to the epoch and packs like the epoch
    // itself.
    QTest::newRow("before 1980 clamps") << QDateTime(QDate(1975, 6, 1), QTime(12, 0)) << 0x00210000u << epoch;
    QTest::newRow("last moment of the form") << QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)) << 0xFF9FBF7Du
                                             << QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
}

void TestBackupFileLayout::dosDate()
{
    QFETCH(QDateTime, time);
    QFETCH(quint32, packed);
    QFETCH(QDateTime, unpacked);
    QCOMPARE(DosDateTime::pack(time), packed);
    QCOMPARE(DosDateTime::unpack(packed), unpacked);
}

void TestBackupFileLayout::compressionRate_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<int>("rate");
    QTest::newRow("nothing") << QByteArrayList() << 0;
    QTest::newRow("one empty file") << QByteArrayList{QByteArray()} << 0;
    // 16384 random bytes: data mark 4 + count 4 + 16384 raw bytes, so nothing gained.
    QTest::newRow("incompressible") << QByteArrayList{randomBytes(TBackupFile::chunkSize)} << 0;
    const QByteArray zeros(TBackupFile::chunkSize, '\0');
    // The packed size is the data mark, the count and the zlib stream. The rate is 100 minus the
    // rounded packed share of the 16384 input bytes.
    const int packed = 4 + 4 + int(ContainerBytes::zlibStream(zeros, -1).size());
    QTest::newRow("zeros") << QByteArrayList{zeros} << 100 - qRound(packed * 100.0 / TBackupFile::chunkSize);
}

void TestBackupFileLayout::compressionRate()
{
    QFETCH(QByteArrayList, files);
    QFETCH(int, rate);
    QTemporaryDir dir;
    QStringList list;
    for (int i = 0; i < files.size(); ++i) {
        list << dir.filePath(QStringLiteral("f%1.bin").arg(i));
        QVERIFY(writeFile(list.last(), files.at(i)));
    }
    TBackupFile backup;
    QVERIFY(backup.backup(list, dir.filePath(QStringLiteral("x.bkp"))));
    QCOMPARE(backup.compressionRate(), rate);
}

void TestBackupFileLayout::maxSizeZeroNeverSplits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.bin"));
    QVERIFY(writeFile(path, randomBytes(200000)));
    TBackupFile backup;
    // A maximum size of 0 turns spanning off: no NEXT:DISK mark, no x.002 volume and no dialog
    // asking for another disk, even for 200000 bytes.
    backup.setMaxSize(0);
    QVERIFY(backup.backup({path}, dir.filePath(QStringLiteral("x.bkp"))));
    QVERIFY(!readFile(dir.filePath(QStringLiteral("x.bkp"))).contains("NEXT:DISK"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.002"))));
    QCOMPARE(DialogService::instance().shown().size(), 0);
}

void TestBackupFileLayout::streamTargetWritesSameBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados.txt"));
    QVERIFY(writeFile(path, textBytes(50000), fileDate));
    TBackupFile toFile;
    QVERIFY(toFile.backup({path}, dir.filePath(QStringLiteral("x.bkp"))));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The container goes on after the stream's current position, so the prefix stays and the
    // buffer is left open for its owner.
    buffer.write("prefix"); // the owner's stream is used where it stands
    TBackupFile toStream;
    toStream.setOutputStream(&buffer);
    // Writing to a stream ignores the maximum size of 1, so the bytes equal the file container
    // with no spanning.
    toStream.setMaxSize(1); // spanning applies to files only
    QVERIFY(toStream.backup({path}, TBackupFile::streamName));
    QVERIFY(buffer.isOpen());
    QCOMPARE(buffer.data(), "prefix" + readFile(dir.filePath(QStringLiteral("x.bkp"))));
}

void TestBackupFileLayout::backupErrors_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder
    QTest::addColumn<bool>("fileList");
    QTest::addColumn<QString>("tempFolder"); // TMPDIR for the run, relative to the folder; empty: unchanged
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("target folder missing") << "nada/x.bkp" << false << QString() << 4 << "Impossível gravar no arquivo";
    QTest::newRow("target is a folder") << "pasta" << false << QString() << 4 << "Impossível gravar no arquivo";
    // TMPDIR pointing at a.txt, which is a file and not a folder, makes the temporary file for the
    // list fail with error 7.
    QTest::newRow("file list cannot be written")
        << "x.bkp" << true << "a.txt" << 7 // a file, not a folder
        << "Impossível criar o arquivo temporário para salvar a identificação do arquivo";
}

void TestBackupFileLayout::backupErrors()
{
    QFETCH(QString, target);
    QFETCH(bool, fileList);
    QFETCH(QString, tempFolder);
    QFETCH(int, error);
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("pasta"))));
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(path, "abc"));
    const QByteArray savedTemp = qgetenv("TMPDIR");
    if (!tempFolder.isEmpty())
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(tempFolder)));
    TBackupFile backup;
    backup.setSaveFileID(fileList);
    const bool ok = backup.backup({path}, dir.filePath(target));
    // TMPDIR is put back before any check, so a failing QVERIFY that returns early does not leave
    // it changed for the rows that follow.
    qputenv("TMPDIR", savedTemp);
    QVERIFY(!ok);
    QCOMPARE(backup.lastError(), error);
    // After a failed backup the object no longer reports itself busy, so it can be used again.
    QVERIFY(!backup.busy());
    // No error handler: nothing is shown; the error stays for the owner to read.
    QCOMPARE(DialogService::instance().shown().size(), 0);
    QCOMPARE(TBackupFile::errorText(backup.lastError()), text);
}

QTEST_GUILESS_MAIN(TestBackupFileLayout)
#include "tst_backupfile_layout.moc"
