#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace armavelo {

// Writes a container's bytes into the owner's stream or into volume files, counting what the
// current volume holds so the writer can tell when to move on to the next one.
class VolumeWriter
{
public:
    explicit VolumeWriter(QIODevice *ownerStream);
    explicit VolumeWriter(const QString &firstVolume);

    bool isFile() const { return !m_firstVolume.isEmpty(); }
    // Creates the first volume (or checks the owner's stream is writable).
    bool open();
    bool writeInt32(qint32 value);
    bool write(const char *data, qint64 size);
    qint64 volumeBytes() const { return m_volumeBytes; }
    // Flushes and closes the current volume file; the owner's stream is left open.
    bool closeVolume();
    bool openVolume(int number);

private:
    bool createFile(const QString &path);

    QString m_firstVolume;
    QIODevice *m_device = nullptr;
    std::unique_ptr<QFile> m_file;
    qint64 m_volumeBytes = 0;
};

} // namespace armavelo
