#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/platform/DurableFiles.h"

namespace engine {
namespace {

// Another process holding the file (a second copy of the app) gets this long before a write gives up.
constexpr int kBusyTimeoutMs = 1000;

// Clears a cached statement for its next use, however the use ended.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL instead of the empty text.
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Every page of a store this small is read in well under a millisecond; a damaged one shows here
// instead of failing some later write.
std::optional<std::string> damageFound(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> check(raw, sqlite3_finalize);
    if (sqlite3_step(raw) != SQLITE_ROW) return sqlite3_errmsg(db);
    std::string verdict = columnText(raw, 0);
    if (verdict == "ok") return std::nullopt;
    return verdict;
}

// Marks the file as a store of ours in its header, so that pages another database left behind (a stray
// write-ahead log applied over it) show as foreign before anything is read from them.
constexpr int kApplicationId = 0x4b705570;
constexpr char kTableSql[] = "CREATE TABLE preferences (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

enum class Identity {
    Empty,         ///< a new file
    Ours,          ///< marked and of our shape
    OursUnmarked,  ///< of our shape, written before the mark existed
    Foreign,
};

// Only what this store itself creates may be in the file: a table of another shape, a check or a
// trigger would make writes fail, or do something else, for ever.
Identity identityOf(sqlite3* db, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &raw, nullptr);
    if (code != SQLITE_OK) return Identity::Foreign;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> schema(raw, sqlite3_finalize);
    int objects = 0;
    bool table = false;
    bool index = false;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        ++objects;
        const std::string type = columnText(raw, 0);
        const std::string name = columnText(raw, 1);
        if (type == "table" && name == "preferences" && columnText(raw, 2) == kTableSql) table = true;
        if (type == "index" && name == "sqlite_autoindex_preferences_1" &&
            sqlite3_column_type(raw, 2) == SQLITE_NULL)
            index = true;
    }
    if (code != SQLITE_DONE) return Identity::Foreign;
    code = SQLITE_OK;
    sqlite3_stmt* rawId = nullptr;
    if ((code = sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &rawId, nullptr)) != SQLITE_OK)
        return Identity::Foreign;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> idQuery(rawId, sqlite3_finalize);
    if ((code = sqlite3_step(rawId)) != SQLITE_ROW) return Identity::Foreign;
    code = SQLITE_OK;
    const int id = sqlite3_column_int(rawId, 0);
    // Stores written before the mark existed carry none; their shape alone tells them apart.
    if (id != kApplicationId && id != 0) return Identity::Foreign;
    if (objects == 0) return Identity::Empty;
    if (objects != 2 || !table || !index) return Identity::Foreign;
    return id == kApplicationId ? Identity::Ours : Identity::OursUnmarked;
}

}  // namespace

void PreferenceStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& file) {
    const std::string where = "cannot open preference store " + file.string() + ": ";
    if (file != ":memory:" && file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) throw PreferenceStoreError(where + error.message());
    }

    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored))
        throw PreferenceStoreError(where + "a folder is in the way", PreferenceStoreError::Cause::Damaged);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        throw PreferenceStoreError(where + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Closing would fold the write-ahead log into the file: not before the file has shown itself ours,
    // or a foreign log would overwrite the pages that recovery still wants to read.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int code = SQLITE_OK;
    const Identity identity = identityOf(db.get(), code);
    if (identity == Identity::Foreign) {
        const bool unreadable = code != SQLITE_OK && !isDamage(code);
        throw PreferenceStoreError(
            where + (code != SQLITE_OK ? sqlite3_errmsg(db.get()) : "not a preference store"),
            unreadable ? PreferenceStoreError::Cause::Unusable : PreferenceStoreError::Cause::Damaged);
    }
    if (const auto damage = damageFound(db.get()))
        throw PreferenceStoreError(where + "damaged: " + *damage, PreferenceStoreError::Cause::Damaged);

    // WAL with a full sync at every commit: a commit that returned has its log frames on disk, and a
    // kill in the middle of a commit leaves frames that the next open ignores. Should the file system
    // refuse WAL, the rollback journal with full syncs keeps the same guarantee.
    std::string setup = "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;";
    if (identity != Identity::Ours)
        setup += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    if (identity == Identity::Empty) setup += std::string(kTableSql) + ";";
    if (code = sqlite3_exec(db.get(), setup.c_str(), nullptr, nullptr, nullptr); code != SQLITE_OK) {
        throw PreferenceStoreError(
            where + sqlite3_errmsg(db.get()),
            isDamage(code) ? PreferenceStoreError::Cause::Damaged : PreferenceStoreError::Cause::Unusable);
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(db)));
}

PreferenceStore::PreferenceStore(Database db)
    : db_(std::move(db)),
      get_(prepare("SELECT value FROM preferences WHERE name = ?1")),
      set_(prepare("INSERT INTO preferences (name, value) VALUES (?1, ?2) "
                   "ON CONFLICT (name) DO UPDATE SET value = excluded.value")),
      remove_(prepare("DELETE FROM preferences WHERE name = ?1")),
      deleteAll_(prepare("DELETE FROM preferences")),
      entries_(prepare("SELECT name, value FROM preferences ORDER BY name")) {}

PreferenceStore::~PreferenceStore() = default;

PreferenceStore::Statement PreferenceStore::prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        throw PreferenceStoreError(sqlite3_errmsg(db_.get()));
    }
    return Statement(statement);
}

void PreferenceStore::recordError() const { lastError_ = sqlite3_errmsg(db_.get()); }

bool PreferenceStore::runWrite(sqlite3_stmt* statement) const {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        recordError();
        return false;
    }
    filesWritten();
    return true;
}

std::optional<std::string> PreferenceStore::get(std::string_view name) const {
    StatementUse use(get_.get());
    bindText(get_.get(), 1, name);
    const int rc = sqlite3_step(get_.get());
    if (rc == SQLITE_ROW) return columnText(get_.get(), 0);
    if (rc != SQLITE_DONE) recordError();
    return std::nullopt;
}

bool PreferenceStore::set(std::string_view name, std::string_view value) {
    StatementUse use(set_.get());
    bindText(set_.get(), 1, name);
    bindText(set_.get(), 2, value);
    return runWrite(set_.get());
}

bool PreferenceStore::remove(std::string_view name) {
    StatementUse use(remove_.get());
    bindText(remove_.get(), 1, name);
    return runWrite(remove_.get());
}

bool PreferenceStore::deleteAll() {
    StatementUse use(deleteAll_.get());
    return runWrite(deleteAll_.get());
}

bool PreferenceStore::save() {
    if (sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK) {
        recordError();
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::entries() const {
    std::vector<std::pair<std::string, std::string>> result;
    StatementUse use(entries_.get());
    int rc;
    while ((rc = sqlite3_step(entries_.get())) == SQLITE_ROW) {
        result.emplace_back(columnText(entries_.get(), 0), columnText(entries_.get(), 1));
    }
    if (rc != SQLITE_DONE) recordError();
    return result;
}

}  // namespace engine
