/*
 * Checks what the game looks like right after a scene has loaded: the chosen footballer, ball and
 * background, the measures of the field, the score multiplier, the game type, the sound and the
 * login state. Most tests store values first, start a scene and read the result, since the choices
 * are applied during loading. Some values are static and outlive a scene, and the managers made in
 * the home scene persist as well, so several tests load a scene again to see what is kept.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/GameManager.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"

namespace {

// Finds the members by their names, so "Balls" with a count of 4 looks up Balls[0] to Balls[3],
// and returns their active flags in that order. Each of them must exist, because the lookup result
// is dereferenced unchecked. Comparing whole lists also catches a second member shown by mistake.
std::vector<bool> activeMembers(GameSceneFixture& fixture, const char* list, int count) {
    std::vector<bool> active;
    for (int i = 0; i < count; ++i)
        active.push_back(
            fixture.scene().find(std::string(list) + "[" + std::to_string(i) + "]")->activeSelf());
    return active;
}

}  // namespace

using GameSetup = GameSceneFixture;

TEST_F(GameSetup, NothingStoredShowsTheFirstFootballerAndBallOnTheFourthBackgroundInPractice) {
    start();
    EXPECT_EQ(activeMembers(*this, "Players", 5), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(activeMembers(*this, "Balls", 4), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(object("CurrentBackground").getComponent<engine::SpriteRenderer>()->sprite(), "background/4");
    EXPECT_EQ(GameManager::CurrentGameType, GameManager::GameType::PRACTICE);
    EXPECT_EQ(GameManager::CurrentGameState, GameManager::GameStates::STARTCOUNTER);
}

// Stored footballers and balls count from 1 and the lists from 0, so a stored 3 shows index 2.
// With five footballers a stored 9 falls back to index 0. Backgrounds keep their stored number,
// and -2 or 17 falls back to number 4.
TEST_F(GameSetup, StoredChoicesDecideWhatIsShownAndPositionsOutsideTheListsFallBack) {
    struct Case {
        const char* player;
        const char* ball;
        const char* background;
        int shownPlayer;
        int shownBall;
        const char* shownBackground;
    };
    const Case cases[] = {
        {"3", "2", "1", 2, 1, "background/1"},
        {"5", "4", "5", 4, 3, "background/5"},
        {"9", "0", "-2", 0, 0, "background/4"},
        {"x", "", "17", 0, 0, "background/4"},
    };
    for (const Case& c : cases) {
        store("CurrentPlayer", c.player);
        store("CurrentBall", c.ball);
        store("CurrentBackground", c.background);
        start();
        std::vector<bool> players(5, false), balls(4, false);
        players[c.shownPlayer] = true;
        balls[c.shownBall] = true;
        EXPECT_EQ(activeMembers(*this, "Players", 5), players) << c.player;
        EXPECT_EQ(activeMembers(*this, "Balls", 4), balls) << c.ball;
        EXPECT_EQ(object("CurrentBackground").getComponent<engine::SpriteRenderer>()->sprite(),
                  c.shownBackground);
        // Drops this case's engine, so the next case starts its own with the newly stored choices.
        engine.reset();
    }
}

TEST_F(GameSetup, BackgroundCoversTheViewExactly) {
    // On a square window the view is as wide as it is high: twice the half-height of 5, so 10
    // units each way.
    start(1, 1000, 1000);
    const auto bounds = object("CurrentBackground").getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_NEAR(bounds.size.x, 10.0f, 1e-3f);
    EXPECT_NEAR(bounds.size.y, 10.0f, 1e-3f);
}

TEST_F(GameSetup, FieldOnATwoToOneScreenWithOrthographicSizeFive) {
    start(1, 1600, 800);
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_FLOAT_EQ(GameManager::Instance->Height, 5.0f);
    // Height is half the view, and Width is that times the aspect ratio: 5 * 1600 / 800 = 10.
    EXPECT_FLOAT_EQ(GameManager::Instance->Width, 10.0f);
    // Ground and platform are placed from the bottom edge at -5, which puts them 0.2 and 1.2 above
    // it. The borders lie exactly on the edges of the view.
    EXPECT_FLOAT_EQ(object("Ground").position().y, -4.8f);
    EXPECT_FLOAT_EQ(object("Platform").position().y, -3.8f);
    EXPECT_FLOAT_EQ(object("Border_Top").position().y, 5.0f);
    EXPECT_FLOAT_EQ(object("Border_Left").position().x, -10.0f);
    EXPECT_FLOAT_EQ(object("Border_Right").position().x, 10.0f);
}

TEST_F(GameSetup, ScoreBoosterSetsTheMultiplierAndUnknownBoostersKeepTheConfiguredOne) {
    // 15 triples and 14 doubles the score. 0 means no booster and 7 is not a score booster, so
    // both leave the multiplier at 1.
    for (auto [booster, multiplier] : {std::pair{15, 3}, {14, 2}, {0, 1}, {7, 1}}) {
        start(0);
        APIManager::locItem1 = booster;
        engine->scenes().loadScene(1);
        frames(1);
        EXPECT_EQ(GameManager::Instance->ScoreMultiplier, multiplier) << booster;
        engine.reset();
    }
}

TEST_F(GameSetup, GameTypeFollowsTheStoredTextAndUnknownTextsKeepThePreviousType) {
    store("GameType", "Competitive");
    start();
    EXPECT_EQ(GameManager::CurrentGameType, GameManager::GameType::COMPETITVE);
    // The type is static and survives the reload. A text that matches neither type must leave it
    // alone, so the game is still competitive, and the last step shows it can still be changed.
    store("GameType", "something else");
    engine->scenes().loadScene(1);
    frames(1);
    EXPECT_EQ(GameManager::CurrentGameType, GameManager::GameType::COMPETITVE);
    store("GameType", "Practice");
    engine->scenes().loadScene(1);
    frames(1);
    EXPECT_EQ(GameManager::CurrentGameType, GameManager::GameType::PRACTICE);
}

TEST_F(GameSetup, SoundSettingMutesAllThreeSourcesAndTakesEffectAtOnce) {
    store("Sound", "0");
    start();
    AudioManagerNew* audio = AudioManagerNew::instance;
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->bgSource->mute());
    EXPECT_TRUE(audio->soundSource->mute());
    EXPECT_TRUE(audio->moveSource->mute());
    store("Sound", "1");
    // Applies the stored setting to the sources directly, so no scene load or frame is needed in
    // between.
    audio->checkSound();
    EXPECT_FALSE(audio->bgSource->mute());
    EXPECT_FALSE(audio->moveSource->mute());
}

TEST_F(GameSetup, RunningSoundWaitsWhileAnEffectPlays) {
    start();
    AudioManagerNew* audio = AudioManagerNew::instance;
    audio->soundSource->playOneShot("gameOver");
    // The request is refused while the effect plays and is not remembered: once the effect has
    // stopped, the running sound has to be asked for again.
    audio->moveSoundPlay(true);
    EXPECT_FALSE(audio->moveSource->isPlaying());
    audio->soundSource->stop();
    audio->moveSoundPlay(true);
    EXPECT_TRUE(audio->moveSource->isPlaying());
    audio->moveSoundPlay(false);
    EXPECT_FALSE(audio->moveSource->isPlaying());
}

TEST_F(GameSetup, LoadingHomeAgainKeepsTheFirstManagersAndTheirMusic) {
    start(0);
    AudioManagerNew* first = AudioManagerNew::instance;
    APIManager* api = APIManager::insta;
    frames(2);
    ASSERT_TRUE(first->bgSource->isPlaying());
    // Loading the home scene again would bring in a second set of managers. The first ones have to
    // win, or the music would restart and the state held by the managers would be replaced.
    engine->scenes().loadScene(0);
    frames(2);
    EXPECT_EQ(AudioManagerNew::instance, first);
    EXPECT_EQ(APIManager::insta, api);
    EXPECT_TRUE(first->bgSource->isPlaying());
    int managers = 0;
    // Counts by name among the objects that outlive scene loads, which also finds a duplicate that
    // the static instance no longer points to.
    for (const auto& object : engine->scenes().persistentScene().objects())
        managers += object->name() == "AudioManagerNew";
    EXPECT_EQ(managers, 1);
}

TEST_F(GameSetup, FreshStartLoadsTheDefaultLoginState) {
    store("customer_id", "");
    start(0);
    frames(1);
    EXPECT_EQ(APIManager::_level_name, "Level 1");
    EXPECT_EQ(APIManager::_level_id, 1);
    EXPECT_EQ(APIManager::_rating, 0);
    EXPECT_EQ(APIManager::currentCoins, 0.0f);
    EXPECT_FALSE(APIManager::clientID.has_value());
    EXPECT_FALSE(APIManager::accessToken.has_value());
    // Of the 18 items, those at index 4, 5 and 10 are owned from the start and the other entries
    // stay 0.
    std::array<std::int32_t, 18> owned{};
    owned[4] = owned[5] = owned[10] = 1;
    EXPECT_EQ(APIManager::localItems, owned);
}

TEST_F(GameSetup, StartFindsAPendingResultAgain) {
    for (auto [key, value] :
         {std::pair{"score_id", "77"}, {"status", "1"}, {"Seconds", "42"}, {"customer_id", "12"}})
        store(key, value);
    start(0);
    frames(1);
    // The stored texts come back as numbers, whereas the customer id is kept as text.
    EXPECT_EQ(APIManager::locScoreID, 77);
    EXPECT_EQ(APIManager::locStatus, 1);
    EXPECT_EQ(APIManager::locSec, 42);
    EXPECT_EQ(APIManager::clientID, "12");
}
