#pragma once

#include <QString>

namespace armavelo {

// A hidden folder of one run (".armavelo-temp-" and six characters) inside the folder a run
// writes to, for its copies and half-written files: on the target's file system, so a finished
// file moves into place with a rename, and where the next run looks for what a killed run left.
//
// Its owner holds a lock on the folder while it lives; creating one first removes every folder of
// that prefix whose lock nobody holds (left by a run that was killed or crashed). Destroying it
// removes the folder with whatever is still in it. Where the file system offers no locks, leftovers
// are kept rather than risk removing the folder of a run still going on.
class ScratchFolder
{
public:
    static const QString prefix; // ".armavelo-temp-"

    explicit ScratchFolder(const QString &parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    // Portuguese, when the folder could not be made.
    QString errorString() const { return m_error; }

    // Removes the leftover folders in `parent`; returns how many were removed.
    static int removeStale(const QString &parent);

private:
    QString m_path;
    QString m_error;
    int m_lock = -1;
};

} // namespace armavelo
