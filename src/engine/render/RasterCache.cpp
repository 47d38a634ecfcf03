/*
 * Keeps rasterised pictures as files in one folder, named by a hash of what they were drawn from.
 * Storing writes a partial file, renames it into place and then deletes the oldest rasters until
 * the folder fits its budget; reading checks the file's length and header before any row is handed
 * on. Opening the cache clears partial files whose writers are gone. File errors come back as
 * false or are passed over, and nothing is kept in memory between calls but the folder and the
 * budget.
 */
#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/DebugLog.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

/// A raster file: this header, then height rows of width ARGB8888 pixels, nothing else.
struct Header {
    // Eight characters and two 32-bit numbers fill 16 bytes without padding, so the struct is
    // written and read as raw bytes, in the machine's own byte order.
    std::array<char, 8> magic{'k', 'u', 'r', 'a', 's', 't', 'e', 'r'};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
constexpr const char* kExtension = ".raster";
/// A raster being written: its file's name, this mark and the writer's process id.
constexpr const char* kPartialMark = ".part";

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Takes the hash so far and returns it extended, so calls chain over several values. The cast to
// unsigned keeps a byte above 127 from being sign-extended over the whole hash.
std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

/// The number's four bytes, lowest first, as they lie in memory here.
std::uint64_t fnv1a(std::uint64_t hash, int number) {
    const auto bits = static_cast<std::uint32_t>(number);
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (bits >> shift) & 0xffu;
        hash *= kFnvPrime;
    }
    return hash;
}

// Each side is widened before multiplying, so a large picture does not overflow int. Both must be
// positive, which read checks first.
std::uintmax_t pixelBytes(PixelSize size) {
    return static_cast<std::uintmax_t>(size.width) * static_cast<std::uintmax_t>(size.height) * 4u;
}

}  // namespace

RasterCache::RasterCache(std::filesystem::path folder, std::uintmax_t byteBudget)
    : folder_(std::move(folder)), byteBudget_(byteBudget) {
    removeAbandonedWrites();
}

void RasterCache::removeAbandonedWrites() {
    std::error_code error;
    const fs::file_time_type now = fs::file_time_type::clock::now();
    // With no folder yet, the error code leaves the iterator at its end and the loop does not run.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.rfind(kPartialMark);
        if (mark == std::string::npos) continue;
        const std::string writer = name.substr(mark + std::strlen(kPartialMark));
        // Only a name ending in the mark and digits counts as a partial raster: "a.raster.part123"
        // gives writer 123, while any other file is left alone.
        if (writer.empty() || writer.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        const bool old = now - entry.last_write_time(ignored) > kAbandonedWriteAge;
        // This process writes nothing yet, so a file of its own id is another's that had the same id.
        const long pid = std::strtol(writer.c_str(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. A failure other than
        // ESRCH, such as a lack of permission, means it lives, so its file stays until it is old.
        const bool writerGone = pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (old || writerGone) fs::remove(entry.path(), ignored);
    }
}

fs::path RasterCache::fileFor(std::string_view svg, PixelSize size) const {
    std::uint64_t hash = 14695981039346656037ull;
    hash = fnv1a(hash, svg);
    for (const int number : {size.width, size.height}) hash = fnv1a(hash, number);
    // Another rasteriser may draw the same text otherwise.
    const SDL_version* image = IMG_Linked_Version();
    for (const int number : {int(image->major), int(image->minor), int(image->patch)})
        hash = fnv1a(hash, number);
    char name[64];
    // The longest name this can give is 47 characters, well within the buffer.
    std::snprintf(name, sizeof name, "%016llx-%dx%d%s", static_cast<unsigned long long>(hash), size.width,
                  size.height, kExtension);
    return folder_ / name;
}

bool RasterCache::read(std::string_view svg, PixelSize size, const Band& band) const {
    if (size.width < 1 || size.height < 1) return false;
    const fs::path file = fileFor(svg, size);
    std::error_code error;
    // The length must match exactly, so a missing, cut short or overlong file fails before a band
    // is handed out. A 64 × 32 raster takes 16 + 8192 = 8208 bytes.
    if (fs::file_size(file, error) != sizeof(Header) + pixelBytes(size) || error) return false;
    std::ifstream in(file, std::ios::binary);
    Header header;
    const Header expected;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != expected.magic ||
        header.width != static_cast<std::uint32_t>(size.width) ||
        header.height != static_cast<std::uint32_t>(size.height))
        return false;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) *
                                      std::min(size.height, kBandRows));
    for (int first = 0; first < size.height; first += kBandRows) {
        // The last band holds what is left: 70 rows come as 32, 32 and 6.
        const int rows = std::min(kBandRows, size.height - first);
        if (!in.read(reinterpret_cast<char*>(pixels.data()),
                     static_cast<std::streamsize>(size.width) * rows * 4))
            return false;
        band(first, rows, pixels.data());
    }
    return true;
}

bool RasterCache::store(std::string_view svg, PixelSize size, const SDL_Surface& raster, DebugLog& log) {
    if (raster.w < 1 || raster.h < 1 || raster.w != size.width || raster.h != size.height) return false;
    SdlSurface converted;
    const SDL_Surface* pixels = &raster;
    if (raster.format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(
            SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&raster), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return false;
        pixels = converted.get();
    }
    std::error_code error;
    // An error here is not looked at: without the folder the stream below fails to open, and the
    // check after closing it reports that.
    fs::create_directories(folder_, error);
    const fs::path file = fileFor(svg, {raster.w, raster.h});
    // Written whole under another name first, so that a reader never meets half a raster.
    fs::path partial = file;
    // The process id keeps two processes storing the same picture out of each other's file. The
    // extension is then no longer that of a raster, so the budget does not count the file.
    partial += kPartialMark + std::to_string(getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Sized once before the rows go in: a file system held in memory (the browser's) otherwise grows
        // the file a little at each write, copying it again every time.
        const auto bytes = sizeof(Header) +
                           static_cast<std::uintmax_t>(raster.w) * 4U * static_cast<std::uintmax_t>(raster.h);
        fs::resize_file(partial, bytes, error);
        Header header;
        header.width = static_cast<std::uint32_t>(raster.w);
        header.height = static_cast<std::uint32_t>(raster.h);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        const auto* row = static_cast<const char*>(pixels->pixels);
        // A surface's rows may be padded, so the source moves on by the pitch while the file gets
        // packed rows.
        for (int y = 0; y < raster.h && out; ++y, row += pixels->pitch)
            out.write(row, std::streamsize{raster.w} * 4);
        // Closing flushes what is still buffered, so a full disk may show only now; the stream is
        // tested after it for that reason.
        out.close();
        if (!out) {
            fs::remove(partial, error);
            log.write("raster cache: cannot write " + file.string());
            return false;
        }
    }
    // Both names lie in the same folder, so the rename swaps the raster in at once, replacing one
    // already there.
    fs::rename(partial, file, error);
    if (error) {
        fs::remove(partial, error);
        log.write("raster cache: cannot write " + file.string());
        return false;
    }
    // Runs after the rename so that the new raster counts towards the total.
    keepWithinBudget();
    return true;
}

void RasterCache::keepWithinBudget() {
    struct Kept {
        fs::path file;
        fs::file_time_type written;
        std::uintmax_t bytes;
    };
    std::vector<Kept> kept;
    std::uintmax_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        if (entry.path().extension() != kExtension) continue;
        std::error_code ignored;
        const std::uintmax_t bytes = entry.file_size(ignored);
        // A file that vanished or cannot be measured is left out of both the list and the total.
        if (ignored) continue;
        kept.push_back({entry.path(), entry.last_write_time(ignored), bytes});
        total += bytes;
    }
    if (total <= byteBudget_) return;
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.written < b.written; });
    for (const Kept& oldest : kept) {
        if (total <= byteBudget_) break;
        // Only a file really removed lowers the total. With a budget of 96 MiB, 100 MiB kept and
        // the oldest files 3 and 2 MiB, both go and 95 MiB stay.
        if (fs::remove(oldest.file, error)) total -= oldest.bytes;
    }
}

}  // namespace engine
