/*
 * Reads a container either from a stream the owner supplies or from volume files it opens one at a
 * time, keeping whichever is current in m_device. Reads loop until the exact count arrives, and
 * integers are decoded from little-endian, so the byte order does not depend on the host.
 */
#include "VolumeReader.h"

#include <QtEndian>

namespace armavelo {

VolumeReader::VolumeReader(QIODevice *ownerStream) : m_device(ownerStream) {}

VolumeReader::VolumeReader(const QString &firstVolume) : m_firstVolume(firstVolume) {}

bool VolumeReader::open()
{
    // An owner stream is not opened here; it only has to exist and be readable.
    if (!isFile())
        return m_device && m_device->isReadable();
    return openVolume(m_firstVolume);
}

bool VolumeReader::openVolume(const QString &path)
{
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        // The device is cleared as well, so later reads fail at once instead of using a closed
        // volume.
        m_file.reset();
        m_device = nullptr;
        return false;
    }
    m_device = m_file.get();
    return true;
}

bool VolumeReader::readInt32(qint32 &value)
{
    qint32 little = 0;
    if (!read(reinterpret_cast<char *>(&little), sizeof little))
        return false;
    value = qFromLittleEndian(little);
    return true;
}

bool VolumeReader::read(char *data, qint64 size)
{
    qint64 done = 0;
    // A device may hand back fewer bytes than asked, so the loop keeps reading; zero or an error
    // means the container ended early.
    while (m_device && done < size) {
        const qint64 n = m_device->read(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return done == size;
}

bool VolumeReader::skip(qint64 size)
{
    return m_device && m_device->skip(size) == size;
}

void VolumeReader::closeVolume()
{
    // Only a volume file this reader opened is closed; the owner's stream is left as it is.
    if (m_file) {
        m_file->close();
        m_file.reset();
        m_device = nullptr;
    }
}

} // namespace armavelo
