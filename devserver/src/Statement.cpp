/*
 * Wraps the life of one prepared SQLite statement: the constructor prepares it, the bindOne
 * overloads fill its parameters, step or run executes it, and the column readers look at the
 * current row. Result codes from preparing, binding and stepping go through check, which turns a
 * failure into an exception. Read columns only after step has returned true.
 */
#include "Statement.h"

#include <stdexcept>

namespace devserver {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    check(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
}

// Also runs when a bind throws in the templated constructor, because the constructor it delegates
// to has already finished.
Statement::~Statement() { sqlite3_finalize(statement_); }

bool Statement::step() {
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    check(code);
    return false;
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its byte count, so the count refers to the UTF-8 form. NULL reads
    // as an empty string; isNull tells the two apart.
    const auto* bytes = sqlite3_column_text(statement_, column);
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

void Statement::bindOne(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
}

void Statement::bindOne(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go away before the
    // statement runs.
    check(
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void Statement::bindOne(int index, std::nullptr_t) { check(sqlite3_bind_null(statement_, index)); }

void Statement::check(int code) const {
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
        throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db_));
    }
}

}  // namespace devserver
