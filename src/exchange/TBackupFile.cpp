#include "TBackupFile.h"

#include "ChunkCodec.h"
#include "DosDateTime.h"
#include "FileListBuilder.h"
#include "RestorePath.h"
#include "VolumeFileName.h"
#include "VolumeReader.h"
#include "VolumeWriter.h"
#include "app/AnsiCodec.h"
#include "app/ProtectedFiles.h"
#include "app/ReplacementFile.h"
#include "app/ScratchFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace armavelo {

namespace {

constexpr char dataMark[4] = {'E', 'C', '2', '\0'};
const QByteArray nextDiskTag = QByteArrayLiteral("NEXT:DISK");
const QString fileListName = QStringLiteral("FILE:LIST");
// A volume takes no further chunk once it holds its limit less a chunk and some slack.
constexpr qint64 volumeReserve = TBackupFile::chunkSize + 100;
// Bounds for lengths read from a container, so a damaged one cannot make us allocate wildly.
constexpr qint32 maxNameLength = 32767;
constexpr qint32 maxTitleLength = 1 << 20;

int zlibLevel(TCompressionLevel level)
{
    switch (level) {
    case clFastest:
        return 1;
    case clNone:
        return 0;
    case clMax:
        return 9;
    case clDefault:
        break;
    }
    return -1;
}

// round(part / whole * 100), half to even, within 0..100; 0 when there is nothing to measure.
int percentOf(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    const double percent = std::nearbyint(double(part) * 100.0 / double(whole));
    return int(std::clamp(percent, 0.0, 100.0));
}

// A restored file that cannot be created or written: code 1, in words that say so.
const QString writeFailureText = QStringLiteral("Impossível gravar o arquivo");

// Fills `buffer` with up to one chunk, at most `limit` bytes; returns the bytes read, -1 on a read
// error.
qint64 readChunk(QFile &file, char *buffer, qint64 limit)
{
    const qint64 wanted = std::min<qint64>(TBackupFile::chunkSize, limit);
    qint64 done = 0;
    while (done < wanted) {
        const qint64 n = file.read(buffer + done, wanted - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Control characters (C0, DEL, C1, NUL among them) would reach file names and terminals as they are.
bool isValidName(const QString &name)
{
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// `name` with its control characters written as \\xNN, for messages.
QString printable(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            out +=
                QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool readName(VolumeReader &reader, QByteArray &name)
{
    qint32 length = 0;
    if (!reader.readInt32(length) || length < 0 || length > maxNameLength)
        return false;
    name.resize(length);
    return length == 0 || reader.read(name.data(), length);
}

} // namespace

const QString TBackupFile::streamName = QStringLiteral(":STREAM");

// One file being read back: restored into `output`, listed into `entry`, or skipped (its chunks
// still read, for its size and to check them).
struct TBackupFile::FileJob
{
    QString storedName;
    QString outName;
    quint32 date = 0;
    std::unique_ptr<ReplacementFile> output;
    BackupEntry *entry = nullptr;
    bool shortChunk = false; // the last chunk held less than a whole chunk: it must be the file's last
};

// A reading run: what it has found so far, and the restored files waiting for the end of the
// container before they take their names.
struct TBackupFile::ReadRun
{
    QString folder; // the target folder with a final '/', or empty
    int volume = 1;
    int files = 0;     // file records, the file list entry left out
    quint64 bytes = 0; // bytes of every record's data, the file list entry included
    std::map<QString, std::unique_ptr<ScratchFolder>> scratch; // by folder
    std::vector<std::pair<std::unique_ptr<ReplacementFile>, QString>> restored;
    QHash<QString, quint32> restoredDates; // names restored by this run, with their stored dates

    // The run's scratch folder for `outName`: one in the target folder for all of a restore into a
    // folder, else one in each folder restored into.
    ScratchFolder *scratchFor(const QString &outName, QString *error)
    {
        const QString key =
            !folder.isEmpty() && outName.startsWith(folder) ? folder : QFileInfo(outName).absolutePath();
        auto &slot = scratch[key];
        if (!slot) {
            QDir().mkpath(key);
            slot = std::make_unique<ScratchFolder>(key);
        }
        if (slot->isValid())
            return slot.get();
        *error = slot->errorString();
        scratch.erase(key);
        return nullptr;
    }
};

TBackupFile::TBackupFile() = default;

TBackupFile::~TBackupFile() = default;

QString TBackupFile::errorText(int code)
{
    switch (code) {
    case ReadError:
    case HeaderError:
        return QStringLiteral("Impossível ler o arquivo");
    case WriteError:
        return QStringLiteral("Impossível gravar no arquivo");
    case InvalidContainer:
        return QStringLiteral("Tipo de arquivo inválido");
    case CompressionError:
        return QStringLiteral("Erro na compactação");
    case TempFileError:
        return QStringLiteral("Impossível criar o arquivo temporário para salvar a identificação do arquivo");
    case PathOutsideTarget:
        return QStringLiteral("Nome de arquivo fora da pasta de destino");
    case InvalidName:
        return QStringLiteral("Nome de arquivo inválido no backup");
    case SetMismatch:
        return QStringLiteral("Volume trocado ou de outro backup");
    default:
        return {};
    }
}

int TBackupFile::compressionRate() const
{
    if (m_sizeTotal <= 0)
        return 0;
    return 100 - percentOf(m_compressedTotal, m_sizeTotal);
}

void TBackupFile::setError(int code, const QString &detail, const QString &text)
{
    if (m_lastErr == NoError) {
        m_lastErr = code;
        m_lastErrText = text.isEmpty() ? errorText(code) : text;
        m_lastErrDetail = detail;
    }
    m_continue = false;
}

void TBackupFile::reportProgress(const QString &fileName, int percent)
{
    if (m_onProgress) {
        bool continueRun = true;
        m_onProgress(*this, fileName, percent, continueRun);
        if (!continueRun)
            m_continue = false;
    }
}

void TBackupFile::askForDisk(int number)
{
    // Without a handler nobody is there to change disks: the volumes are files beside the first.
    if (!m_onNeedDisk)
        return;
    bool continueRun = true;
    m_onNeedDisk(*this, quint16(number), continueRun);
    if (!continueRun)
        m_continue = false;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool TBackupFile::backup(const QStringList &fileList, const QString &target)
{
    if (m_busy)
        return false;
    m_lastErr = NoError;
    m_lastErrText.clear();
    m_lastErrDetail.clear();
    m_busy = true;
    m_filesProcessed = 0;
    m_progressSize = 0;
    m_compressedTotal = 0;
    const bool toStream = target == streamName;
    const QString excluded = toStream ? QString() : QFileInfo(target).absoluteFilePath();
    const QDateTime since = m_backupMode == bmIncremental ? m_modifiedAfter : QDateTime();
    m_fileList = FileListBuilder(excluded, since).expand(fileList);
    m_continue = true;
    reportProgress(QString(), 0);

    // Each file is stored with the size summed here, so the header declares exactly what follows.
    QHash<QString, qint64> sizes;
    qint64 sizeTotal = 0;
    for (const ListedFile &file : std::as_const(m_fileList)) {
        const QFileInfo info(file.path);
        if (info.isFile()) {
            sizes.insert(file.path, info.size());
            sizeTotal += info.size();
        }
    }
    const qsizetype listedFiles = sizes.size();

    std::unique_ptr<QTemporaryFile> listFile;
    if (m_saveFileID) {
        const QByteArray text = fileListText();
        const QString tempFolder = QDir::tempPath(); // empty when the folder does not exist
        listFile = std::make_unique<QTemporaryFile>(tempFolder + QStringLiteral("/FIDXXXXXX"));
        if (tempFolder.isEmpty() || !listFile->open() || listFile->write(text) != text.size() || !listFile->flush()) {
            setError(TempFileError);
        } else {
            m_fileList.prepend({listFile->fileName(), fileListName});
            sizes.insert(listFile->fileName(), text.size());
            sizeTotal += text.size();
        }
    }
    m_sizeTotal = sizeTotal;
    m_filesTotal = int(listedFiles);

    bool whole = false;
    if (m_lastErr == NoError) {
        auto writer =
            toStream ? std::make_unique<VolumeWriter>(m_outputStream) : std::make_unique<VolumeWriter>(target);
        if (!writer->open() || !writeHeader(*writer)) {
            setError(WriteError);
        } else {
            ChunkCodec codec(zlibLevel(m_compressionLevel));
            int volume = 1;
            for (const ListedFile &file : std::as_const(m_fileList)) {
                if (!m_continue)
                    break;
                // A file that was not there when the sizes were summed is not in the header.
                if (sizes.contains(file.path))
                    storeFile(file, sizes.value(file.path), *writer, codec, volume);
            }
            if (m_continue) {
                whole = writer->writeInt32(0);
                if (!whole)
                    setError(WriteError);
            }
        }
        if (!writer->closeVolume() || (whole && m_lastErr == NoError && !writer->commitVolumes()))
            setError(WriteError);
        if (m_lastErr == WriteError && m_lastErrDetail.isEmpty())
            m_lastErrDetail = writer->errorString();
    }

    listFile.reset();
    m_currentFile.clear();
    reportProgress(QString(), 100);
    m_busy = false;
    return whole && m_lastErr == NoError;
}

QByteArray TBackupFile::fileListText() const
{
    QString text;
    for (const ListedFile &file : m_fileList) {
        const QFileInfo info(file.path);
        if (!info.isFile())
            continue;
        text += file.storedName + QLatin1Char('\t') + QString::number(qint32(DosDateTime::pack(info.lastModified()))) +
                QLatin1Char('=') + QString::number(info.size()) + QStringLiteral("\r\n");
    }
    return AnsiCodec::encode(text);
}

bool TBackupFile::writeHeader(VolumeWriter &writer)
{
    const QByteArray title = AnsiCodec::encode(m_backupTitle);
    // The total is kept in 32 bits; larger sums wrap, as containers have always done.
    const auto sizeTotal = qint32(quint32(quint64(m_sizeTotal) & 0xFFFFFFFFu));
    return writer.writeInt32(qint32(title.size())) && writer.write(title.constData(), title.size()) &&
           writer.writeInt32(sizeTotal) && writer.writeInt32(m_filesTotal);
}

void TBackupFile::storeFile(const ListedFile &file, qint64 size, VolumeWriter &writer, ChunkCodec &codec, int &volume)
{
    const QFileInfo info(file.path);
    m_currentFile = file.path;
    QFile input(file.path);
    // Vanished or unreadable since the sizes were summed: the header would not match the container.
    if (!info.isFile() || !input.open(QIODevice::ReadOnly)) {
        setError(ReadError, QStringLiteral("Não foi possível ler o arquivo %1 (%2).")
                                .arg(QDir::toNativeSeparators(file.path), input.errorString()));
        return;
    }
    const QByteArray name = AnsiCodec::encode(file.storedName);
    if (!writer.writeInt32(qint32(name.size())) || !writer.write(name.constData(), name.size()) ||
        !writer.writeInt32(qint32(DosDateTime::pack(info.lastModified()))) || !writer.write(dataMark, 4)) {
        setError(WriteError);
        return;
    }
    m_compressedTotal += 4;

    const bool spanning = m_maxSize != 0 && writer.isFile();
    // The file as it was when listed: what it grew by since is left for the next backup.
    qint64 left = size;
    while (m_continue && left > 0) {
        const qint64 read = readChunk(input, codec.input(), left);
        if (read <= 0) {
            setError(ReadError, QStringLiteral("Não foi possível ler o arquivo %1 (%2).")
                                    .arg(QDir::toNativeSeparators(file.path),
                                         read < 0 ? input.errorString() : QStringLiteral("o arquivo diminuiu")));
            return;
        }
        if (spanning && writer.volumeBytes() >= m_maxSize - volumeReserve && !startNextVolume(writer, volume))
            return;
        const int count = codec.pack(int(read));
        if (count == 0) {
            setError(CompressionError);
            return;
        }
        const char *bytes = count > 0 ? codec.output() : codec.input();
        if (!writer.writeInt32(count) || !writer.write(bytes, qAbs(count))) {
            setError(WriteError);
            return;
        }
        left -= read;
        m_compressedTotal += qAbs(count) + 4;
        m_progressSize += read;
        reportProgress(file.path, percentOf(m_progressSize, m_sizeTotal));
    }
    if (!m_continue)
        return; // stopped: the run ends here, the file left incomplete
    if (!writer.writeInt32(0)) {
        setError(WriteError);
        return;
    }
    ++m_filesProcessed;
}

bool TBackupFile::startNextVolume(VolumeWriter &writer, int &volume)
{
    const int next = volume + 1;
    if (next > 999) {
        setError(WriteError);
        return false;
    }
    const QByteArray record = nextDiskTag + QByteArray::number(next).rightJustified(3, '0');
    if (!writer.writeInt32(0) || !writer.writeInt32(qint32(record.size())) ||
        !writer.write(record.constData(), record.size()) || !writer.closeVolume()) {
        setError(WriteError);
        return false;
    }
    askForDisk(next);
    if (!m_continue)
        return false;
    if (!writer.openVolume(next) || !writer.write(dataMark, 4)) {
        setError(WriteError);
        return false;
    }
    m_compressedTotal += 4;
    volume = next;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool TBackupFile::restaurar(const QString &source, const QString &targetPath)
{
    if (m_busy || (source != streamName && !QFileInfo(source).isFile()))
        return false;
    // No file restored from the container may take its own place while it is read.
    const ProtectedFiles::Guard reading(source != streamName ? QStringList{source} : QStringList{},
                                        QStringLiteral("o backup que está sendo restaurado"));
    return readContainer(source, targetPath, nullptr);
}

bool TBackupFile::listar(const QString &source, BackupContents &contents)
{
    contents = BackupContents();
    if (m_busy || (source != streamName && !QFileInfo(source).isFile()))
        return false;
    return readContainer(source, QString(), &contents);
}

bool TBackupFile::readContainer(const QString &source, const QString &targetPath, BackupContents *listing)
{
    m_lastErr = NoError;
    m_lastErrText.clear();
    m_lastErrDetail.clear();
    m_filesProcessed = 0;
    m_progressSize = 0;
    m_continue = true;
    auto reader =
        source == streamName ? std::make_unique<VolumeReader>(m_inputStream) : std::make_unique<VolumeReader>(source);
    const bool opened = reader->open();
    m_busy = true;
    m_read = std::make_unique<ReadRun>();
    // On every way out; restored files not committed are removed.
    const auto release = qScopeGuard([&] {
        reader->closeVolume();
        m_currentFile.clear();
        m_read.reset();
        m_busy = false;
    });

    QString title;
    if (!opened || !readHeader(*reader, title)) {
        setError(HeaderError);
        return false;
    }
    if (listing) {
        listing->title = title;
        listing->sizeTotal = m_sizeTotal;
        listing->filesTotal = m_filesTotal;
    }
    m_read->folder = targetPath;
    if (!m_read->folder.isEmpty() && !m_read->folder.endsWith(QLatin1Char('/')))
        m_read->folder += QLatin1Char('/');

    ChunkCodec codec;
    QByteArray name;
    bool nameRead = false;
    bool endReached = false;
    while (m_continue) {
        if (!nameRead && !readName(*reader, name)) {
            setError(InvalidContainer);
            break;
        }
        nameRead = false;
        if (name.isEmpty()) {
            endReached = true; // end mark
            break;
        }

        FileJob job;
        if (name.startsWith(nextDiskTag)) {
            // Data continuing on the next volume with no file before it: nothing to restore.
            if (!switchVolume(*reader, name))
                break;
        } else {
            job.storedName = AnsiCodec::decode(name);
            if (!isValidName(job.storedName)) {
                setError(InvalidName, printable(job.storedName));
                break;
            }
            qint32 date = 0;
            if (!reader->readInt32(date)) {
                setError(InvalidContainer);
                break;
            }
            job.date = quint32(date);
            if (!prepareJob(job, job.storedName, m_read->folder, listing))
                break;
        }
        // The file's data, possibly continued on further volumes; it is complete once a
        // record other than a volume switch follows.
        bool complete = false;
        while (checkDataMark(*reader, job) && transferChunks(*reader, codec, job)) {
            if (!readName(*reader, name)) {
                setError(InvalidContainer);
                break;
            }
            if (!name.startsWith(nextDiskTag)) {
                complete = nameRead = true;
                break;
            }
            if (!switchVolume(*reader, name))
                break;
        }
        if (!complete)
            break;
        finishJob(job);
    }
    if (endReached && m_continue && m_lastErr == NoError && agreesWithHeader() && !listing)
        commitRestored();

    reader->closeVolume();
    m_currentFile.clear();
    m_read.reset();
    reportProgress(QString(), 100);
    m_busy = false;
    return m_lastErr == NoError && m_continue;
}

bool TBackupFile::readHeader(VolumeReader &reader, QString &title)
{
    qint32 titleLength = 0;
    qint32 sizeTotal = 0;
    qint32 filesTotal = 0;
    if (!reader.readInt32(titleLength) || titleLength < 0 || titleLength > maxTitleLength)
        return false;
    QByteArray titleBytes(titleLength, '\0');
    if (!reader.read(titleBytes.data(), titleLength) || !reader.readInt32(sizeTotal) || !reader.readInt32(filesTotal))
        return false;
    title = AnsiCodec::decode(titleBytes);
    m_sizeTotal = quint32(sizeTotal); // a 32-bit total; read unsigned it covers up to 4 GiB
    m_filesTotal = filesTotal;
    return true;
}

bool TBackupFile::prepareJob(FileJob &job, const QString &storedName, const QString &folder, BackupContents *listing)
{
    if (storedName != fileListName)
        ++m_read->files;
    if (listing) {
        listing->entries.append({storedName, job.date, 0, 0});
        job.entry = &listing->entries.last();
        return true;
    }
    if (storedName == fileListName)
        return true; // never restored
    QString outName = RestorePath::outputName(storedName, folder, m_restoreFullPath);
    if (outName.isEmpty()) {
        setError(PathOutsideTarget, printable(storedName));
        return false;
    }
    const QFileInfo existing(outName);
    // A file restored earlier in this run counts as there, though it takes its name only at the end.
    const auto restored = m_read->restoredDates.constFind(outName);
    const bool exists = existing.exists() || restored != m_read->restoredDates.cend();
    const quint32 existingDate = restored != m_read->restoredDates.cend() ? *restored
                                 : exists                                 ? DosDateTime::pack(existing.lastModified())
                                                                          : 0;
    const bool older = exists && existingDate < job.date;
    bool doRestore = false;
    switch (m_restoreMode) {
    case rmAll:
        doRestore = true;
        break;
    case rmNoOverwrite:
        doRestore = !exists;
        break;
    case rmNewer:
        doRestore = !exists || older;
        break;
    case rmExisting:
        doRestore = exists;
        break;
    case rmExistingNewer:
        doRestore = older;
        break;
    }
    m_currentFile = outName;
    if (m_onRestoreFile)
        m_onRestoreFile(*this, outName, qint32(job.date), doRestore);
    if (!doRestore)
        return true;
    // Only the folders below the target are looked at: a name the handler moved elsewhere is the
    // owner's choice.
    if (!folder.isEmpty() && outName.startsWith(folder)) {
        switch (RestorePath::checkFolders(folder, outName)) {
        case RestorePath::FolderCheck::Usable:
            break;
        case RestorePath::FolderCheck::Link:
            setError(PathOutsideTarget,
                     QStringLiteral("%1: uma das pastas é um link, que poderia levar para fora da pasta de destino.")
                         .arg(printable(storedName)));
            return false;
        case RestorePath::FolderCheck::File:
            setError(ReadError,
                     QStringLiteral("Não foi possível criar a pasta de %1: existe um arquivo com o nome de uma das "
                                    "pastas.")
                         .arg(QDir::toNativeSeparators(outName)),
                     writeFailureText);
            return false;
        }
    }
    const QString dir = QFileInfo(outName).absolutePath();
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        setError(ReadError, QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(dir)),
                 writeFailureText);
        return false;
    }
    QString scratchError;
    ScratchFolder *scratch = m_read->scratchFor(outName, &scratchError);
    if (!scratch) {
        setError(ReadError, scratchError, writeFailureText);
        return false;
    }
    job.outName = outName;
    job.output = std::make_unique<ReplacementFile>(outName, scratch);
    if (!job.output->open()) {
        setError(ReadError, job.output->errorString(), writeFailureText);
        job.output.reset();
        return false;
    }
    return true;
}

bool TBackupFile::checkDataMark(VolumeReader &reader, const FileJob &job)
{
    char mark[4];
    if (reader.read(mark, sizeof mark) && std::memcmp(mark, dataMark, sizeof mark) == 0)
        return true;
    setError(job.output ? ReadError : InvalidContainer);
    return false;
}

bool TBackupFile::transferChunks(VolumeReader &reader, ChunkCodec &codec, FileJob &job)
{
    for (;;) {
        if (!m_continue)
            return false;
        qint32 count = 0;
        if (!reader.readInt32(count) || count > chunkSize || count < -chunkSize) {
            setError(InvalidContainer);
            return false;
        }
        if (count == 0)
            return true; // chunk end
        if (job.shortChunk) {
            // The writer fills every chunk but a file's last: data follows a chunk out of place.
            setError(SetMismatch,
                     QStringLiteral("Bloco incompleto no meio do arquivo %1.").arg(printable(job.storedName)));
            return false;
        }
        const int size = qAbs(count);
        if (!reader.read(codec.input(), size)) {
            setError(InvalidContainer);
            return false;
        }
        const char *data = codec.input();
        int length = size;
        if (count > 0) {
            length = codec.unpack(size);
            if (length < 0) {
                setError(CompressionError);
                return false;
            }
            data = codec.output();
        }
        job.shortChunk = length < chunkSize;
        m_read->bytes += quint64(length);
        if (job.entry) {
            job.entry->size += length;
            job.entry->storedSize += size + 4;
            continue;
        }
        if (!job.output)
            continue; // skipped: read for its size only
        if (job.output->device().write(data, length) != length) {
            setError(ReadError, job.output->errorString(), writeFailureText);
            return false;
        }
        m_progressSize += length;
        reportProgress(job.outName, percentOf(m_progressSize, m_sizeTotal));
    }
}

bool TBackupFile::switchVolume(VolumeReader &reader, const QByteArray &record)
{
    const QByteArray digits = record.mid(nextDiskTag.size());
    const bool wellFormed =
        digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!wellFormed) {
        setError(InvalidContainer);
        return false;
    }
    // Only the next volume: one naming itself or an earlier one would be read forever, one further
    // on leaves data out.
    const int number = digits.toInt();
    if (number != m_read->volume + 1) {
        setError(SetMismatch, QStringLiteral("O volume %1 indica o volume %2 como o seguinte; o seguinte seria o %3.")
                                  .arg(m_read->volume)
                                  .arg(number)
                                  .arg(m_read->volume + 1));
        return false;
    }
    if (!reader.isFile()) {
        setError(ReadError); // a stream has no further volumes
        return false;
    }
    reader.closeVolume();
    const QString next = volumeFileName(reader.firstVolume(), number);
    askForDisk(number);
    while (m_continue && !QFileInfo(next).isFile()) {
        if (!m_onNeedDisk) {
            setError(ReadError, QStringLiteral("Volume %1 do backup não encontrado: %2.")
                                    .arg(number)
                                    .arg(QDir::toNativeSeparators(next)));
            return false;
        }
        askForDisk(number);
    }
    if (!m_continue)
        return false;
    if (!reader.openVolume(next)) {
        setError(ReadError);
        return false;
    }
    m_read->volume = number;
    return true;
}

void TBackupFile::finishJob(FileJob &job)
{
    if (!job.output)
        return;
    ++m_filesProcessed;
    QString finalName = job.outName;
    if (m_onFileRestored)
        m_onFileRestored(*this, finalName, job.output->device());
    if (!job.output->finish(DosDateTime::unpack(job.date))) {
        setError(ReadError, job.output->errorString(), writeFailureText);
        return;
    }
    m_read->restoredDates.insert(finalName, job.date);
    m_read->restored.emplace_back(std::move(job.output), finalName);
}

bool TBackupFile::agreesWithHeader()
{
    // Both totals wrap at 32 bits, as the header keeps them.
    if (m_read->files == m_filesTotal && quint32(m_read->bytes) == quint32(m_sizeTotal))
        return true;
    setError(SetMismatch, QStringLiteral("O cabeçalho declara %1 arquivo(s) com %2 bytes; o backup contém %3 "
                                         "arquivo(s) com %4 bytes.")
                              .arg(m_filesTotal)
                              .arg(m_sizeTotal)
                              .arg(m_read->files)
                              .arg(m_read->bytes));
    return false;
}

void TBackupFile::commitRestored()
{
    for (auto &[file, finalName] : m_read->restored) {
        if (!file->commit(finalName)) {
            setError(ReadError, file->errorString(), writeFailureText);
            return;
        }
    }
}

} // namespace armavelo
