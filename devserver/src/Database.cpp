/*
 * Opens the SQLite file and brings its tables up to date before any caller can use it. The
 * constructor sets the connection's options, creates the missing tables and then adds the columns
 * an older games table lacks; a failure in any of these throws, so no half-prepared Database
 * exists. Later work goes through transaction(), as clearAll() does.
 */
#include "Database.h"

#include <stdexcept>
#include <string>

namespace devserver {
namespace {

// Runs at every start, but leaves a table that exists as it is, so a new games column must also be
// listed in addMissingColumns(). The default of opened_at_ms turns a Julian day into Unix
// milliseconds: 2440587.5 is the epoch, so day 2440588.5 gives 1 * 86400000.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    user_name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    first_name TEXT NOT NULL DEFAULT '',
    last_name TEXT NOT NULL DEFAULT '',
    phone_number TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    state TEXT NOT NULL DEFAULT '',
    dob TEXT NOT NULL DEFAULT '',
    password_hash TEXT NOT NULL,
    verified INTEGER NOT NULL DEFAULT 0,
    banned INTEGER NOT NULL DEFAULT 0,
    verify_token TEXT NOT NULL UNIQUE,
    coins INTEGER NOT NULL,
    attempts INTEGER NOT NULL,
    level_id INTEGER NOT NULL DEFAULT 1,
    rating INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS owned_items (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    item INTEGER NOT NULL,
    PRIMARY KEY (account_id, item)
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    device_id TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS games (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    status INTEGER NOT NULL,
    level_id INTEGER NOT NULL,
    item1 INTEGER NOT NULL DEFAULT 0,
    item2 INTEGER NOT NULL DEFAULT 0,
    device_id TEXT NOT NULL DEFAULT '',
    hours INTEGER,
    minutes INTEGER,
    seconds INTEGER,
    milliseconds INTEGER,
    game_start_timestamp TEXT,
    game_end_timestamp TEXT,
    submissions INTEGER NOT NULL DEFAULT 0,
    opened_at TEXT NOT NULL DEFAULT (datetime('now')),
    closed_at TEXT,
    replay_version INTEGER NOT NULL DEFAULT 0,
    opened_at_ms INTEGER NOT NULL DEFAULT (CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER)),
    replayed_ms INTEGER,
    refusal_code TEXT,
    refusal_message TEXT
);
CREATE INDEX IF NOT EXISTS games_by_level ON games (level_id, status);
CREATE TABLE IF NOT EXISTS tracking (
    id INTEGER PRIMARY KEY,
    event TEXT NOT NULL,
    ad_id INTEGER NOT NULL,
    customer_id TEXT NOT NULL,
    ip_address TEXT NOT NULL,
    mode_name TEXT NOT NULL,
    user_name TEXT NOT NULL,
    type TEXT NOT NULL,
    at TEXT NOT NULL DEFAULT (datetime('now'))
);
)sql";

}  // namespace

Database::Database(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.string().c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Taken over before the code is checked, because SQLite usually hands out a handle even when
    // opening fails, and it must be closed when the constructor throws.
    db_.reset(raw);
    if (code != SQLITE_OK) {
        throw std::runtime_error(file.string() + ": " + (raw ? sqlite3_errmsg(raw) : "cannot open"));
    }
    // Set first, so that the statements below also wait up to 5 seconds for a lock held by another
    // process.
    sqlite3_busy_timeout(db_.get(), 5000);
    execute("PRAGMA journal_mode=WAL");
    // SQLite usually has this off for a new connection, and ON DELETE CASCADE would then do
    // nothing. It has no effect inside a transaction, so it is run here.
    execute("PRAGMA foreign_keys=ON");
    execute(kSchema);
    // Needs the games table, so it follows the schema.
    addMissingColumns();
}

void Database::addMissingColumns() {
    // A database made before results were checked against their records gets the columns for it.
    const char* columns[][2] = {
        {"replay_version", "INTEGER NOT NULL DEFAULT 0"},
        {"opened_at_ms", "INTEGER NOT NULL DEFAULT 0"},
        {"replayed_ms", "INTEGER"},
        {"refusal_code", "TEXT"},
        {"refusal_message", "TEXT"},
    };
    for (const auto& [name, type] : columns) {
        sqlite3_stmt* raw = nullptr;
        // Preparing the query fails if the column does not exist; it is never stepped, so no row
        // is read. Names cannot be bound as parameters, so they are joined in from the fixed list
        // above.
        const std::string probe = std::string("SELECT ") + name + " FROM games LIMIT 0";
        const bool present = sqlite3_prepare_v2(db_.get(), probe.c_str(), -1, &raw, nullptr) == SQLITE_OK;
        sqlite3_finalize(raw);
        if (!present) execute((std::string("ALTER TABLE games ADD COLUMN ") + name + " " + type).c_str());
    }
}

void Database::clearAll() {
    transaction([](Transaction& tx) {
        // The tables that refer to accounts are emptied first, which leaves nothing to cascade
        // when the accounts go.
        for (const char* table : {"tracking", "games", "sessions", "owned_items", "accounts"}) {
            tx.run(std::string("DELETE FROM ") + table);
        }
    });
}

// Takes no lock itself: transaction() already holds the mutex when it calls this, and locking it
// again would be undefined.
void Database::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("database: " + text);
    }
}

}  // namespace devserver
