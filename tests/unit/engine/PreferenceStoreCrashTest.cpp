#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace {

using engine::PreferenceStore;

constexpr int kKills = 1000;
constexpr std::uint32_t kReady = UINT32_MAX;

std::string keyFor(std::uint32_t index) { return "key-" + std::to_string(index); }

// Fully determined by the index, 0 to 3000 bytes long so that some values span several pages.
std::string valueFor(std::uint32_t index) {
    std::string value((index * 2654435761u) % 3001, '\0');
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>('a' + (index + i * 7) % 26);
    return value;
}

// Writes consecutive entries until killed, reporting each write that returned.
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

bool waitReadable(int fd) {
    pollfd poll{fd, POLLIN, 0};
    return ::poll(&poll, 1, 10'000) == 1;
}

// A writer killed at random moments, during its open as well as between and inside writes, must leave a
// file that opens, passes SQLite's own check and holds every write that had returned, each complete.
TEST(PreferenceStoreCrash, KeepsEveryReturnedWriteThroughKills) {
    TempFolder folder;
    const auto file = folder / "prefs.sqlite";
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 3000);
    std::set<std::uint32_t> returned;

    for (int kill = 0; kill < kKills; ++kill) {
        const std::uint32_t first = static_cast<std::uint32_t>(kill) * 100'000u;
        // One run in eight is killed without waiting for the store to open, often in the middle of it.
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

        std::uint32_t index = 0;
        if (!duringOpen) {
            ASSERT_TRUE(waitReadable(pipeFds[0])) << "the writer did not start";
            ASSERT_EQ(read(pipeFds[0], &index, sizeof index), static_cast<ssize_t>(sizeof index));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        while (read(pipeFds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
            if (index != kReady) returned.insert(index);
        }
        close(pipeFds[0]);

        SCOPED_TRACE("after kill " + std::to_string(kill));
        std::set<std::uint32_t> present;
        {
            auto store = PreferenceStore::open(file);
            ASSERT_EQ(integrityCheck(file), "ok");
            for (const auto& [key, value] : store->entries()) {
                const auto stored = static_cast<std::uint32_t>(std::stoul(key.substr(4)));
                ASSERT_EQ(key, keyFor(stored));
                ASSERT_EQ(value, valueFor(stored)) << key << " is damaged";
                present.insert(stored);
            }
        }
        for (const std::uint32_t written : returned) {
            ASSERT_TRUE(present.count(written)) << keyFor(written) << " returned but was lost";
        }
    }
    // The kills must have landed among writes, not only before the first one.
    EXPECT_GT(returned.size(), static_cast<std::size_t>(kKills / 2));
    RecordProperty("returned_writes", static_cast<int>(returned.size()));
}

}  // namespace
