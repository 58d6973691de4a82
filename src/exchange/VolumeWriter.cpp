/*
 * Writes a container into the owner's stream or into volume files, each one a ReplacementFile
 * inside a ScratchFolder beside the first volume. open creates the first volume; write and
 * writeInt32 feed the current device and count its bytes; closeVolume finishes the file;
 * openVolume starts the next numbered one; and commitVolumes gives every finished volume its name
 * together. The first failure's message is kept in m_error.
 */
#include "VolumeWriter.h"

#include "VolumeFileName.h"
#include "app/ReplacementFile.h"
#include "app/ScratchFolder.h"

#include <QFileInfo>
#include <QtEndian>

namespace armavelo {

VolumeWriter::VolumeWriter(QIODevice *ownerStream) : m_device(ownerStream) {}

VolumeWriter::VolumeWriter(const QString &firstVolume) : m_firstVolume(firstVolume) {}

VolumeWriter::~VolumeWriter() = default;

bool VolumeWriter::open()
{
    if (!isFile())
        return m_device && m_device->isWritable();
    m_scratch = std::make_unique<ScratchFolder>(QFileInfo(m_firstVolume).absolutePath());
    if (!m_scratch->isValid()) {
        m_error = m_scratch->errorString();
        return false;
    }
    return createFile(m_firstVolume);
}

// Only the first message is kept, so a later failure cannot hide the cause; it always returns
// false, which lets callers return it directly.
bool VolumeWriter::keepError(const ReplacementFile &file)
{
    if (m_error.isEmpty())
        m_error = file.errorString();
    return false;
}

bool VolumeWriter::createFile(const QString &path)
{
    // The count restarts for each volume, because the writer uses it to decide when to move to the
    // next one.
    m_volumeBytes = 0;
    // The volume is added to the list even if opening fails, so m_volumes.back() is always the
    // file that was last attempted.
    m_volumes.push_back(std::make_unique<ReplacementFile>(path, m_scratch.get()));
    if (!m_volumes.back()->open()) {
        m_device = nullptr;
        return keepError(*m_volumes.back());
    }
    m_device = &m_volumes.back()->device();
    m_volumeOpen = true;
    return true;
}

bool VolumeWriter::writeInt32(qint32 value)
{
    const qint32 little = qToLittleEndian(value);
    return write(reinterpret_cast<const char *>(&little), sizeof little);
}

bool VolumeWriter::write(const char *data, qint64 size)
{
    if (!m_device || m_device->write(data, size) != size)
        return false;
    m_volumeBytes += size;
    return true;
}

bool VolumeWriter::closeVolume()
{
    if (!m_volumeOpen)
        return true;
    m_volumeOpen = false;
    m_device = nullptr;
    // The finished volume stays in m_volumes until commitVolumes names it.
    return m_volumes.back()->finish() || keepError(*m_volumes.back());
}

bool VolumeWriter::openVolume(int number)
{
    return isFile() && createFile(volumeFileName(m_firstVolume, number));
}

bool VolumeWriter::commitVolumes()
{
    if (!isFile())
        return true;
    // Volumes are committed in the order they were written, and the first one that fails stops the
    // loop and keeps its error.
    for (const auto &volume : m_volumes) {
        if (!volume->commit())
            return keepError(*volume);
    }
    m_volumes.clear();
    return true;
}

} // namespace armavelo
