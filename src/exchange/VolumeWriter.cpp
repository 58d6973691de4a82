#include "VolumeWriter.h"

#include "VolumeFileName.h"

#include <QtEndian>

namespace armavelo {

VolumeWriter::VolumeWriter(QIODevice *ownerStream) : m_device(ownerStream) {}

VolumeWriter::VolumeWriter(const QString &firstVolume) : m_firstVolume(firstVolume) {}

bool VolumeWriter::open()
{
    if (!isFile())
        return m_device && m_device->isWritable();
    return createFile(m_firstVolume);
}

bool VolumeWriter::createFile(const QString &path)
{
    m_file = std::make_unique<QFile>(path);
    m_volumeBytes = 0;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_file.reset();
        m_device = nullptr;
        return false;
    }
    m_device = m_file.get();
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
    if (!m_file)
        return true;
    const bool flushed = m_file->flush();
    m_file->close();
    const bool ok = flushed && m_file->error() == QFileDevice::NoError;
    m_file.reset();
    m_device = nullptr;
    return ok;
}

bool VolumeWriter::openVolume(int number)
{
    return isFile() && createFile(volumeFileName(m_firstVolume, number));
}

} // namespace armavelo
