#pragma once

#include <QString>

namespace armavelo {

// Looks at an Access file before the program reads it with libmdb, which trusts the file: a cut or
// damaged file can make it loop without end, filling memory and standard error. First the layout
// (signature, a size that is a whole number of pages, the catalog's page), then a trial read of
// every table in a child process with bounded time and memory, its output discarded: the child
// must finish and find in each table as many rows as the table's definition announces.
class AccessFileCheck
{
public:
    // Empty when the file can be read whole; otherwise what is wrong, in Portuguese.
    static QString check(const QString &fileName);
    // Only the layout, without reading the tables.
    static QString checkLayout(const QString &fileName);

    // Seconds the trial read may take: a base plus one per megabyte of the file.
    static int timeLimit(qint64 fileSize);
};

} // namespace armavelo
