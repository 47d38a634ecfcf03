/*
 * Checks the preference store against real SQLite files: what it keeps across a reopen, which
 * files it refuses, and how it reports a write that is blocked. A plain SQLite connection plays
 * the other party, creating a table of the wrong shape or holding the write lock. Failure to open
 * arrives as an exception with a cause, while a failed write returns false and leaves a message in
 * lastError().
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "engine/platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace {

using engine::PreferenceStore;
using engine::PreferenceStoreError;
using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(PreferenceStore, KeepsValuesAcrossReopenAndChanges) {
    TempFolder folder;
    // Neither parent folder exists yet, so opening the store has to create them.
    const auto file = folder / "nested" / "data" / "prefs.sqlite";
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end; 0xFF also makes it invalid UTF-8.
    const std::string binary("a\0b\xff", 4);
    {
        auto store = PreferenceStore::open(file);
        EXPECT_FALSE(store->get("missing"));
        EXPECT_TRUE(store->set("b", "first"));
        EXPECT_TRUE(store->set("b", "second"));
        EXPECT_TRUE(store->set("empty", ""));
        EXPECT_TRUE(store->set("a", binary));
        EXPECT_TRUE(store->set("gone", "x"));
        EXPECT_TRUE(store->remove("gone"));
        // Removing a name that is absent counts as success.
        EXPECT_TRUE(store->remove("never there"));
        EXPECT_TRUE(store->save());
    }
    auto store = PreferenceStore::open(file);
    EXPECT_EQ(store->get("b"), "second");
    // An empty value is still a value, unlike a missing name, for which get() returns nothing.
    EXPECT_EQ(store->get("empty"), "");
    EXPECT_EQ(store->get("a"), binary);
    EXPECT_FALSE(store->get("gone"));
    // The entries come back sorted by name, although "b" was written before "a".
    EXPECT_EQ(store->entries(), (Entries{{"a", binary}, {"b", "second"}, {"empty", ""}}));

    EXPECT_TRUE(store->deleteAll());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(store->set("b", "again"));
    EXPECT_EQ(store->get("b"), "again");
}

TEST(PreferenceStore, RefusesFilesItCannotUse) {
    TempFolder folder;
    std::ofstream(folder / "garbage.sqlite") << std::string(4096, 'x');
    std::ofstream(folder / "plain-file") << "not a folder";
    std::filesystem::create_directory(folder / "a-folder");
    {
        sqlite3* db = nullptr;
        sqlite3_open((folder / "foreign.sqlite").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE preferences (id INTEGER, data BLOB)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    using Cause = PreferenceStoreError::Cause;
    // Damaged means that something unfit sits at the path itself, even a folder; Unusable means
    // that the path cannot hold a store, here because its parent is a file.
    const std::pair<const char*, Cause> cases[] = {{"garbage.sqlite", Cause::Damaged},
                                                   {"plain-file/prefs.sqlite", Cause::Unusable},
                                                   {"a-folder", Cause::Damaged},
                                                   {"foreign.sqlite", Cause::Damaged}};
    for (const auto& [name, cause] : cases) {
        SCOPED_TRACE(name);
        const auto file = folder / name;
        try {
            PreferenceStore::open(file);
            // Reached only if open() did not throw; the loop then goes on to the next case.
            ADD_FAILURE() << "opened";
        } catch (const PreferenceStoreError& error) {
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
            EXPECT_EQ(error.cause(), cause) << error.what();
        }
    }
}

// A second process holding the file's write lock must turn writes into reported failures that change
// nothing, and the store must work again once the lock is gone.
TEST(PreferenceStore, ReportsAWriteThatCannotBeMade) {
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store->set("name", "kept"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing a row. SQLite locks separate
    // connections against each other even within one process.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->set("name", "lost"));
    EXPECT_FALSE(store->lastError().empty());
    EXPECT_FALSE(store->deleteAll());
    EXPECT_EQ(store->get("name"), "kept");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->set("name", "written"));
    EXPECT_EQ(store->get("name"), "written");
}

}  // namespace
