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

constexpr int kPageSize = 4096;

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void overwrite(const fs::path& file, std::size_t at, const std::string& bytes) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A store whose entries fill many pages, folded into its main file.
Entries writeManyEntries(const fs::path& file) {
    Entries written;
    auto store = PreferenceStore::open(file);
    for (int i = 0; i < 400; ++i) {
        const std::string name = "key" + std::to_string(1000 + i);
        written[name] = std::string(200, static_cast<char>('a' + i % 26));
        EXPECT_TRUE(store->set(name, written[name]));
    }
    EXPECT_TRUE(store->save());
    return written;
}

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
        const auto lines = log.takeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
    }
};

TEST_F(PreferenceStoreRecovery, AnUnreadableFileIsSetAsideAndAFreshStoreTakesItsPlace) {
    const std::string garbage = randomBytes(3 * kPageSize, 1);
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
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        const Entries written = writeManyEntries(file);
        const auto size = fs::file_size(file);
        ASSERT_GT(size, 10u * kPageSize);
        if (std::string(c.damage) == "truncated") {
            fs::resize_file(file, size / 2);
        } else {
            overwrite(file, (size / kPageSize / 2) * kPageSize, randomBytes(kPageSize, 3));
        }

        auto store = open();
        const Entries kept = entriesOf(*store);
        EXPECT_GT(kept.size(), written.size() / 4) << "what was readable is lost";
        EXPECT_LT(kept.size(), written.size()) << "no damage was done";
        for (const auto& [name, value] : kept) EXPECT_EQ(written.at(name), value) << name;
        if (std::string(c.damage) == "page in the middle") {
            EXPECT_TRUE(kept.count("key1000") && kept.count("key1399"))
                << "rows after the bad page were lost";
        }
        expectOneLineNaming(folder / "preferences.sqlite.damaged");
    }
}

/// The write-ahead log another database with smaller pages leaves while it is open.
std::string foreignLog(const fs::path& folder) {
    const fs::path other = folder / "other.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA page_size = 1024; PRAGMA journal_mode = WAL; CREATE TABLE t (x);"
                 "INSERT INTO t VALUES (randomblob(3000));",
                 nullptr, nullptr, nullptr);
    std::string log = contents(fs::path(other.string() + "-wal"));
    sqlite3_close(db);
    return log;
}

TEST_F(PreferenceStoreRecovery, AStrayWriteAheadLogDoesNotCostTheStoreItsEntries) {
    const std::pair<const char*, std::string> logs[] = {{"random bytes", randomBytes(8 * kPageSize, 4)},
                                                        {"another database's", foreignLog(folder.path())}};
    ASSERT_GT(logs[1].second.size(), 1024u);
    for (const auto& [kind, bytes] : logs) {
        SCOPED_TRACE(kind);
        fs::remove(file);
        const Entries written = writeManyEntries(file);
        std::ofstream(fs::path(file.string() + "-wal"), std::ios::binary) << bytes;

        auto store = open();
        EXPECT_EQ(entriesOf(*store), written);
        EXPECT_TRUE(store->set("after", "1"));
        log.takeLines();
    }
    EXPECT_EQ(contents(folder / "preferences.sqlite-wal.damaged"), logs[1].second);
}

TEST_F(PreferenceStoreRecovery, APlaceThatCannotHoldAStoreStillFails) {
    fs::create_directory(file);
    EXPECT_THROW(open(), engine::PreferenceStoreError);
    EXPECT_TRUE(fs::is_directory(file)) << "nothing was moved";
}

}  // namespace
