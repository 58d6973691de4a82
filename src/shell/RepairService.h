#pragma once

#include <QString>

namespace armavelo {

class TDados;

// "Reparar arquivos": closes the connection, writes a checked, compacted copy beside the
// database and puts it in place with an atomic rename, then opens the connection again. The
// original file is untouched unless the copy passed its check.
//
// On a PostgreSQL server there is no file to copy: the server keeps its own files whole and checks
// and repairs them itself (its administrator's job); the program only compacts and refreshes the
// statistics (VACUUM ANALYZE).
class RepairService
{
public:
    static bool repair(TDados &dados, QString *error = nullptr);
    // What the user is told after a repair that succeeded.
    static QString successText(const TDados &dados);
};

} // namespace armavelo
