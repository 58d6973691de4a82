#pragma once

#include <QString>

namespace armavelo {

class TDados;

// "Reparar arquivos": closes the connection, writes a checked, compacted copy beside the
// database and puts it in place with an atomic rename, then opens the connection again. The
// original file is untouched unless the copy passed its check.
class RepairService
{
public:
    static bool repair(TDados &dados, QString *error = nullptr);
};

} // namespace armavelo
