#pragma once

#include <QString>
#include <QStringList>

namespace armavelo {

// The files no file the program writes may take the place of: the open database with its journal
// and WAL files, the copy a restore keeps of the previous database, and a backup being read. They
// are registered while in use (an open Database registers its own) and compared by what the file
// is on the disk, its device and inode (for a file not there yet: its folder's and its name),
// never by how a name is spelt, so another spelling, a link or a relative path is caught too.
// ReplacementFile refuses them; a save dialog asks again.
class ProtectedFiles
{
public:
    // Keeps `paths`, each described as `what` ("o banco de dados aberto"), protected while the
    // guard lives.
    class Guard
    {
    public:
        Guard() = default;
        Guard(const QStringList &paths, const QString &what);
        ~Guard();
        Guard(Guard &&other) noexcept;
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        int m_id = 0;
    };

    // The copy a restore keeps of the database it replaces, beside it: "Dados.anterior.mdb".
    static QString previousCopyName() { return QStringLiteral("Dados.anterior.mdb"); }

    // The files of the SQLite database `file` a writer must not replace: the file, its journal,
    // WAL and shared-memory files, and the previous copy a restore keeps beside it.
    static QStringList databaseFiles(const QString &file);

    // Empty when `target` may be written; otherwise why not (Portuguese).
    static QString conflict(const QString &target);
    // Whether the two paths name the same file (or, when missing, the same name in the same folder).
    static bool sameFile(const QString &a, const QString &b);
};

} // namespace armavelo
