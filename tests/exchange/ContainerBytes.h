#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace armavelo::test {

// Builds backup container bytes by hand, field by field, to compare with what TBackupFile
// writes and to feed it damaged containers.
class ContainerBytes
{
public:
    ContainerBytes &int32(qint32 value);
    ContainerBytes &raw(const QByteArray &bytes);
    ContainerBytes &header(const QByteArray &title, qint32 sizeTotal, qint32 filesTotal);
    ContainerBytes &fileRecord(const QByteArray &name, quint32 date);
    ContainerBytes &dataMark();
    ContainerBytes &storedChunk(const QByteArray &data);
    // A positive chunk: `data` deflated at `zlibLevel` as one zlib stream.
    ContainerBytes &zlibChunk(const QByteArray &data, int zlibLevel);
    ContainerBytes &chunkEnd() { return int32(0); }
    ContainerBytes &endMark() { return int32(0); }
    ContainerBytes &nextDisk(int volume);

    const QByteArray &bytes() const { return m_bytes; }
    bool writeTo(const QString &path) const;

    static QByteArray zlibStream(const QByteArray &data, int zlibLevel);

private:
    QByteArray m_bytes;
};

// Deterministic test contents.
QByteArray randomBytes(qsizetype size, quint32 seed = 1);
QByteArray textBytes(qsizetype size); // compressible lines like a product table dump
QByteArray readFile(const QString &path);
// Writes `data` and, when valid, sets the file's modification time.
bool writeFile(const QString &path, const QByteArray &data, const QDateTime &modified = {});
// Names of the entries of a folder, hidden ones included.
QStringList entriesOf(const QString &folder);

} // namespace armavelo::test
