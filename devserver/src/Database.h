#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>

#include "Statement.h"

namespace devserver {

/// Access to the open database within one transaction.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db) {}

    template <class... Args>
    void run(std::string_view sql, const Args&... args) {
        Statement(db_, sql, args...).run();
    }
    sqlite3* handle() const { return db_; }
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }

  private:
    sqlite3* db_;
};

/// The server's one SQLite connection (WAL, busy time-out). HTTP handlers run on many threads, so every
/// use goes through transaction(), which holds the connection's lock for the whole transaction.
class Database {
  public:
    explicit Database(const std::filesystem::path& file);

    /// Runs fn(Transaction&) inside BEGIN IMMEDIATE ... COMMIT; an exception rolls back and is rethrown.
    template <class Fn>
    auto transaction(Fn&& fn) {
        std::lock_guard lock(mutex_);
        execute("BEGIN IMMEDIATE");
        try {
            Transaction tx(db_.get());
            if constexpr (std::is_void_v<decltype(fn(tx))>) {
                fn(tx);
                execute("COMMIT");
            } else {
                auto result = fn(tx);
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    /// Deletes every row of every table.
    void clearAll();

  private:
    void addMissingColumns();
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };

    void execute(const char* sql);

    std::mutex mutex_;
    std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace devserver
