/*
 * Assembles container bytes by appending little-endian 32-bit integers and raw bytes to one
 * buffer. Each builder method returns the same object, so calls chain in the order the fields must
 * appear. Strings are written as an int32 length followed by their bytes. A chunk's length sign
 * tells its kind: negative for stored data, positive for a zlib stream. The free functions make
 * repeatable test contents and read, write or list files.
 */
#include "ContainerBytes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

namespace armavelo::test {

ContainerBytes &ContainerBytes::int32(qint32 value)
{
    // The value is converted first so the bytes are the same on any host, e.g. 1 becomes 01 00 00
    // 00.
    const qint32 little = qToLittleEndian(value);
    m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    return *this;
}

ContainerBytes &ContainerBytes::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

ContainerBytes &ContainerBytes::header(const QByteArray &title, qint32 sizeTotal, qint32 filesTotal)
{
    // Layout: title length, title bytes, total size, file count; a two-byte title gives 4 + 2 + 4
    // + 4 = 14 bytes.
    return int32(qint32(title.size())).raw(title).int32(sizeTotal).int32(filesTotal);
}

ContainerBytes &ContainerBytes::fileRecord(const QByteArray &name, quint32 date)
{
    // The unsigned date is reinterpreted as qint32, so values above 0x7FFFFFFF keep their bit
    // pattern.
    return int32(qint32(name.size())).raw(name).int32(qint32(date));
}

ContainerBytes &ContainerBytes::dataMark()
{
    return raw(QByteArray("EC2\0", 4));
}

ContainerBytes &ContainerBytes::storedChunk(const QByteArray &data)
{
    // The negated length marks the data as stored, e.g. 10 bytes are written as -10 and then the
    // 10 bytes; empty data writes 0, the same bytes as chunkEnd.
    return int32(-qint32(data.size())).raw(data);
}

ContainerBytes &ContainerBytes::zlibChunk(const QByteArray &data, int zlibLevel)
{
    const QByteArray stream = zlibStream(data, zlibLevel);
    // The prefix is the compressed size, not the input size; if compression failed the stream is
    // empty and the prefix is 0.
    return int32(qint32(stream.size())).raw(stream);
}

ContainerBytes &ContainerBytes::nextDisk(int volume)
{
    // Volume 7 gives "NEXT:DISK007"; rightJustified does not cut longer numbers, so 1234 gives
    // "NEXT:DISK1234". Only the length-prefixed name is written.
    const QByteArray name = "NEXT:DISK" + QByteArray::number(volume).rightJustified(3, '0');
    return int32(qint32(name.size())).raw(name);
}

bool ContainerBytes::writeTo(const QString &path) const
{
    // No time is passed, so the file keeps the modification time the write gives it.
    return writeFile(path, m_bytes);
}

QByteArray ContainerBytes::zlibStream(const QByteArray &data, int zlibLevel)
{
    // compressBound is the worst-case size, so one compress2 call always has room; length goes in
    // as the capacity and comes back as the bytes used, which the resize at the end keeps. On
    // failure the result is empty.
    uLongf length = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), zlibLevel) != Z_OK)
        return {};
    out.resize(qsizetype(length));
    return out;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    // A fixed seed yields the same bytes on every run; bounded(256) gives 0 to 255.
    QRandomGenerator generator(seed);
    QByteArray out(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(generator.bounded(256));
    return out;
}

QByteArray textBytes(qsizetype size)
{
    QByteArray out;
    // Whole lines are added until the size is reached, then cut to exactly `size`; the first line
    // is "PRODUTO 1;Parafuso sextavado 1mm;UN;13,50\r\n". Size 0 returns an empty array.
    for (int i = 1; out.size() < size; ++i)
        out += "PRODUTO " + QByteArray::number(i) + ";Parafuso sextavado " + QByteArray::number(i % 37) + "mm;UN;" +
               QByteArray::number(i * 13 % 1000) + ",50\r\n";
    out.truncate(size);
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data, const QDateTime &modified)
{
    QFile file(path);
    // A short write or a failed flush returns false, leaving the file truncated or partly written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        return false;
    // The flush comes first, so no buffered data reaches the disk after the time is set and moves
    // it again.
    if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime))
        return false;
    return true;
}

QStringList entriesOf(const QString &folder)
{
    // Sorted by name so tests can compare lists in a fixed order; "." and ".." are left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace armavelo::test
