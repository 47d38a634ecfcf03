/*
 * Packs and unpacks zlib streams held in memory. Packing is one call into a buffer of worst-case
 * size, while unpacking goes chunk by chunk so that the length limit applies during inflation.
 */
#include "engine/Deflate.h"

#include <zlib.h>

namespace engine::Deflate {

std::string compress(std::string_view raw) {
    uLongf length = compressBound(raw.size());
    std::string packed(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(), Z_BEST_COMPRESSION) != Z_OK) {
        // Empty means failure only, as even empty input packs to a non-empty stream.
        return {};
    }
    packed.resize(length);
    return packed;
}

std::optional<std::string> decompress(std::string_view packed, std::size_t maxLength) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::string raw;
    char chunk[1 << 15];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        raw.append(chunk, sizeof chunk - stream.avail_out);
        // Also overrides a finished stream, so the limit holds for the last chunk. The text never
        // grows more than one chunk past it.
        if (raw.size() > maxLength) status = Z_DATA_ERROR;
        // Input used up with output space to spare means a truncated stream. A full chunk may
        // still have output pending, so the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_DATA_ERROR;
    }
    // Bytes left after the stream's end are refused too.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return raw;
}

}  // namespace engine::Deflate
