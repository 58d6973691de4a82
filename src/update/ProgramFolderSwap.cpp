/*
 * Moves staged files into the program folder by renames and records each step so that a failure
 * can be rolled back. run() first checks that no target is a real folder and no parent path is a
 * file. Then, for each file, it creates the missing parent folders and calls place(). place()
 * parks any older ".ant" in a temporary folder, moves the current file to ".ant" and renames the
 * staged file in. Each successful mkdir or rename is appended to m_done, and undo() replays that
 * list backwards.
 */
#include "ProgramFolderSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace armavelo {

// QFile::rename does not overwrite an existing target, which is why place() moves any existing
// file out of the way first.
ProgramFolderSwap::ProgramFolderSwap(const QString &programDir, const QString &stagingDir)
    : m_programDir(programDir), m_stagingDir(stagingDir),
      m_rename([](const QString &from, const QString &to) { return QFile::rename(from, to); })
{
}

bool ProgramFolderSwap::canWrite(const QString &dir)
{
    // Asking the file system beats reading permission bits (ACLs, read-only mounts, root).
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".armavelo-XXXXXX")));
    // The probe file is removed when probe goes out of scope, so a successful check leaves nothing
    // behind.
    return probe.open();
}

bool ProgramFolderSwap::move(const QString &from, const QString &to, Step::Kind kind)
{
    // Only successful renames are recorded, so undo never tries to move back a file that did not
    // move.
    if (!m_rename(from, to))
        return false;
    m_done.append({kind, from, to});
    return true;
}

bool ProgramFolderSwap::place(const QString &file)
{
    const QString target = QDir(m_programDir).filePath(file);
    const QString backup = backupName(target);
    // The ".ant" of the previous update waits in a folder of its own until this swap succeeded.
    if (QFileInfo(backup).exists() || QFileInfo(backup).isSymLink()) {
        if (!m_oldBackups)
            m_oldBackups =
                std::make_unique<QTemporaryDir>(QDir(m_programDir).filePath(QStringLiteral(".armavelo-ant-XXXXXX")));
        if (!m_oldBackups->isValid())
            return false;
        const QString kept = QDir(m_oldBackups->path()).filePath(file);
        if (!QDir().mkpath(QFileInfo(kept).path()) || !move(backup, kept, Step::KeptOldBackup))
            return false;
    }
    const QString staged = QDir(m_stagingDir).filePath(file);
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        // The replacement runs (or not) as the file it replaces did.
        if (QFileInfo(target).isFile() && !QFileInfo(staged).isSymLink() &&
            !QFile::setPermissions(staged, QFileInfo(target).permissions()))
            return false;
        // The current file becomes "<name>.ant"; when there was none, undo simply moves the new
        // file back into staging.
        if (!move(target, backup, Step::KeptAsBackup))
            return false;
    }
    return move(staged, target, Step::Placed);
}

bool ProgramFolderSwap::run(const QStringList &files, QString *error, const Check &check)
{
    // Cleared so that undo reverses only this run's steps.
    m_done.clear();
    const QDir program(m_programDir);
    QString failed;
    // Checked before anything moves: a folder where a file goes cannot be replaced.
    for (const QString &file : files) {
        const QFileInfo target(program.filePath(file));
        // A symlink to a folder passes, because it is renamed like a file.
        if (target.isDir() && !target.isSymLink())
            failed = file;
        // Walks from the file's folder up to ".": for "lib/x/a.so" it checks "lib/x" and then
        // "lib"; either one existing as a non-folder fails the file.
        for (QString parent = QFileInfo(file).path(); failed.isEmpty() && parent != QLatin1String(".");
             parent = QFileInfo(parent).path()) {
            const QFileInfo folder(program.filePath(parent));
            if (folder.exists() && !folder.isDir())
                failed = file;
        }
        if (!failed.isEmpty())
            break;
    }
    for (qsizetype i = 0; failed.isEmpty() && i < files.size(); ++i) {
        const QString &file = files.at(i);
        // Missing folders are made one level at a time, so the undo can remove exactly those.
        QStringList missing;
        for (QString parent = QFileInfo(file).path(); parent != QLatin1String("."); parent = QFileInfo(parent).path()) {
            if (!QFileInfo::exists(program.filePath(parent)))
                missing.prepend(program.filePath(parent));
        }
        for (const QString &dir : std::as_const(missing)) {
            if (!QDir().mkdir(dir)) {
                failed = file;
                break;
            }
            // Each folder is recorded right after its mkdir, so undo removes them innermost first,
            // after the files inside have moved back.
            m_done.append({Step::MadeDir, QString(), dir});
        }
        if (failed.isEmpty() && !place(file))
            failed = file;
    }
    // The check runs only once every file is placed, so it sees the new files in the program
    // folder.
    const QString refused = failed.isEmpty() && check ? check() : QString();
    if (failed.isEmpty() && refused.isEmpty()) {
        // Destroying the temporary folder deletes the previous update's parked ".ant" files.
        m_oldBackups.reset();
        return true;
    }
    // Undo runs before the parked folder is destroyed, so the old ".ant" files are moved back out
    // of it first.
    undo();
    m_oldBackups.reset();
    if (error)
        *error = !refused.isEmpty() ? refused + QStringLiteral(" Os arquivos anteriores foram restaurados.")
                                    : QStringLiteral("Não foi possível substituir %1 na pasta do programa. Os arquivos "
                                                     "anteriores foram mantidos.")
                                          .arg(failed);
    return false;
}

void ProgramFolderSwap::undo()
{
    for (auto it = m_done.crbegin(); it != m_done.crend(); ++it) {
        // rmdir removes only an empty folder; because the steps run newest first, each made folder
        // is already emptied when its turn comes.
        if (it->kind == Step::MadeDir)
            QDir().rmdir(it->to);
        else
            QFile::rename(it->to, it->from);
    }
    m_done.clear();
}

} // namespace armavelo
