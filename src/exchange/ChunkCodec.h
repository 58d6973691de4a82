#pragma once

#include <QtGlobal>

#include <array>
#include <zlib.h>

namespace armavelo {

// Packs and unpacks the chunks of a backup container. The codec owns the only two data areas a
// run uses (input and output, one chunk each), so memory stays fixed whatever the file size.
// Each chunk is a complete zlib stream of its own: the deflate state is reset, not carried over,
// which gives the same bytes as a fresh stream per chunk without re-allocating zlib's tables.
class ChunkCodec
{
public:
    static constexpr int chunkSize = 16384;

    explicit ChunkCodec(int zlibLevel = Z_DEFAULT_COMPRESSION);
    ~ChunkCodec();
    ChunkCodec(const ChunkCodec &) = delete;
    ChunkCodec &operator=(const ChunkCodec &) = delete;

    char *input() { return m_input.data(); }
    const char *output() const { return m_output.data(); }

    // Deflates the first `size` bytes of input() in one call. Returns the compressed length
    // (output() holds the stream) when the stream fits a chunk, or -size when the data does not
    // shrink enough and must be stored raw from input(). Returns 0 when zlib fails.
    int pack(int size);
    // Inflates the `count` bytes of input() as one zlib stream into output(). Returns the
    // inflated length, or -1 when the bytes are not one stream that inflates within a chunk.
    int unpack(int count);

private:
    int m_level;
    bool m_deflateReady = false;
    bool m_inflateReady = false;
    z_stream m_deflate{};
    z_stream m_inflate{};
    std::array<char, chunkSize> m_input{};
    std::array<char, chunkSize> m_output{};
};

} // namespace armavelo
