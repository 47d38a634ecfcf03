#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The store could not be opened or created; the message names the file and the cause.
class PreferenceStoreError : public std::runtime_error {
  public:
    enum class Cause {
        Unusable,  ///< the place cannot hold a store (no folder, no access)
        Damaged,   ///< something is there but is not a sound store: damaged, truncated, foreign, a folder
    };
    PreferenceStoreError(const std::string& message, Cause cause = Cause::Unusable)
        : std::runtime_error(message), cause_(cause) {}
    Cause cause() const { return cause_; }

  private:
    Cause cause_;
};

/// Text values under text names, kept in one SQLite file. Every write is its own transaction and is on
/// disk when it returns, so a crash or a kill never loses a write that returned nor leaves half of one.
/// Not thread-safe: one thread uses a store.
class PreferenceStore {
  public:
    /// Opens the file, creating it and its folder when missing. Throws PreferenceStoreError when the file
    /// cannot be opened, created or read as a store; its cause is Damaged when the file is there but
    /// damaged or foreign (every page is checked at open, so a damaged file is found now, not mid-game).
    /// Foreign is anything but the one table this store makes, or a file another application marked
    /// as its own. A file that is turned down is left exactly as it was found, its write-ahead log too.
    /// The name ":memory:" opens a store that lives only in this process.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& file);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value stored under `name`; empty when absent or when the file cannot be read.
    std::optional<std::string> get(std::string_view name) const;
    /// Writes are durable when they return true. On false (disk full, file locked or read-only, damaged)
    /// nothing changed and `lastError()` says why.
    bool set(std::string_view name, std::string_view value);
    bool remove(std::string_view name);
    bool deleteAll();
    /// Folds the write-ahead log into the main file. Every write is already durable without it; this
    /// only leaves a self-contained file behind, which suits the app's close.
    bool save();

    /// Every entry, ordered by name.
    std::vector<std::pair<std::string, std::string>> entries() const;

    /// What the last failed operation reported.
    const std::string& lastError() const { return lastError_; }

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    explicit PreferenceStore(Database db);
    Statement prepare(const char* sql) const;
    bool runWrite(sqlite3_stmt* statement) const;
    void recordError() const;

    Database db_;
    Statement get_;
    Statement set_;
    Statement remove_;
    Statement deleteAll_;
    Statement entries_;
    mutable std::string lastError_;
};

}  // namespace engine
