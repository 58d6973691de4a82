#pragma once

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace armavelo {

class ReplacementFile;
class ScratchFolder;

// Writes a container's bytes into the owner's stream or into volume files, counting what the
// current volume holds so the writer can tell when to move on to the next one.
//
// Volume files are written under temporary names beside the first one and all take their names
// together, in commitVolumes(), once the whole container is written: a failed or stopped run
// leaves an earlier container of that name as it was.
class VolumeWriter
{
public:
    explicit VolumeWriter(QIODevice *ownerStream);
    explicit VolumeWriter(const QString &firstVolume);
    ~VolumeWriter();

    bool isFile() const { return !m_firstVolume.isEmpty(); }
    // Creates the first volume (or checks the owner's stream is writable).
    bool open();
    bool writeInt32(qint32 value);
    bool write(const char *data, qint64 size);
    qint64 volumeBytes() const { return m_volumeBytes; }
    // Writes out and closes the current volume file; the owner's stream is left open.
    bool closeVolume();
    bool openVolume(int number);
    // Gives every closed volume its name.
    bool commitVolumes();
    // Portuguese, after a failure writing a volume file.
    QString errorString() const { return m_error; }

private:
    bool createFile(const QString &path);
    bool keepError(const ReplacementFile &file);

    QString m_firstVolume;
    QIODevice *m_device = nullptr;
    std::unique_ptr<ScratchFolder> m_scratch;
    std::vector<std::unique_ptr<ReplacementFile>> m_volumes; // the last one is being written
    bool m_volumeOpen = false;
    qint64 m_volumeBytes = 0;
    QString m_error;
};

} // namespace armavelo
