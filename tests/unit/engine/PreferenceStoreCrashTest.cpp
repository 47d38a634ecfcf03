#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace {

using engine::PreferenceStore;

constexpr int kKills = 1000;
constexpr std::uint32_t kKeys = 64;  // writes overwrite each other, so the file stays small
constexpr std::uint32_t kReady = UINT32_MAX;

// Write number `index` goes to key index % kKeys with a value fully determined by the index.
std::string keyFor(std::uint32_t index) { return "key-" + std::to_string(index % kKeys); }

// "index;" and a body of 0 to 3000 bytes, or 9000 for every 16th write so that some values need
// overflow pages.
std::string valueFor(std::uint32_t index) {
    const std::size_t length = index % 16 == 0 ? 9000 : (index * 2654435761u) % 3001;
    std::string value = std::to_string(index) + ";";
    for (std::size_t i = 0; i < length; ++i) value += static_cast<char>('a' + (index + i * 7) % 26);
    return value;
}

// Writes consecutive numbers until killed, reporting each write that returned.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& file, std::uint32_t first, int report) {
    try {
        auto store = PreferenceStore::open(file);
        if (::write(report, &kReady, sizeof kReady) != sizeof kReady) _exit(4);
        for (std::uint32_t index = first;; ++index) {
            if (!store->set(keyFor(index), valueFor(index))) _exit(3);
            if (::write(report, &index, sizeof index) != sizeof index) _exit(4);
        }
    } catch (...) {
        _exit(2);
    }
}

// Kills and reaps the writer however the run ends, so that a failed check leaves no writer behind.
struct WriterGuard {
    pid_t child;
    int kill() {
        int status = 0;
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);
        child = -1;
        return status;
    }
    ~WriterGuard() {
        if (child > 0) kill();
    }
};

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "null";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

bool readReport(int fd, std::uint32_t& index) {
    pollfd poll{fd, POLLIN, 0};
    return ::poll(&poll, 1, 10'000) == 1 && read(fd, &index, sizeof index) == sizeof index;
}

// A writer killed at random moments, during its open as well as between and inside writes, must leave a
// file that opens, passes SQLite's own check and holds, for every key, the last write that returned or
// the one write that was under way; every value complete.
TEST(PreferenceStoreCrash, KeepsEveryReturnedWriteThroughKills) {
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 3000);
    std::map<std::string, std::uint32_t> lastReturned;  // by key
    std::set<std::uint32_t> underWay;                   // the write each kill may have interrupted
    int returnedCount = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        const std::uint32_t first = static_cast<std::uint32_t>(kill) * 100'000u;
        // One run in eight is killed without waiting for the store to open, often in the middle of it;
        // the others after their first write returned, so that the kill lands among the writes.
        const bool duringOpen = kill % 8 == 0;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            writeUntilKilled(file, first, pipeFds[1]);
        }
        close(pipeFds[1]);
        WriterGuard guard{child};

        std::vector<std::uint32_t> reports;
        std::uint32_t index = 0;
        for (int report = 0; !duringOpen && report < 2; ++report) {
            ASSERT_TRUE(readReport(pipeFds[0], index)) << "the writer is stuck";
            reports.push_back(index);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        const int status = guard.kill();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        while (read(pipeFds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
            reports.push_back(index);
        }
        close(pipeFds[0]);
        std::uint32_t next = first;
        for (const std::uint32_t written : reports) {
            if (written == kReady) continue;
            lastReturned[keyFor(written)] = written;
            next = written + 1;
            ++returnedCount;
        }
        underWay.insert(next);

        SCOPED_TRACE("after kill " + std::to_string(kill));
        auto store = PreferenceStore::open(file);
        ASSERT_EQ(integrityCheck(file), "ok");
        std::size_t keysWithReturnedWrites = 0;
        for (const auto& [key, value] : store->entries()) {
            const auto stored = static_cast<std::uint32_t>(std::stoul(value));
            ASSERT_EQ(key, keyFor(stored));
            ASSERT_EQ(value, valueFor(stored)) << key << " is damaged";
            const auto returned = lastReturned.find(key);
            if (returned == lastReturned.end()) {
                ASSERT_TRUE(underWay.count(stored)) << key << " holds a write that never happened";
                continue;
            }
            ++keysWithReturnedWrites;
            ASSERT_TRUE(stored == returned->second || (stored > returned->second && underWay.count(stored)))
                << key << " lost write " << returned->second << ", holds " << stored;
        }
        ASSERT_EQ(keysWithReturnedWrites, lastReturned.size()) << "a key with a returned write is missing";
    }
    RecordProperty("returned_writes", returnedCount);
}

}  // namespace
