/*
 * Builds an RGB picture in memory and writes it as a PNG. The pixels become filtered rows, the
 * rows a zlib stream, and the stream one IDAT chunk between IHDR and IEND. Every chunk goes
 * through the same helper, which adds its length and checksum.
 */
#include "Png.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace devserver {
namespace {

// Built once, on first use; each entry is the CRC remainder of one byte value, so crc32 can work a
// byte at a time.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t crc32(const std::string& data, std::size_t from) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = from; i < data.size(); ++i) {
        c = crcTable()[(c ^ static_cast<std::uint8_t>(data[i])) & 0xff] ^ (c >> 8);
    }
    return c ^ 0xffffffffu;
}

void putBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts after the length
    // just written.
    std::size_t crcFrom = out.size();
    out.append(type, 4);
    out += data;
    putBig32(out, crc32(out, crcFrom));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each) with its Adler-32 check.
std::string zlibStored(const std::vector<std::uint8_t>& raw) {
    // Deflate with a 32 KB window; the second byte makes the pair, 0x7801 = 30721, a multiple of
    // 31 as zlib requires.
    std::string out = {static_cast<char>(0x78), static_cast<char>(0x01)};
    std::size_t offset = 0;
    // For 70000 bytes this writes a block of 65535 and a last one of 4465. Empty input still gets
    // its one final block.
    do {
        std::size_t size = std::min<std::size_t>(65535, raw.size() - offset);
        bool last = offset + size == raw.size();
        out.push_back(static_cast<char>(last ? 1 : 0));
        // The length goes low byte first, followed by its complement, unlike the big-endian
        // numbers elsewhere in a PNG.
        out.push_back(static_cast<char>(size & 0xff));
        out.push_back(static_cast<char>(size >> 8));
        out.push_back(static_cast<char>(~size & 0xff));
        out.push_back(static_cast<char>((~size >> 8) & 0xff));
        out.append(reinterpret_cast<const char*>(raw.data()) + offset, size);
        offset += size;
    } while (offset < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

Png::Png(int width, int height) : width_(width), height_(height) {
    // The limits also bound the buffer, at 4096 * 4096 * 3 = 50,331,648 bytes.
    if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("picture size");
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
}

void Png::set(int x, int y, std::uint32_t rgb) {
    // Points outside the picture are ignored, so callers may draw across its edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // In a picture 10 wide, x = 3 and y = 2 give (2 * 10 + 3) * 3 = 69.
    std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    pixels_[at] = static_cast<std::uint8_t>(rgb >> 16);
    pixels_[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
    pixels_[at + 2] = static_cast<std::uint8_t>(rgb);
}

std::string Png::encode() const {
    std::vector<std::uint8_t> raw;
    std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);  // filter type: none
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    std::string header;
    putBig32(header, static_cast<std::uint32_t>(width_));
    putBig32(header, static_cast<std::uint32_t>(height_));
    header += std::string{8, 2, 0, 0, 0};  // 8-bit depth, RGB, deflate, adaptive filtering, no interlace
    std::string file = "\x89PNG\r\n\x1a\n";
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", zlibStored(raw));
    chunk(file, "IEND", {});
    return file;
}

}  // namespace devserver
