/*
 * Runs zlib over the codec's fixed chunks. Each state is set up on first use and reset on later
 * calls, and the destructor ends only those set up.
 */
#include "ChunkCodec.h"

namespace armavelo {

ChunkCodec::ChunkCodec(int zlibLevel) : m_level(zlibLevel) {}

ChunkCodec::~ChunkCodec()
{
    if (m_deflateReady)
        deflateEnd(&m_deflate);
    if (m_inflateReady)
        inflateEnd(&m_inflate);
}

int ChunkCodec::pack(int size)
{
    if (!m_deflateReady) {
        if (deflateInit(&m_deflate, m_level) != Z_OK)
            return 0;
        m_deflateReady = true;
    } else if (deflateReset(&m_deflate) != Z_OK) {
        return 0;
    }
    m_deflate.next_in = reinterpret_cast<Bytef *>(m_input.data());
    m_deflate.avail_in = uInt(size);
    m_deflate.next_out = reinterpret_cast<Bytef *>(m_output.data());
    m_deflate.avail_out = uInt(chunkSize);
    // There is a single finishing call with output capped at one chunk: 16384 incompressible bytes
    // cannot end within it, so pack returns -16384.
    const int rc = deflate(&m_deflate, Z_FINISH);
    if (rc == Z_STREAM_END)
        return chunkSize - int(m_deflate.avail_out);
    if (rc == Z_OK || rc == Z_BUF_ERROR)
        return -size; // the stream would not end within the chunk
    return 0;
}

int ChunkCodec::unpack(int count)
{
    if (!m_inflateReady) {
        if (inflateInit(&m_inflate) != Z_OK)
            return -1;
        m_inflateReady = true;
    } else if (inflateReset(&m_inflate) != Z_OK) {
        return -1;
    }
    m_inflate.next_in = reinterpret_cast<Bytef *>(m_input.data());
    m_inflate.avail_in = uInt(count);
    m_inflate.next_out = reinterpret_cast<Bytef *>(m_output.data());
    m_inflate.avail_out = uInt(chunkSize);
    // Truncated or corrupt input, or data inflating past one chunk, all give -1.
    if (inflate(&m_inflate, Z_FINISH) != Z_STREAM_END)
        return -1;
    return chunkSize - int(m_inflate.avail_out);
}

} // namespace armavelo
