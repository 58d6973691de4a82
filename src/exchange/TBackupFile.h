#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace armavelo {

class ChunkCodec;
class VolumeReader;
class VolumeWriter;
struct ListedFile;

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// One file held by a container, as read back by TBackupFile::listar.
struct BackupEntry
{
    QString name;          // as stored: full path in lower case, or "FILE:LIST"
    quint32 date = 0;      // packed DOS date and time
    qint64 size = 0;       // bytes once restored
    qint64 storedSize = 0; // bytes its chunks take in the container, counts included
};

struct BackupContents
{
    QString title;
    qint64 sizeTotal = 0;
    int filesTotal = 0;
    QList<BackupEntry> entries;
};

// Writes and reads backup containers: any number of files, each cut into chunks of 16384 bytes
// compressed one by one with zlib, optionally spread over numbered volume files. The byte layout
// is the one the program's Windows predecessor wrote, so containers move between the two.
//
// Memory stays fixed whatever the file sizes: a run uses one input and one output area of one
// chunk each. Runs happen on the caller's thread. The component asks nothing and shows nothing:
// progress, the next volume and errors go to the handlers its owner installs (a window asks and
// paints in them, the command-line tool prints), so a run with no one watching never waits on a
// hidden question. A progress handler may clear its flag to stop the run.
//
// bmIncremental takes the files modified after modifiedAfter() (all files when it is not set).
//
// Without a next-volume handler the volumes are looked for beside the first one (written there when
// backing up); a missing one ends a restore with code 1.
//
// Errors travel one way: a run that fails returns false and keeps the first error in lastError()
// (code), lastErrorText() (its text) and lastErrorDetail() (the particulars: which file, which
// volume, why). A run stopped by its owner returns false with no error.
//
// Written and read files are guarded beyond a plain copy:
// - a container written to files (and every restored file) goes to a temporary name beside its
//   target and takes its name only once whole; restored files take theirs only once the whole
//   container has been read and agrees with its header, so a run that fails or stops anywhere
//   leaves the earlier files as they were;
// - what a container carries is checked, since it has no identifier of its backup set: the next
//   volume must be the one numbered after the current, every chunk but a file's last must hold a
//   whole chunk, and the files and bytes read must be those the header declares (code 10);
// - stored names that would leave the target folder, directly or through a link already inside it,
//   are refused (code 8), as are names holding control characters (code 9); a file standing where
//   a folder of a stored name should be is an error (code 1), not a file silently left out;
// - chunks whose count exceeds a chunk, that do not inflate or inflate beyond a chunk end the run as
//   a damaged container (codes 5 and 6) instead of overrunning anything.
class TBackupFile
{
public:
    enum Error {
        NoError = 0,
        ReadError = 1,         // a listed file cannot be read, a restored one cannot be written
        HeaderError = 3,       // the container's header cannot be read
        WriteError = 4,        // the container cannot be created or written
        InvalidContainer = 5,  // damaged container
        CompressionError = 6,  // zlib failed, or a chunk does not inflate within a chunk
        TempFileError = 7,     // the file list entry cannot be written
        PathOutsideTarget = 8, // a stored name would be restored outside the target folder
        InvalidName = 9,       // a stored name holds control characters
        SetMismatch = 10,      // volumes out of order or of another backup, contents unlike the header
    };

    using ProgressHandler =
        std::function<void(TBackupFile &sender, const QString &fileName, int percent, bool &continueRun)>;
    using NeedDiskHandler = std::function<void(TBackupFile &sender, quint16 diskId, bool &continueRun)>;
    using RestoreFileHandler =
        std::function<void(TBackupFile &sender, QString &fileName, qint32 storedDate, bool &doRestore)>;
    // The stream is the restored file, still open under its temporary name; the handler may add
    // to it or rename the result through fileName.
    using FileRestoredHandler = std::function<void(TBackupFile &sender, QString &fileName, QIODevice &stream)>;

    // Target or source name meaning the owner's stream instead of a file.
    static const QString streamName;
    static constexpr int chunkSize = 16384;

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile &) = delete;
    TBackupFile &operator=(const TBackupFile &) = delete;

    static QString errorText(int code);

    // Writes the files named by `fileList` into `target` (or the output stream). Returns true
    // when the whole container was written.
    bool backup(const QStringList &fileList, const QString &target);
    // Restores the container `source` (first volume, or the input stream) into `targetPath`, or
    // where each file came from when it is empty. Returns false at once, reporting nothing, when
    // the source does not exist.
    bool restaurar(const QString &source, const QString &targetPath);
    // Reads the container like a restore that writes nothing, for its title, totals and files.
    bool listar(const QString &source, BackupContents &contents);

    void stop() { m_continue = false; }
    bool busy() const { return m_busy; }
    // 100 - compressed / original in percent after a backup; 0 when there was no data.
    int compressionRate() const;

    QString backupTitle() const { return m_backupTitle; }
    void setBackupTitle(const QString &title) { m_backupTitle = title; }
    TBackupMode backupMode() const { return m_backupMode; }
    void setBackupMode(TBackupMode mode) { m_backupMode = mode; }
    QDateTime modifiedAfter() const { return m_modifiedAfter; }
    void setModifiedAfter(const QDateTime &time) { m_modifiedAfter = time; }
    TCompressionLevel compressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(TCompressionLevel level) { m_compressionLevel = level; }
    TRestoreMode restoreMode() const { return m_restoreMode; }
    void setRestoreMode(TRestoreMode mode) { m_restoreMode = mode; }
    qint64 maxSize() const { return m_maxSize; }
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    bool restoreFullPath() const { return m_restoreFullPath; }
    void setRestoreFullPath(bool on) { m_restoreFullPath = on; }
    bool saveFileID() const { return m_saveFileID; }
    void setSaveFileID(bool on) { m_saveFileID = on; }
    void setInputStream(QIODevice *stream) { m_inputStream = stream; }
    void setOutputStream(QIODevice *stream) { m_outputStream = stream; }

    void setOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }
    void setOnNeedDisk(NeedDiskHandler handler) { m_onNeedDisk = std::move(handler); }
    void setOnRestoreFile(RestoreFileHandler handler) { m_onRestoreFile = std::move(handler); }
    void setOnFileRestored(FileRestoredHandler handler) { m_onFileRestored = std::move(handler); }

    int filesTotal() const { return m_filesTotal; }
    qint64 sizeTotal() const { return m_sizeTotal; }
    int filesProcessed() const { return m_filesProcessed; }
    int lastError() const { return m_lastErr; }
    // The last error's text ("Impossível ler o arquivo"), or empty.
    QString lastErrorText() const { return m_lastErrText; }
    // Portuguese particulars of the last error (the file, the volume, the reason), or empty.
    QString lastErrorDetail() const { return m_lastErrDetail; }

private:
    struct FileJob;
    struct ReadRun;

    void setError(int code, const QString &detail = {}, const QString &text = {});
    void reportProgress(const QString &fileName, int percent);
    void askForDisk(int number);

    QByteArray fileListText() const;
    bool writeHeader(VolumeWriter &writer);
    void storeFile(const ListedFile &file, qint64 size, VolumeWriter &writer, ChunkCodec &codec, int &volume);
    bool startNextVolume(VolumeWriter &writer, int &volume);

    bool readContainer(const QString &source, const QString &targetPath, BackupContents *listing);
    bool readHeader(VolumeReader &reader, QString &title);
    bool prepareJob(FileJob &job, const QString &storedName, const QString &folder, BackupContents *listing);
    bool checkDataMark(VolumeReader &reader, const FileJob &job);
    bool transferChunks(VolumeReader &reader, ChunkCodec &codec, FileJob &job);
    bool switchVolume(VolumeReader &reader, const QByteArray &record);
    void finishJob(FileJob &job);
    bool agreesWithHeader();
    void commitRestored();

    QString m_backupTitle;
    TBackupMode m_backupMode = bmAll;
    QDateTime m_modifiedAfter;
    TCompressionLevel m_compressionLevel = clDefault;
    TRestoreMode m_restoreMode = rmAll;
    qint64 m_maxSize = 0;
    bool m_restoreFullPath = false;
    bool m_saveFileID = false;
    QIODevice *m_inputStream = nullptr;
    QIODevice *m_outputStream = nullptr;

    ProgressHandler m_onProgress;
    NeedDiskHandler m_onNeedDisk;
    RestoreFileHandler m_onRestoreFile;
    FileRestoredHandler m_onFileRestored;

    QList<ListedFile> m_fileList;
    QString m_currentFile;
    qint64 m_progressSize = 0;
    qint64 m_compressedTotal = 0;
    qint64 m_sizeTotal = 0;
    int m_filesTotal = 0;
    int m_filesProcessed = 0;
    int m_lastErr = NoError;
    QString m_lastErrText;
    QString m_lastErrDetail;
    std::unique_ptr<ReadRun> m_read;
    bool m_busy = false;
    bool m_continue = false;
};

} // namespace armavelo
