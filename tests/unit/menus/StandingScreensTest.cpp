/*
 * Checks the level change notice and the leaderboard screen in a started home scene. Level changes
 * go through APIManager::checkLevel, which stores the new standing and may open the notice, and
 * the tests then read texts, badges and arrow back from the scene's objects. The leaderboard tests
 * cover how times are written and what is shown when there are no rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/leaderboard/LeaderboardScreen.h"
#include "menus/leaderboard/LevelStatusPanel.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"

namespace {

class StandingScreens : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        start(0);
        frames(1);
    }
    std::string text(const char* name) { return object(name).getComponent<engine::Text>()->text(); }
    engine::Image& image(const char* name) { return *object(name).getComponent<engine::Image>(); }
    bool panelShown() { return object("levelSystemPanel").activeSelf(); }
};

}  // namespace

TEST_F(StandingScreens, ALevelChangeOutsideALoginShowsPromotionOrDemotionAndEveryChangeIsStored) {
    struct Case {
        std::int32_t from, to;
        bool login;
        const char* title;  ///< nullptr: no notice
        const char* left;
        const char* right;
    };
    // A notice needs a real change, a known earlier level and no login in progress: 3 to 3, a
    // start from 0 and a login from 2 to 5 all stay silent, yet their new level is stored as well.
    const std::vector<Case> cases = {
        {3, 4, false, "PROMOTED", "Level 3", "Level 4"},
        {2, 3, false, "PROMOTED", "Level 2", "Level 3"},
        {3, 2, false, "DEMOTED", "Level 2", "Level 3"},
        {3, 3, false, nullptr, "", ""},
        {0, 2, false, nullptr, "", ""},
        {2, 5, true, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // Closes the notice of the case before, so that panelShown() answers for this change
        // alone.
        LevelStatusPanel::Instance->closeLevelStatus();
        APIManager::_level_id = c.from;
        APIManager::checkLevel("Semi-Pro", c.to, 17, c.login);
        EXPECT_EQ(APIManager::_level_id, c.to);
        EXPECT_EQ(SuperSecured::GetInt("level_id", -1), c.to);
        EXPECT_EQ(SuperSecured::GetString("level_name", ""), "Semi-Pro");
        EXPECT_EQ(SuperSecured::GetInt("rating", -1), 17);
        ASSERT_EQ(panelShown(), c.title != nullptr) << c.from << "->" << c.to;
        if (!c.title) continue;
        EXPECT_EQ(text("leveltitleTxt"), c.title);
        EXPECT_EQ(text("leftLevelTxt"), c.left);
        EXPECT_EQ(text("rightLevelTxt"), c.right);
        // The lower level stands on the left whichever way the change goes. For 3 to 2 the left
        // badge is 2 and the right one 3, and the arrow is mirrored by an x scale of -1 and turns
        // red.
        const bool up = c.to > c.from;
        EXPECT_EQ(image("leftBadgeImg").sprite(), "ui/badge/" + std::to_string(up ? c.from : c.to));
        EXPECT_EQ(image("rightBadgeImg").sprite(), "ui/badge/" + std::to_string(up ? c.to : c.from));
        EXPECT_EQ(object("arrowImg").local().scale, (engine::Vec2{up ? 1.0f : -1.0f, 1.0f}));
        EXPECT_EQ(image("arrowImg").color(),
                  up ? (engine::Color{0, 255, 0, 255}) : (engine::Color{255, 0, 0, 255}));
    }
}

TEST_F(StandingScreens, ALevelWithoutABadgeShowsNoPicture) {
    APIManager::_level_id = 6;
    APIManager::checkLevel("Legend", 9, 0, false);
    EXPECT_TRUE(panelShown());
    // Level 9 has no badge, so the sprite name stays empty while the notice and its level text
    // still appear.
    EXPECT_EQ(image("rightBadgeImg").sprite(), "");
    EXPECT_EQ(text("rightLevelTxt"), "Level 9");
}

TEST_F(StandingScreens, TimesAreWrittenWithTheirLargerPartsOnlyWhenThereAreAny) {
    LeaderboardScreen& screen = *LeaderboardScreen::Instance;
    struct Case {
        float seconds;
        const char* text;
    };
    // Larger parts are left out until one is needed, after which the smaller ones are written even
    // at zero: 3600.5 gives "1 H 0 M 0 S 500 MS". The fractions are exact in binary, so the
    // milliseconds can be compared exactly.
    for (const Case& c : {Case{0.0f, "0 MS"}, Case{5.25f, "5 S 250 MS"}, Case{3723.5f, "1 H 2 M 3 S 500 MS"},
                          Case{60.125f, "1 M 0 S 125 MS"}, Case{3600.5f, "1 H 0 M 0 S 500 MS"},
                          Case{216000.0f, "0 MS"} /* 60 h: hours are taken modulo 60 */}) {
        EXPECT_EQ(screen.ScoreFormate(c.seconds), c.text) << c.seconds;
    }
    // 59.999 has no exact float value, so cutting off to whole milliseconds may give 998 or 999.
    // Either is accepted, but rounding up to a minute is not.
    const std::string almostOneMinute = screen.ScoreFormate(59.999f);
    EXPECT_TRUE(almostOneMinute == "59 S 999 MS" || almostOneMinute == "59 S 998 MS") << almostOneMinute;
}

TEST_F(StandingScreens, TheLeaderboardShowsThePracticeBestAndNothingElseWithoutRows) {
    store("PracticeBestTime", "65.5");
    APIManager::compBestScore = "0 H 3 M 42 S 120 MS ";
    LeaderboardScreen::Instance->SetLeaderboardData();
    EXPECT_TRUE(object("LeaderboardUI").activeSelf());
    // The practice time is stored in seconds and formatted here, 65.5 being one minute and 5.5
    // seconds. The competitive best is already text and appears unchanged, including its trailing
    // space.
    EXPECT_EQ(text("PracticeModeHighScoreTxt"), "1 M 5 S 500 MS");
    EXPECT_EQ(text("CompetitiveModeHighScoreTxt"), "0 H 3 M 42 S 120 MS ");
    EXPECT_TRUE(object("LeaderboardContent").children().empty());
}
