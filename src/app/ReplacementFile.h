#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <memory>

namespace armavelo {

class ScratchFolder;

// A file the program writes for the user (a report, a spreadsheet, a backup container, a restored
// file), written under a temporary name in a scratch folder beside its target and renamed over
// the target only when whole: every write succeeded, the data reached the disk (flush and fsync)
// and the file closed without error. A failed, stopped or killed write leaves the old file as it
// was; what a killed one leaves behind is removed by the next run writing to that folder.
class ReplacementFile
{
public:
    // `scratch`: the run's scratch folder on the target's file system, when files of one run share
    // one; without it the file makes its own beside the target.
    explicit ReplacementFile(const QString &target, ScratchFolder *scratch = nullptr);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Lets the file replace one that ProtectedFiles guards: only for the restore's own copies.
    void allowProtected() { m_allowProtected = true; }

    // Creates the temporary file and opens device() for writing. Refuses (errorString() says why)
    // a target that is the open database, one of its files, or another file ProtectedFiles guards.
    bool open();
    // Writes to the temporary file; the first failure is kept and makes finish() and commit() fail.
    QIODevice &device();
    // For writers that take a file name and write it themselves (call finish() first so that the
    // file is not open twice); commit() checks what they left there.
    QString temporaryPath() const { return m_tempPath; }
    // Writes out what is buffered, forces it to the disk, stamps `modified` (when valid) and closes.
    bool finish(const QDateTime &modified = {});
    // Finishes when still open, gives the file the permissions of the one it replaces and renames
    // it over `finalName` (the target when empty).
    bool commit(const QString &finalName = {}, const QDateTime &modified = {});

    const QString &target() const { return m_target; }
    // Portuguese: which file could not be written, and why.
    QString errorString() const;

private:
    class Device;

    bool fail(int errorNumber);
    bool refuseProtected(const QString &destination);

    QString m_target;
    ScratchFolder *m_scratch = nullptr;
    std::unique_ptr<ScratchFolder> m_ownScratch;
    std::unique_ptr<Device> m_device;
    QString m_tempPath;
    QString m_scratchError;
    QString m_refusal;
    bool m_allowProtected = false;
    int m_errno = 0;
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace armavelo
