#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace armavelo {

// Moves unpacked files from a staging folder into the program folder. Each file replaced is kept
// beside it as "<name>.ant" (the previous ".ant" goes away with this object once the swap
// succeeded) and its mode passes to the file that replaces it, so a package whose entries carry no
// Unix permissions cannot install a program that does not start; any failure, or a check of the
// placed files that fails, puts every file back as it was. Renames only, so staging and program
// folder must be on the same file system, and a running program can be replaced.
class ProgramFolderSwap
{
public:
    using RenameFunction = std::function<bool(const QString &from, const QString &to)>;

    ProgramFolderSwap(const QString &programDir, const QString &stagingDir);

    // Says why the placed files cannot stay (the new program does not start), empty when they can.
    using Check = std::function<QString()>;

    // `files` are paths relative to both folders. False with a Portuguese reason after undoing:
    // also when `check`, run once every file is in place, gives a reason.
    bool run(const QStringList &files, QString *error, const Check &check = {});

    // Whether this user can create, rename and remove files in `dir`.
    static bool canWrite(const QString &dir);
    static QString backupName(const QString &path) { return path + QStringLiteral(".ant"); }

    // For tests: the rename used for every move (a failing one shows the undo).
    void setRename(RenameFunction rename) { m_rename = std::move(rename); }

private:
    struct Step
    {
        enum Kind { MadeDir, KeptOldBackup, KeptAsBackup, Placed } kind;
        QString from;
        QString to;
    };
    bool place(const QString &file);
    bool move(const QString &from, const QString &to, Step::Kind kind);
    void undo();

    QString m_programDir;
    QString m_stagingDir;
    // The ".ant" files of the previous update, until this one succeeded.
    std::unique_ptr<QTemporaryDir> m_oldBackups;
    RenameFunction m_rename;
    QList<Step> m_done;
};

} // namespace armavelo
