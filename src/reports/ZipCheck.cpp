#include "ZipCheck.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

namespace armavelo::reports {

namespace {

constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr qsizetype endOfDirectorySize = 22;

// Little-endian fields of the archive, read only within its bounds.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data) : m_data(data) {}
    bool has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= m_data.size(); }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(m_data.constData() + offset); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(m_data.constData() + offset); }
    const char *at(qint64 offset) const { return m_data.constData() + offset; }
    qint64 size() const { return m_data.size(); }

private:
    const QByteArray &m_data;
};

bool inflateRaw(const char *data, quint32 size, QByteArray &out)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = size;
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && stream.total_out == uLong(out.size());
    inflateEnd(&stream);
    return whole;
}

} // namespace

bool ZipCheck::isWhole(const QString &path, QString *problem)
{
    auto fail = [&](const QString &text) {
        if (problem)
            *problem = text;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray data = file.readAll();
    const Bytes zip(data);

    qint64 end = zip.size() - endOfDirectorySize;
    while (end >= 0 && zip.u32(end) != endOfDirectorySignature)
        --end; // a comment may follow the record
    if (end < 0)
        return fail(QStringLiteral("o fim do arquivo está faltando"));
    const int entries = zip.u16(end + 10);
    qint64 entry = zip.u32(end + 16);
    for (int i = 0; i < entries; ++i) {
        if (!zip.has(entry, 46) || zip.u32(entry) != directoryEntrySignature)
            return fail(QStringLiteral("o índice do arquivo está danificado"));
        const quint16 method = zip.u16(entry + 10);
        const quint32 crc = zip.u32(entry + 16);
        const quint32 packedSize = zip.u32(entry + 20);
        const quint32 size = zip.u32(entry + 24);
        const quint16 nameLength = zip.u16(entry + 28);
        const qint64 local = zip.u32(entry + 42);
        if (!zip.has(entry + 46, nameLength))
            return fail(QStringLiteral("o índice do arquivo está danificado"));
        const QString name = QString::fromUtf8(zip.at(entry + 46), nameLength);
        entry += 46 + nameLength + zip.u16(entry + 30) + zip.u16(entry + 32);

        if (!zip.has(local, 30) || zip.u32(local) != localHeaderSignature)
            return fail(QStringLiteral("a parte %1 está faltando").arg(name));
        const qint64 start = local + 30 + zip.u16(local + 26) + zip.u16(local + 28);
        if (!zip.has(start, packedSize))
            return fail(QStringLiteral("a parte %1 está incompleta").arg(name));
        QByteArray content(qsizetype(size), Qt::Uninitialized);
        if (method == 0 && packedSize == size)
            content = QByteArray(zip.at(start), qsizetype(size));
        else if (method != Z_DEFLATED || !inflateRaw(zip.at(start), packedSize, content))
            return fail(QStringLiteral("a parte %1 está danificada").arg(name));
        if (crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())) != crc)
            return fail(QStringLiteral("a parte %1 está danificada").arg(name));
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
            QXmlStreamReader xml(content);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                return fail(QStringLiteral("a parte %1 está incompleta").arg(name));
        }
    }
    return true;
}

} // namespace armavelo::reports
