/*
 * Derives a stable hexadecimal identifier for the device. An override is returned as it is;
 * otherwise a machine id keys an HMAC-SHA256 over a fixed application tag. The machine id comes
 * from the first listed file that holds a valid one, then from the fallback file, which is created
 * with random content when it has none. Failures to create an id or to derive the identifier throw
 * DeviceIdError.
 */
#include "engine/platform/DeviceId.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <system_error>

namespace engine {
namespace {

// Keyed by the machine id, so that other applications deriving their own ids learn nothing of ours.
constexpr std::string_view kApplicationTag = "keepup preference store device id v1";

// High half of the byte first: 0x3f becomes "3f".
std::string toHex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0f];
    }
    return hex;
}

// The first line of the file when it is a machine id: 32 hexadecimal digits. An empty file or the
// "uninitialized" placeholder of a first boot counts as none.
std::optional<std::string> readMachineId(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // A missing, unreadable or empty file is no error here; the caller moves on to its next
    // source.
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    const bool valid = line.size() == 32 && std::all_of(line.begin(), line.end(), [](unsigned char c) {
                           return std::isxdigit(c) != 0;
                       });
    if (!valid) return std::nullopt;
    // The digits themselves become the HMAC key, so without one letter case the same id in
    // capitals would give another identifier.
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    return line;
}

// Takes over `fd` and closes it on success and on failure. The fsync puts the content on disk
// before the caller renames the file into place.
void writeFully(int fd, const std::string& text, const std::filesystem::path& file) {
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
        // Taken before the close, which may overwrite errno.
        const std::error_code error(errno, std::generic_category());
        ::close(fd);
        throw DeviceIdError("cannot write the device id file " + file.string() + ": " + error.message());
    }
    ::close(fd);
}

// A random id, written to a temporary file and renamed into place, so that a crash never leaves a
// half-written id that would change the identifier.
std::string createFallbackId(const std::filesystem::path& file) {
    // 16 bytes make 32 hexadecimal digits, the length readMachineId demands when the file is read
    // back.
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw DeviceIdError("no random bytes for the device id");
    }
    std::string id = toHex(bytes.data(), bytes.size());

    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    // The temporary file sits in the same directory, so the rename stays within one file system
    // and replaces the target in one step.
    std::filesystem::path temporary = file;
    temporary += ".new";
    // A directory error skips the open and shares its failure path. O_TRUNC lets a temporary file
    // left by an interrupted run be reused.
    const int fd = error ? -1 : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (!error) error.assign(errno, std::generic_category());
        throw DeviceIdError("cannot create the device id file " + file.string() + ": " + error.message());
    }
    writeFully(fd, id + "\n", file);
    std::filesystem::rename(temporary, file, error);
    if (error) {
        throw DeviceIdError("cannot create the device id file " + file.string() + ": " + error.message());
    }
    return id;
}

std::string machineId(const DeviceIdSources& sources) {
    // The order counts: the first valid id wins, so reordering the files can change the
    // identifier.
    for (const auto& file : sources.machineIdFiles) {
        if (auto id = readMachineId(file)) return *id;
    }
    if (sources.fallbackFile.empty()) throw DeviceIdError("no machine id and no place for a fallback id");
    // Finds the id an earlier run created; a file with invalid content is replaced below.
    if (auto id = readMachineId(sources.fallbackFile)) return *id;
    return createFallbackId(sources.fallbackFile);
}

}  // namespace

std::string deviceIdentifier(std::string_view override, const DeviceIdSources& sources) {
    if (!override.empty()) return std::string(override);
    const std::string id = machineId(sources);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The 32-byte digest becomes 64 digits. Changing the tag, the hash or the key's text form
    // would change the identifier of every device without an override.
    if (!HMAC(EVP_sha256(), id.data(), static_cast<int>(id.size()),
              reinterpret_cast<const unsigned char*>(kApplicationTag.data()), kApplicationTag.size(),
              digest.data(), &length)) {
        throw DeviceIdError("cannot derive the device id");
    }
    return toHex(digest.data(), length);
}

}  // namespace engine
