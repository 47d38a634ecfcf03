/*
 * Recovers name and value pairs from the raw bytes of a SQLite file without going through SQLite.
 * The path overload loads the file and hands its bytes to the other, which settles the page size
 * and runs a PageScan over them. The scan visits pages in file order, takes those marked as table
 * leaves, gathers each cell's payload across its overflow pages and decodes it as a row. Copying
 * draws on one budget per PageScan, so each page size tried gets a fresh one.
 */
#include "engine/platform/PreferencePageSalvage.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// A store is a few dozen pages; anything far larger is not one worth reading into memory.
constexpr std::uintmax_t kLargestFile = 64 * 1024 * 1024;
constexpr std::size_t kFileHeader = 100;
constexpr unsigned char kTableLeaf = 0x0d;
constexpr std::size_t kPieceBudget = 64 * 1024;

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

// Reads seven bits per byte, high bit meaning more follow, and advances `at` past what it read:
// 0x81 0x00 gives 128. A ninth byte gives all eight of its bits, filling 64. Running into `end`
// gives none.
std::optional<std::uint64_t> varint(const unsigned char*& at, const unsigned char* end) {
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return std::nullopt;
        const unsigned char byte = *at++;
        if (i == 8) return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;
}

bool isPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

class PageScan {
  public:
    PageScan(std::string_view file, std::size_t pageSize, std::size_t reserved)
        : file_(file),
          pageSize_(pageSize),
          usable_(pageSize - reserved),
          pages_(file.size() / pageSize),
          budget_(2 * file.size() + kPieceBudget) {}

    std::map<std::string, std::string> rows() {
        std::map<std::string, std::string> found;
        for (std::size_t page = 0; page < pages_ && budget_ > 0; ++page) readLeaf(page, found);
        return found;
    }

  private:
    const unsigned char* page(std::size_t index) const {
        return reinterpret_cast<const unsigned char*>(file_.data()) + index * pageSize_;
    }

    void readLeaf(std::size_t index, std::map<std::string, std::string>& found) {
        const unsigned char* data = page(index);
        // The first page starts with the 100-byte file header, so its own page header follows
        // that; cell offsets still count from the start of the page.
        const std::size_t header = index == 0 ? kFileHeader : 0;
        if (data[header] != kTableLeaf) return;
        const std::size_t cells = bigEndian(data + header + 3, 2);
        const std::size_t pointers = header + 8;
        if (pointers + 2 * cells > usable_) return;
        for (std::size_t cell = 0; cell < cells; ++cell) {
            const std::size_t at = bigEndian(data + pointers + 2 * cell, 2);
            // An offset into the page header, the pointer array or the reserved tail cannot be a
            // cell; only this cell is skipped, the page's others are still tried.
            if (at < pointers + 2 * cells || at >= usable_) continue;
            if (auto payload = cellPayload(data, at)) decodeRow(*payload, found);
        }
    }

    /// The cell's whole payload, its overflow pages followed; none when the cell runs off its page or
    /// its chain leads nowhere.
    std::optional<std::string> cellPayload(const unsigned char* data, std::size_t at) {
        const unsigned char* cursor = data + at;
        const unsigned char* end = data + usable_;
        const auto size = varint(cursor, end);
        // The second varint is the rowid, read only to step over it. The size is held against the
        // budget before it is narrowed or used to copy.
        if (!size || !varint(cursor, end) || *size > budget_) return std::nullopt;
        const std::size_t total = static_cast<std::size_t>(*size);
        budget_ -= total;
        const std::size_t maxLocal = usable_ - 35;
        std::size_t local = total;
        if (total > maxLocal) {
            // SQLite's split between page and overflow: with 4096 usable bytes, maxLocal is 4061
            // and minLocal 489. A payload of 5000 keeps 489 + 4511 % 4092 = 908 bytes here, and
            // the other 4092 fill one overflow page exactly. For 4500 the sum is 4500, above
            // maxLocal, so only 489 stay.
            const std::size_t minLocal = (usable_ - 12) * 32 / 255 - 23;
            const std::size_t spilled = minLocal + (total - minLocal) % (usable_ - 4);
            local = spilled <= maxLocal ? spilled : minLocal;
        }
        const std::size_t offset = static_cast<std::size_t>(cursor - data);
        if (offset + local + (local < total ? 4 : 0) > usable_) return std::nullopt;
        std::string payload(reinterpret_cast<const char*>(cursor), local);
        std::uint32_t next = local < total ? bigEndian(cursor + local, 4) : 0;
        for (std::size_t hops = 0; payload.size() < total; ++hops) {
            // Page numbers count from 1 and 0 ends a chain, so reaching 0 here means payload is
            // still owed. The hop limit stops a chain that loops.
            if (next == 0 || next > pages_ || hops >= pages_) return std::nullopt;
            const unsigned char* overflow = page(next - 1);
            const std::size_t take = std::min(total - payload.size(), usable_ - 4);
            payload.append(reinterpret_cast<const char*>(overflow + 4), take);
            next = bigEndian(overflow, 4);
        }
        return payload;
    }

    /// A row of the store is a record of two texts, its name and its value.
    static void decodeRow(const std::string& payload, std::map<std::string, std::string>& found) {
        const auto* begin = reinterpret_cast<const unsigned char*>(payload.data());
        const unsigned char* cursor = begin;
        const unsigned char* end = begin + payload.size();
        const auto headerSize = varint(cursor, end);
        if (!headerSize || *headerSize > payload.size()) return;
        const unsigned char* headerEnd = begin + *headerSize;
        std::vector<std::uint64_t> lengths;
        while (cursor < headerEnd) {
            const auto type = varint(cursor, headerEnd);
            // Odd serial types from 13 up are texts of (type - 13) / 2 bytes, so 23 means five.
            // Any other type, or a third column, rules the record out.
            if (!type || *type < 13 || *type % 2 == 0 || lengths.size() == 2) return;
            lengths.push_back((*type - 13) / 2);
        }
        if (lengths.size() != 2 || *headerSize + lengths[0] + lengths[1] != payload.size()) return;
        const std::size_t nameAt = static_cast<std::size_t>(*headerSize);
        const std::size_t valueAt = nameAt + static_cast<std::size_t>(lengths[0]);
        // emplace keeps the first value found for a name, so on duplicates the earlier page wins.
        found.emplace(payload.substr(nameAt, static_cast<std::size_t>(lengths[0])),
                      payload.substr(valueAt, static_cast<std::size_t>(lengths[1])));
    }

    std::string_view file_;
    std::size_t pageSize_;
    std::size_t usable_;
    std::size_t pages_;
    /// Bytes left to copy out of cells. A sound file is read about once; damaged cells that point
    /// into each other's chains could otherwise have the scan copy the same pages without end.
    std::size_t budget_;
};

}  // namespace

std::map<std::string, std::string> salvagedEntries(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kLargestFile) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
    return salvagedEntries(std::string_view(bytes));
}

std::map<std::string, std::string> salvagedEntries(std::string_view bytes) {
    if (bytes.size() < kFileHeader) return {};
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    // Sixteen bytes take in the literal's terminating zero, which is part of the signature.
    const bool headerIntact = std::memcmp(header, "SQLite format 3", 16) == 0;
    std::uint32_t named = bigEndian(header + 16, 2);
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    if (named == 1) named = 65536;
    if (headerIntact && isPageSize(named) && header[20] < named / 2)
        return PageScan(bytes, named, header[20]).rows();

    // Without a header to name it, the page size is the one whose pages read as the most rows.
    std::map<std::string, std::string> best;
    for (std::size_t pageSize = 512; pageSize <= 65536; pageSize *= 2) {
        // A whole database file is a multiple of its page size, which rules out sizes that do not
        // divide this one.
        if (bytes.size() % pageSize != 0) continue;
        auto rows = PageScan(bytes, pageSize, 0).rows();
        // Strictly more rows are needed to replace the best, so a tie stays with the smaller page
        // size.
        if (rows.size() > best.size()) best = std::move(rows);
    }
    return best;
}

}  // namespace engine
