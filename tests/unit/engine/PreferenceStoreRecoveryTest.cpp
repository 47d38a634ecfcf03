/*
 * Damages a preference database in many ways and checks what opening it with recovery brings back.
 * Each test writes a database file, breaks it or plants something beside it, opens it through the
 * fixture and compares the surviving entries with those written. What recovery sets aside must be
 * found under a ".damaged" name, and most tests then demand exactly one log line naming both
 * places. A store has to be closed before its file is altered, so the helpers and tests drop it
 * first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStoreRecovery.h"
#include "support/TempFolder.h"

namespace {

using engine::PreferenceStore;
using Entries = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// The damage below is placed at multiples of this, so it has to equal the page size of the store's
// file.
constexpr int kPageSize = 4096;

// A fixed seed gives the same bytes on every run, since the standard defines the generator's
// output, so a failing case can be repeated.
std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// A file that cannot be opened reads as an empty string, because the stream iterator is then at
// its end from the start.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void overwrite(const fs::path& file, std::size_t at, const std::string& bytes) {
    // Opening with both in and out keeps the existing bytes; out alone would truncate the file to
    // nothing. The file must already exist.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A store whose entries fill many pages, folded into its main file.
Entries writeManyEntries(const fs::path& file) {
    Entries written;
    auto store = PreferenceStore::open(file);
    // 400 values of 200 bytes make about 80,000 bytes, so the table spans some twenty pages or
    // more. The keys run from key1000 to key1399, all equally long, so their text order is also
    // their numeric order.
    for (int i = 0; i < 400; ++i) {
        const std::string name = "key" + std::to_string(1000 + i);
        written[name] = std::string(200, static_cast<char>('a' + i % 26));
        EXPECT_TRUE(store->set(name, written[name]));
    }
    EXPECT_TRUE(store->save());
    return written;
}

// A map makes the comparison independent of the order in which the store lists its entries.
Entries entriesOf(PreferenceStore& store) {
    Entries entries;
    for (auto& [name, value] : store.entries()) entries[name] = value;
    return entries;
}

class PreferenceStoreRecovery : public ::testing::Test {
  protected:
    TempFolder folder;
    fs::path file = folder / "preferences.sqlite";
    engine::DebugLog log;

    void SetUp() override { log.setEcho(false); }

    std::unique_ptr<PreferenceStore> open() { return engine::openPreferenceStoreRecovering(file, log); }
    /// The one line the recovery wrote; fails the test unless there is exactly one naming both files.
    void expectOneLineNaming(const fs::path& aside) {
        // Taking the lines also empties the log, so a later call in the same test sees only what
        // was written since.
        const auto lines = log.takeLines();
        // Stops this helper before lines[0] is read from an empty list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
    }
};

TEST_F(PreferenceStoreRecovery, AnUnreadableFileIsSetAsideAndAFreshStoreTakesItsPlace) {
    const std::string garbage = randomBytes(3 * kPageSize, 1);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the store opens it.
    std::ofstream(file, std::ios::binary) << garbage;

    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(store->set("tnc", "1"));
    EXPECT_EQ(contents(folder / "preferences.sqlite.damaged"), garbage)
        << "the damaged file is kept as found";
    expectOneLineNaming(folder / "preferences.sqlite.damaged");

    // A second damaged file does not overwrite the first one set aside.
    store.reset();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << randomBytes(kPageSize, 2);
    store = open();
    EXPECT_EQ(contents(folder / "preferences.sqlite.damaged"), garbage);
    EXPECT_TRUE(fs::exists(folder / "preferences.sqlite.damaged-2"));
    expectOneLineNaming(folder / "preferences.sqlite.damaged-2");

    // A sound store opens quietly.
    store.reset();
    open();
    EXPECT_TRUE(log.takeLines().empty());
}

TEST_F(PreferenceStoreRecovery, WhatSQLiteCanStillReadIsKept) {
    struct Case {
        const char* damage;
        bool someLost;
    };
    for (const Case& c : {Case{"truncated", true}, Case{"page in the middle", true}}) {
        SCOPED_TRACE(c.damage);
        // Starting from an empty folder keeps the name ".damaged" free; a file left by the
        // previous case would push this one to ".damaged-2".
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        const Entries written = writeManyEntries(file);
        const auto size = fs::file_size(file);
        // With more than ten pages, the middle of the file lies well past the header and the
        // table's root.
        ASSERT_GT(size, 10u * kPageSize);
        if (std::string(c.damage) == "truncated") {
            fs::resize_file(file, size / 2);
        } else {
            // The integer divisions round down to a page boundary, so exactly one page is
            // replaced. A file of 30 pages has 122880 bytes: 122880 / 4096 / 2 = 15, and 15 * 4096
            // = 61440.
            overwrite(file, (size / kPageSize / 2) * kPageSize, randomBytes(kPageSize, 3));
        }

        auto store = open();
        const Entries kept = entriesOf(*store);
        // More than 100 of the 400 entries must survive, and fewer than all of them, or the damage
        // missed the table.
        EXPECT_GT(kept.size(), written.size() / 4) << "what was readable is lost";
        EXPECT_LT(kept.size(), written.size()) << "no damage was done";
        // A name that was not written makes at() throw, so invented rows fail the test as well as
        // altered values.
        for (const auto& [name, value] : kept) EXPECT_EQ(written.at(name), value) << name;
        if (std::string(c.damage) == "page in the middle") {
            EXPECT_TRUE(kept.count("key1000") && kept.count("key1399"))
                << "rows after the bad page were lost";
        }
        expectOneLineNaming(folder / "preferences.sqlite.damaged");
    }
}

/// The write-ahead log another database with pages of `pageSize` leaves while it is open.
std::string foreignLog(const fs::path& folder, int pageSize) {
    const fs::path other = folder / ("other-" + std::to_string(pageSize) + ".sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    // The page size has to be set before WAL mode is entered, as SQLite does not change it
    // afterwards.
    const std::string sql = "PRAGMA page_size = " + std::to_string(pageSize) +
                            "; PRAGMA journal_mode = WAL; CREATE TABLE t (x);"
                            "INSERT INTO t VALUES (randomblob(3000));";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // The log must be read while the connection is open: closing the last one folds the log into
    // the database and deletes it.
    std::string log = contents(fs::path(other.string() + "-wal"));
    sqlite3_close(db);
    return log;
}

TEST_F(PreferenceStoreRecovery, AStrayWriteAheadLogDoesNotCostTheStoreItsEntries) {
    const std::pair<const char*, std::string> logs[] = {
        {"random bytes", randomBytes(8 * kPageSize, 4)},
        {"another database's with smaller pages", foreignLog(folder.path(), 1024)},
        {"another database's with pages of the same size", foreignLog(folder.path(), kPageSize)}};
    // A log longer than one page holds at least one page of the other database, so these cases are
    // more than a bare log header.
    ASSERT_GT(logs[1].second.size(), 1024u);
    ASSERT_GT(logs[2].second.size(), static_cast<std::size_t>(kPageSize));
    for (const auto& [kind, bytes] : logs) {
        SCOPED_TRACE(kind);
        // Only the store's main file goes. The rest of the folder stays, so logs set aside in
        // earlier rounds keep their names.
        fs::remove(file);
        const Entries written = writeManyEntries(file);
        std::ofstream(fs::path(file.string() + "-wal"), std::ios::binary) << bytes;

        auto store = open();
        EXPECT_EQ(entriesOf(*store), written);
        EXPECT_TRUE(store->set("after", "1"));
        // A line is allowed but not required, because a log may be passed over without being set
        // aside.
        EXPECT_LE(log.takeLines().size(), 1u);
        EXPECT_FALSE(fs::exists(folder / "preferences.sqlite.damaged")) << "the store itself was sound";
    }
    // The first name belongs to the second log, which shows that the random bytes of the first
    // round were not set aside.
    EXPECT_EQ(contents(folder / "preferences.sqlite-wal.damaged"), logs[1].second);
    EXPECT_EQ(contents(folder / "preferences.sqlite-wal.damaged-2"), logs[2].second);
}

TEST_F(PreferenceStoreRecovery, ADamagedHeaderOrRootPageCostsOnlyWhatWasOnIt) {
    struct Case {
        const char* damage;
        std::size_t at;
        std::size_t length;
    };
    // The table is the first thing a store creates, so page 2 is its root.
    for (const Case& c : {Case{"header", 0, 100}, Case{"root page", kPageSize, kPageSize},
                          Case{"header and root page", 0, 2 * kPageSize}}) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        const Entries written = writeManyEntries(file);
        overwrite(file, c.at, randomBytes(c.length, 5));

        auto store = open();
        EXPECT_EQ(entriesOf(*store), written);
        EXPECT_TRUE(store->set("after", "1"));
        expectOneLineNaming(folder / "preferences.sqlite.damaged");
    }
}

// Each of these opens as a database with a preferences table, yet no write to it could ever succeed,
// or not as the store means it.
TEST_F(PreferenceStoreRecovery, AForeignTableIsSetAsideWithTheRowsItHeld) {
    constexpr char kOurs[] =
        "CREATE TABLE preferences (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    constexpr char kRows[] = "INSERT INTO preferences (name, value) VALUES ('tnc', '1'), ('Sound', '0');";
    struct Shape {
        const char* what;
        std::string sql;  ///< makes the table and fills it
    };
    // Each shape holds the same two rows. The check lets '1' and '0' through but refuses a value
    // of three characters or more, and the trigger is created after the rows because it would
    // abort their insertion too.
    const Shape shapes[] = {
        {"an extra column without a default",
         "CREATE TABLE preferences (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, owner TEXT NOT "
         "NULL);"
         "INSERT INTO preferences VALUES ('tnc', '1', 'x'), ('Sound', '0', 'x');"},
        {"a check",
         "CREATE TABLE preferences (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL CHECK (length(value) "
         "< 3));" +
             std::string(kRows)},
        {"a trigger",
         kOurs + std::string(kRows) +
             "CREATE TRIGGER refuse BEFORE INSERT ON preferences BEGIN SELECT RAISE(ABORT, 'no'); END;"},
        {"another application's mark", kOurs + std::string(kRows) + "PRAGMA application_id = 7;"},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, shape.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        auto store = open();
        EXPECT_EQ(entriesOf(*store), (Entries{{"Sound", "0"}, {"tnc", "1"}}));
        // One write replaces a carried row and the next adds a name whose value is 14 characters
        // long, more than the check allowed.
        EXPECT_TRUE(store->set("Sound", "1")) << store->lastError();
        EXPECT_TRUE(store->set("name", "a longer value")) << store->lastError();
        expectOneLineNaming(folder / "preferences.sqlite.damaged");
    }
}

TEST_F(PreferenceStoreRecovery, AFolderInTheWayIsSetAsideButAPlaceThatCannotHoldAStoreStillFails) {
    // The folder has a file in it, so the test can tell that it was moved whole and not emptied or
    // deleted.
    fs::create_directory(file);
    std::ofstream(file / "inside") << "kept";
    auto store = open();
    EXPECT_TRUE(store->set("tnc", "1"));
    EXPECT_EQ(contents(folder / "preferences.sqlite.damaged" / "inside"), "kept");
    expectOneLineNaming(folder / "preferences.sqlite.damaged");

    std::ofstream(folder / "plain-file") << "not a folder";
    // The parent of this path is an ordinary file, so moving the database path aside could not
    // make room; the error has to reach the caller.
    EXPECT_THROW(engine::openPreferenceStoreRecovering(folder / "plain-file" / "preferences.sqlite", log),
                 engine::PreferenceStoreError);
    EXPECT_EQ(contents(folder / "plain-file"), "not a folder") << "nothing was moved";
}

}  // namespace
