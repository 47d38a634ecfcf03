#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

class PreferenceStoreE2E : public ::testing::Test {
  protected:
    TempFolder folder;
    std::filesystem::path file = folder / "preferences.sqlite";

    std::unique_ptr<DrivenGame> launch() {
        return std::make_unique<DrivenGame>(
            std::vector<std::string>{"--data-dir", folder.path().string(), "--seed", "3", "--scene", "0"});
    }
    static bool logHas(DrivenGame& game, const std::string& part) {
        const Json answer = game.ok({{"cmd", "log"}});
        for (const auto& line : answer["lines"])
            if (line.get<std::string>().find(part) != std::string::npos) return true;
        return false;
    }
    /// Runs the game over whatever stands at the store's place: it says where that went, stores and
    /// reads a value in a fresh store, and ends normally.
    void startsAfreshWithTheOldOneAside() {
        auto game = launch();
        game->ok({{"cmd", "step"}, {"frames", 5}});
        EXPECT_TRUE(logHas(*game, (folder / "preferences.sqlite.damaged").string()));
        game->ok({{"cmd", "prefs"}, {"set", {{"tnc", "1"}}}});
        EXPECT_EQ(game->ok({{"cmd", "prefs"}})["prefs"]["tnc"], "1");
        EXPECT_EQ(game->finish(), 0);
    }
};

TEST_F(PreferenceStoreE2E, ADamagedStoreIsSetAsideAndTheGameStartsAfresh) {
    std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a');
    startsAfreshWithTheOldOneAside();
    EXPECT_TRUE(std::filesystem::exists(folder / "preferences.sqlite.damaged"));
}

TEST_F(PreferenceStoreE2E, AFolderAtTheStoresPlaceIsSetAsideAndTheGameStarts) {
    std::filesystem::create_directory(file);
    startsAfreshWithTheOldOneAside();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "preferences.sqlite.damaged"));
}

// A file size limit makes the disk refuse a large write for real while small ones still fit.
TEST_F(PreferenceStoreE2E, AWriteTheDiskRefusesIsAnErrorAnswer) {
    constexpr rlim_t kLimit = 256 * 1024;
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const rlimit limited{kLimit, before.rlim_max};
    // The child inherits the limit, and the signal's default action, which would end it: the game
    // itself must keep the signal from killing it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    auto game = launch();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    game->ok({{"cmd", "prefs"}, {"set", {{"Sound", "1"}}}});
    const Json refused = game->send({{"cmd", "prefs"}, {"set", {{"Sound", std::string(kLimit, '0')}}}});
    EXPECT_FALSE(refused["ok"].get<bool>()) << refused.dump().substr(0, 200);
    EXPECT_NE(refused.value("error", "").find("Sound"), std::string::npos) << refused.value("error", "");
    EXPECT_EQ(game->ok({{"cmd", "prefs"}})["prefs"]["Sound"], "1") << "the earlier value stays";
    game->ok({{"cmd", "prefs"}, {"set", {{"Sound", "0"}}}});
    EXPECT_EQ(game->ok({{"cmd", "prefs"}})["prefs"]["Sound"], "0");
    game->ok({{"cmd", "step"}, {"frames", 5}});
    EXPECT_EQ(game->finish(), 0);
}

}  // namespace
