#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace armavelo {

// Reads a container from the owner's stream or from its volume files. Every read is exact: a
// short read means the container ends early (damaged or truncated).
class VolumeReader
{
public:
    explicit VolumeReader(QIODevice *ownerStream);
    explicit VolumeReader(const QString &firstVolume);

    bool isFile() const { return !m_firstVolume.isEmpty(); }
    const QString &firstVolume() const { return m_firstVolume; }
    bool open();
    bool readInt32(qint32 &value);
    bool read(char *data, qint64 size);
    bool skip(qint64 size);
    void closeVolume();
    bool openVolume(const QString &path);

private:
    QString m_firstVolume;
    QIODevice *m_device = nullptr;
    std::unique_ptr<QFile> m_file;
};

} // namespace armavelo
