/*
 * Checks a finished ZIP archive by streaming it back from disk. The end record in the file's tail
 * locates the central directory, each directory entry leads to its local header and packed data,
 * and that data is inflated (or taken as is when stored) in fixed-size chunks. A PartCheck per
 * entry adds up the size and CRC-32 and, for XML and relationship parts, feeds an incremental XML
 * reader, so little more than one chunk is held at a time. The first problem found ends the check
 * with a Portuguese message naming the part and what is wrong.
 */
#include "ZipCheck.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace armavelo::reports {

namespace {

// Record signatures and sizes of the ZIP format: the end record is 22 bytes plus a comment of at
// most 0xffff bytes, so the record must lie within the last 22 + 65535 bytes.
constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr qint64 endOfDirectorySize = 22;
constexpr qint64 maxCommentSize = 0xffff;
// Both the packed input and the inflated output pass through buffers of this size.
constexpr qint64 chunkSize = 256 * 1024;

// Little-endian fields of a piece of the archive, read only within its bounds.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data) : m_data(data) {}
    // Bounds test the callers make before u16, u32 or at, which read without checking; the object
    // only refers to the array, so the array must outlive it.
    bool has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= m_data.size(); }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(m_data.constData() + offset); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(m_data.constData() + offset); }
    const char *at(qint64 offset) const { return m_data.constData() + offset; }
    qint64 size() const { return m_data.size(); }

private:
    const QByteArray &m_data;
};

QByteArray readAt(QFile &file, qint64 offset, qint64 size)
{
    // An empty result means the range lies outside the file or the seek failed; callers compare
    // the returned size with what they asked for.
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return {};
    return file.read(size);
}

// One part's content as it inflates, a piece at a time: its size, checksum and, for an XML part,
// whether it is well formed. Nothing of it is kept but what the XML reader has not yet consumed.
class PartCheck
{
public:
    explicit PartCheck(bool xml) : m_xml(xml) {}

    // Called once per piece in file order; a premature end of document only means the XML
    // continues in a later piece, so it still counts as good.
    bool add(const char *data, qint64 size)
    {
        m_size += size;
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(data), uInt(size));
        if (!m_xml)
            return true;
        m_reader.addData(QByteArray(data, qsizetype(size)));
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.hasError())
                return m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        }
        return true;
    }
    bool matches(quint32 crc, quint32 size) const { return m_crc == crc && m_size == qint64(size); }
    // Reads whatever tokens remain; at this point a premature end is a real error, because the
    // part has no more content.
    bool wellFormed()
    {
        while (m_xml && !m_reader.atEnd() && !m_reader.hasError())
            m_reader.readNext();
        return !m_xml || !m_reader.hasError();
    }

private:
    bool m_xml;
    QXmlStreamReader m_reader;
    // zlib's starting value for a running CRC-32.
    uLong m_crc = crc32(0, nullptr, 0);
    qint64 m_size = 0;
};

} // namespace

bool ZipCheck::isWhole(const QString &path, QString *problem)
{
    auto fail = [&](const QString &text) {
        if (problem)
            *problem = text;
        return false;
    };
    // Read piece by piece: a big workbook is not held in memory, nor any part of it whole.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const qint64 fileSize = file.size();
    // For a 100-byte file this gives max(0, 100 - 22 - 65535) = 0, so the whole file is the tail
    // and the scan starts at offset 78.
    const qint64 tailStart = std::max<qint64>(0, fileSize - endOfDirectorySize - maxCommentSize);
    const QByteArray tailData = readAt(file, tailStart, fileSize - tailStart);
    const Bytes tail(tailData);
    qint64 end = tail.size() - endOfDirectorySize;
    while (end >= 0 && tail.u32(end) != endOfDirectorySignature)
        --end; // a comment may follow the record
    if (end < 0)
        return fail(QStringLiteral("o fim do arquivo está faltando"));
    // End record fields: entry count at +10, directory size at +12 and directory offset at +16.
    const int entries = tail.u16(end + 10);
    const qint64 directorySize = tail.u32(end + 12);
    const QByteArray directoryData = readAt(file, tail.u32(end + 16), directorySize);
    const Bytes directory(directoryData);
    if (directory.size() != directorySize)
        return fail(QStringLiteral("o índice do arquivo está danificado"));
    qint64 entry = 0;
    // Each directory entry has 46 fixed bytes followed by the name, extra field and comment, whose
    // lengths are at +28, +30 and +32.
    for (int i = 0; i < entries; ++i) {
        if (!directory.has(entry, 46) || directory.u32(entry) != directoryEntrySignature)
            return fail(QStringLiteral("o índice do arquivo está danificado"));
        const quint16 method = directory.u16(entry + 10);
        const quint32 crc = directory.u32(entry + 16);
        const quint32 packedSize = directory.u32(entry + 20);
        const quint32 size = directory.u32(entry + 24);
        const quint16 nameLength = directory.u16(entry + 28);
        const qint64 local = directory.u32(entry + 42);
        if (!directory.has(entry + 46, nameLength))
            return fail(QStringLiteral("o índice do arquivo está danificado"));
        const QString name = QString::fromUtf8(directory.at(entry + 46), nameLength);
        entry += 46 + nameLength + directory.u16(entry + 30) + directory.u16(entry + 32);

        // The local header has 30 fixed bytes; the data begins after its own name and extra
        // lengths (+26, +28), which can differ from the directory's.
        const QByteArray headerData = readAt(file, local, 30);
        const Bytes header(headerData);
        if (!header.has(0, 30) || header.u32(0) != localHeaderSignature)
            return fail(QStringLiteral("a parte %1 está faltando").arg(name));
        const qint64 start = local + 30 + header.u16(26) + header.u16(28);
        if (start + qint64(packedSize) > fileSize || !file.seek(start))
            return fail(QStringLiteral("a parte %1 está incompleta").arg(name));
        // A stored part must have equal packed and unpacked sizes; any other method is refused
        // unless it is deflate.
        const bool stored = method == 0 && packedSize == size;
        if (!stored && method != Z_DEFLATED)
            return fail(QStringLiteral("a parte %1 está danificada").arg(name));

        PartCheck part(name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")));
        const auto damaged = [&] { return fail(QStringLiteral("a parte %1 está danificada").arg(name)); };
        const auto cut = [&] { return fail(QStringLiteral("a parte %1 está incompleta").arg(name)); };
        z_stream stream{};
        // Negative window bits select raw deflate, the form ZIP uses, with no zlib header.
        if (!stored && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return damaged();
        QByteArray out(chunkSize, Qt::Uninitialized);
        qint64 left = packedSize;
        int rc = Z_OK;
        bool good = true;
        bool wellFormed = true;
        while (good && wellFormed && left > 0) {
            const QByteArray in = file.read(std::min(left, chunkSize));
            if (in.isEmpty()) {
                good = false;
                break;
            }
            left -= in.size();
            if (stored) {
                wellFormed = part.add(in.constData(), in.size());
                continue;
            }
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
            stream.avail_in = uInt(in.size());
            // rc carries over between chunks, so once the stream has ended, any input left over is
            // not inflated.
            while (good && wellFormed && stream.avail_in > 0 && rc != Z_STREAM_END) {
                stream.next_out = reinterpret_cast<Bytef *>(out.data());
                stream.avail_out = uInt(out.size());
                rc = inflate(&stream, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END) {
                    good = false;
                    break;
                }
                const qint64 produced = out.size() - qint64(stream.avail_out);
                if (produced > 0)
                    wellFormed = part.add(out.constData(), produced);
            }
        }
        if (!stored) {
            // Deflated data must reach its end marker within the packed bytes, otherwise the part
            // counts as damaged.
            good = good && rc == Z_STREAM_END;
            inflateEnd(&stream);
        }
        // An XML error found while inflating is reported as the part being incomplete, before the
        // size and checksum are compared.
        if (!wellFormed)
            return cut();
        if (!good || !part.matches(crc, size))
            return damaged();
        if (!part.wellFormed())
            return cut();
    }
    return true;
}

} // namespace armavelo::reports
