/*
 * Writes a damaged copy of the sample database found under the folder named by ARMAVELO_TEST_DATA,
 * picking the damage by name from the list kinds() returns. Pages are taken as 2048 bytes, and
 * wiping zeroes one whole page.
 */
#include "DamagedAccess.h"

#include <QFile>
#include <QtEndian>

namespace armavelo::test {

namespace {

constexpr qsizetype page = 2048;
// The table definition page of "Order Details" in the sample.
constexpr quint32 orderDetailsDefinition = 415;

void wipe(QByteArray &bytes, qsizetype number)
{
    // Page n covers bytes n*2048 to n*2048+2047, so page 2 is offsets 4096 to 6143; the length
    // stays the same, so the file size does too.
    bytes.replace(number * page, page, QByteArray(page, '\0'));
}

} // namespace

QStringList DamagedAccess::kinds()
{
    return {QStringLiteral("cut"), QStringLiteral("cutAtPage"), QStringLiteral("catalog"), QStringLiteral("dataPage")};
}

bool DamagedAccess::write(const QString &kind, const QString &target)
{
    QFile sample(qEnvironmentVariable("ARMAVELO_TEST_DATA") + QStringLiteral("/access/nwind.mdb"));
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = sample.readAll();
    if (kind == QLatin1String("cut")) {
        // 300000 is not a multiple of 2048; the cut falls inside page 146, which starts at 299008.
        bytes.truncate(300000);
    } else if (kind == QLatin1String("cutAtPage")) {
        // 100 pages end at byte 204800, exactly on a page boundary.
        bytes.truncate(100 * page);
    } else if (kind == QLatin1String("catalog")) {
        wipe(bytes, 2);
    } else if (kind == QLatin1String("dataPage")) {
        // The first data page (type 1) that the table's definition owns.
        for (qsizetype n = 0; n < bytes.size() / page; ++n) {
            const char *p = bytes.constData() + n * page;
            // Byte 0 holds the page type and bytes 4 to 7 the owning page number, little-endian.
            // Only whole pages are scanned; if none matches, the copy is written undamaged.
            if (p[0] == 1 && qFromLittleEndian<quint32>(p + 4) == orderDetailsDefinition) {
                wipe(bytes, n);
                break;
            }
        }
    }
    // An unknown kind writes the sample unchanged; a target that cannot be written also returns
    // false.
    QFile out(target);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace armavelo::test
