#pragma once

#include "TableSource.h"

#include <memory>

namespace armavelo {

// An Access (Jet 3 or Jet 4) database file read through mdbtools' libmdb: the old platform's
// Dados.mdb and the previous edition's BDArmavelo.mdb. Read only; texts arrive decoded from the
// file's own encoding. A zero-length text cannot be told from a missing one through libmdb and
// reads as missing.
class AccessFile : public TableSource
{
public:
    AccessFile();
    ~AccessFile() override;
    AccessFile(const AccessFile &) = delete;
    AccessFile &operator=(const AccessFile &) = delete;

    // False with `error` (Portuguese) set when the file cannot be read as an Access database.
    bool open(const QString &fileName, QString *error = nullptr);
    void close();
    bool isOpen() const;

    QStringList tableNames() const override;
    std::optional<SourceTable> table(const QString &name) const override;
    void readRows(const QString &table, const RowFunction &row) const override;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_fileName;
};

} // namespace armavelo
