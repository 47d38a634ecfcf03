#include "engine/platform/PreferenceStoreRecovery.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferencePageSalvage.h"

namespace engine {
namespace {

using Entries = std::map<std::string, std::string>;

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

/// The first "<file>.damaged[-n]" that names nothing yet.
std::filesystem::path asideName(const std::filesystem::path& file) {
    std::filesystem::path aside = withSuffix(file, ".damaged");
    for (int n = 2; std::filesystem::exists(aside) || std::filesystem::exists(withSuffix(aside, "-wal")); ++n)
        aside = withSuffix(file, ".damaged-" + std::to_string(n));
    return aside;
}

/// Reads rows of the preferences table from both ends, so that one bad page in the middle loses only
/// the rows on it. Stops quietly at the first error from each end.
void readRows(sqlite3* db, const char* sql, Entries& into) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (!name || !value) continue;
        into.emplace(std::string(name, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0))),
                     std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
    }
    sqlite3_finalize(statement);
}

/// What SQLite can still read of the table, then whatever else survives on its pages: a damaged header
/// or root page hides every row from SQLite while most pages are intact.
Entries readableEntries(const std::filesystem::path& damaged) {
    Entries entries;
    sqlite3* db = nullptr;
    // Read-only and without creating anything: the set-aside file stays as it was found, for a look later.
    if (sqlite3_open_v2(damaged.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Lets a truncated file be read up to where it ends instead of being refused as a whole.
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        readRows(db, "SELECT name, value FROM preferences ORDER BY rowid", entries);
        readRows(db, "SELECT name, value FROM preferences ORDER BY rowid DESC", entries);
    }
    sqlite3_close_v2(db);
    // A row SQLite read stands; the pages only add rows it could not reach.
    for (auto& [name, value] : salvagedEntries(damaged)) entries.emplace(name, std::move(value));
    return entries;
}

/// Moves the file and its write-ahead log aside; the shared-memory index is rebuilt from them, so it
/// goes. False when the file itself cannot be moved.
bool moveAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) return false;
    if (std::filesystem::exists(withSuffix(file, "-wal")))
        std::filesystem::rename(withSuffix(file, "-wal"), withSuffix(aside, "-wal"), error);
    std::filesystem::remove(withSuffix(file, "-shm"), error);
    return true;
}

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

/// The page size a database file's header or a write-ahead log's header names; 0 when the file is
/// missing or its header is not one.
std::uint32_t pageSizeOf(const std::filesystem::path& file, bool writeAheadLog) {
    unsigned char header[32] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    if (writeAheadLog) {
        const std::uint32_t magic = bigEndian(header, 4);
        return magic == 0x377f0682 || magic == 0x377f0683 ? bigEndian(header + 8, 4) : 0;
    }
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    const std::uint32_t size = bigEndian(header + 16, 2);
    return size == 1 ? 65536 : size;
}

/// SQLite applies any well-formed log it finds beside the file, even one of another database, which
/// would overwrite the store with foreign pages. A log whose pages are not the file's size is such a one.
bool hasStrayLog(const std::filesystem::path& file) {
    const std::uint32_t filePages = pageSizeOf(file, false);
    const std::uint32_t logPages = pageSizeOf(withSuffix(file, "-wal"), true);
    return filePages != 0 && logPages != 0 && filePages != logPages;
}

/// A log applied over a sound file can make it look damaged or foreign: when the file opens without it,
/// the log was not its own and only the log is set aside. Otherwise the log is put back, to be set
/// aside with the file, and nothing is returned.
std::unique_ptr<PreferenceStore> openWithoutItsLog(const std::filesystem::path& file, DebugLog& log) {
    const std::filesystem::path wal = withSuffix(file, "-wal");
    std::error_code error;
    if (!std::filesystem::exists(wal, error)) return nullptr;
    const std::filesystem::path aside = asideName(wal);
    std::filesystem::rename(wal, aside, error);
    if (error) return nullptr;
    std::filesystem::remove(withSuffix(file, "-shm"), error);
    try {
        auto store = PreferenceStore::open(file);
        log.write("preference store " + file.string() +
                  " had a write-ahead log that is not its own; set it aside as " + aside.string());
        return store;
    } catch (const PreferenceStoreError&) {
        std::filesystem::rename(aside, wal, error);
        throw;
    }
}

}  // namespace

std::unique_ptr<PreferenceStore> openPreferenceStoreRecovering(const std::filesystem::path& file,
                                                               DebugLog& log) {
    if (hasStrayLog(file)) {
        const std::filesystem::path aside = asideName(withSuffix(file, "-wal"));
        std::error_code error;
        std::filesystem::rename(withSuffix(file, "-wal"), aside, error);
        std::filesystem::remove(withSuffix(file, "-shm"), error);
        log.write("preference store " + file.string() +
                  " had a write-ahead log of another database; set it aside as " + aside.string());
    }
    try {
        return PreferenceStore::open(file);
    } catch (const PreferenceStoreError& error) {
        if (error.cause() != PreferenceStoreError::Cause::Damaged) throw;
        try {
            if (auto store = openWithoutItsLog(file, log)) return store;
        } catch (const PreferenceStoreError& withoutLog) {
            if (withoutLog.cause() != PreferenceStoreError::Cause::Damaged) throw;
        }
        const std::filesystem::path aside = asideName(file);
        if (!moveAside(file, aside)) throw;
        const Entries kept = readableEntries(aside);
        auto store = PreferenceStore::open(file);
        std::size_t restored = 0;
        for (const auto& [name, value] : kept) restored += store->set(name, value) ? 1 : 0;
        log.write(error.what() + std::string("; set aside as ") + aside.string() +
                  ", started a fresh store with the " + std::to_string(restored) + " entries still readable");
        return store;
    }
}

}  // namespace engine
