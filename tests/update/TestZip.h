#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace armavelo::test {

// ZIP archives for the tests, written with libzip (entries may be as odd as a test needs).
class TestZip
{
public:
    struct Entry
    {
        QString name;
        QByteArray data;
        // Unix mode with the file type (0100644 a file, 0120777 a link); 0 leaves the default.
        quint32 mode = 0;
    };
    static QByteArray build(const QList<Entry> &entries);
};

} // namespace armavelo::test
