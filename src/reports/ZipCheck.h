#pragma once

#include <QString>

namespace armavelo::reports {

// Reads a ZIP archive (an XLSX workbook) back the way a spreadsheet program will: the directory is
// there, every entry inflates to the size and checksum it records, and every XML part is well
// formed. The spreadsheet library does not look at its own write errors, so on a full disk it can
// leave an archive that is consistent in itself around a part cut short; this finds it.
class ZipCheck
{
public:
    // False, with `problem` saying what is wrong, when the archive would not open whole.
    static bool isWhole(const QString &path, QString *problem = nullptr);
};

} // namespace armavelo::reports
