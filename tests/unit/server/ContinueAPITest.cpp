/*
 * Runs the game's scenes in a fixture and checks when ContinueAPI's background timers run, stop
 * and come back. A test fills the store, calls start(0) and lets a frame pass, because the timers
 * begin only once APIManager has started. It then changes reachability, focus, the scene or the
 * pending result and looks at the timers, the overlay panels or the log. The helpers look up the
 * singletons at each call, so they reach whichever instance is current after a restart or a scene
 * change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "gameplay/TutorialManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "support/GameSceneFixture.h"

namespace {

class BackgroundWork : public GameSceneFixture {
  protected:
    ContinueAPI& background() { return *ContinueAPI::insta; }
    MessageManager& messages() { return *MessageManager::insta; }
    bool shown(engine::GameObject* panel) { return panel->activeInHierarchy(); }
    bool invoking(const char* timer) { return background().isInvoking(timer); }
    // The override states whether the network is reachable, hence the negation: offline(true) sets
    // it to false.
    void offline(bool off) { engine->reachability().setOverride(!off); }
    // Takes the lines out of the log, so each question covers only what was written since the last
    // take. Asking twice about one event would miss it the second time.
    bool logged(const std::string& line) {
        const auto lines = engine->log().takeLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(BackgroundWork, TheAppStartStartsTheWatchAndTheCheckUpAndTheRetryOnlyWhileAResultIsPending) {
    struct Case {
        const char* status;
        bool retry;
    };
    for (const Case& c : {Case{"0", false}, Case{"1", true}}) {
        // The stored status has to be in place before the app starts, so each case gets a fresh
        // fixture; the first pass discards the one gtest has just set up.
        TearDown();
        SetUp();
        store("status", c.status);
        start(0);
        EXPECT_FALSE(invoking("checkadvancedInternet")) << "nothing runs before the APIManager starts";
        frames(1);
        EXPECT_TRUE(invoking("checkadvancedInternet"));
        EXPECT_TRUE(invoking("checkupData"));
        EXPECT_EQ(invoking("startPendingScoreUpdate"), c.retry) << c.status;
    }
}

TEST_F(BackgroundWork, OfflineTheWatchShowsTheNoInternetOverlayAtItsFirstTick) {
    start(0);
    offline(true);
    frames(6);  // 0.1 s
    EXPECT_FALSE(shown(messages().internetCheckPanel));
    // The frames add up: 6 + 12 = 18, which is 0.3 s at 60 frames a second. The first tick must
    // therefore fall after 0.1 s and no later than 0.3 s.
    frames(12);  // 0.3 s
    EXPECT_TRUE(shown(messages().internetCheckPanel));

    background().checkContinueAdvInternet(false);
    EXPECT_FALSE(shown(messages().internetCheckPanel)) << "stopping the watch hides the overlay";
    EXPECT_FALSE(invoking("checkadvancedInternet"));
    EXPECT_TRUE(invoking("checkupData")) << "the other timers go on";
    // The network is still off, so a watch that had survived would have six seconds to bring the
    // overlay back.
    seconds(6.0f);
    EXPECT_FALSE(shown(messages().internetCheckPanel));
}

TEST_F(BackgroundWork, TheBasicTestAnswersFromReachabilityAndSaysSoOnlyWhenAsked) {
    struct Case {
        bool offline;
        bool showBox;
        bool answer;
        bool box;
    };
    start(0);
    for (const Case& c :
         {Case{false, true, true, false}, Case{true, false, false, false}, Case{true, true, false, true}}) {
        // Closed by hand before each case, so that a box left open by the start or by an earlier
        // case can't pass for this one's answer.
        messages().msgBoxPanel->setActive(false);
        offline(c.offline);
        EXPECT_EQ(background().checkbasicInternet(c.showBox), c.answer);
        EXPECT_EQ(shown(messages().msgBoxPanel), c.box);
        if (c.box) {
            EXPECT_EQ(messages().infoText->text(), "No Working Internet Connection");
        }
    }
}

TEST_F(BackgroundWork, CancelMethodsStopsEveryTimerAndHidesTheTwoBackgroundOverlays) {
    // With a result pending the retry timer runs too; without it, the check that cancelMethods
    // stops this timer would prove nothing.
    store("status", "1");
    start(0);
    frames(1);
    // Shown directly rather than through the timers, so that all three overlays are up at once
    // when the cancelling happens.
    messages().internetCheckShow(true);
    messages().checkDataSync(true);
    messages().loadingShow(true);
    ASSERT_TRUE(shown(messages().dataSync));

    background().cancelMethods();
    EXPECT_FALSE(shown(messages().internetCheckPanel));
    EXPECT_FALSE(shown(messages().dataSync));
    EXPECT_TRUE(shown(messages().loadingBoxPanel))
        << "the loading overlay belongs to the request that showed it";
    for (const char* timer : {"checkadvancedInternet", "checkupData", "startPendingScoreUpdate"})
        EXPECT_FALSE(invoking(timer)) << timer;
    offline(true);
    seconds(11.0f);
    EXPECT_FALSE(shown(messages().internetCheckPanel)) << "no probe runs any more";
}

TEST_F(BackgroundWork, TheRetryTimerRunsOnlyWhileAResultIsPendingAndEndsItselfAfterwards) {
    start(0);
    frames(1);
    background().checkPendingScore(true);
    EXPECT_FALSE(invoking("startPendingScoreUpdate"));

    // Set directly in memory, since the app has already started and the stored status no longer
    // matters here.
    APIManager::locStatus = 1;
    background().checkPendingScore(true);
    ASSERT_TRUE(invoking("startPendingScoreUpdate"));
    APIManager::locStatus = 0;  // the foreground submission got through meanwhile
    // Long enough for the timer to fire once more. That tick finds locStatus back at 0 and ends
    // the timer, as nothing in the test cancels it.
    seconds(1.1f);
    EXPECT_FALSE(invoking("startPendingScoreUpdate"));
}

TEST_F(BackgroundWork, TheTutorialStopsTheBackgroundWorkAndTheWayHomeStartsItAgain) {
    const char* const timers[] = {"checkadvancedInternet", "checkupData", "startPendingScoreUpdate"};
    store("status", "1");  // a result waits for the server
    start(0);
    frames(1);
    HomeUIManager::Instance->TutorialBtn(false);
    frames(2);
    // An assertion, not an expectation: the pointer is dereferenced further down.
    ASSERT_NE(TutorialManager::Instance, nullptr);
    for (const char* timer : timers) EXPECT_FALSE(invoking(timer)) << timer;
    engine->log().takeLines();
    engine->notifyFocus(true);
    EXPECT_FALSE(logged("Game Resume 2")) << "no check-up during the tutorial";

    // Leaves the tutorial for the home scene. The result is still pending, so all three timers
    // have to be back, the retry included.
    TutorialManager::Instance->RegisterBtn();
    frames(1);
    for (const char* timer : timers) EXPECT_TRUE(invoking(timer)) << timer;
}

TEST_F(BackgroundWork, RegainingFocusChecksUpOutsideTheGameOnly) {
    start(0);
    frames(1);
    engine->log().takeLines();
    engine->notifyFocus(false);
    EXPECT_FALSE(logged("Game Resume 2"));
    engine->notifyFocus(true);
    EXPECT_TRUE(logged("Game Resume 2"));

    engine->scenes().loadScene(1);
    frames(1);
    // Drops whatever the scene change logged, so that only the focus event is judged.
    engine->log().takeLines();
    engine->notifyFocus(true);
    EXPECT_FALSE(logged("Game Resume 2"));
}

TEST_F(BackgroundWork, ACopyMadeByReloadingTheHomeSceneRemovesItselfAndTheFirstKeepsItsTimers) {
    start(0);
    frames(1);
    ContinueAPI* first = ContinueAPI::insta;
    // Leaving the home scene and loading it again creates a second ContinueAPI object beside the
    // one that outlived the change.
    engine->scenes().loadScene(1);
    frames(1);
    engine->scenes().loadScene(0);
    frames(2);
    EXPECT_EQ(ContinueAPI::insta, first);
    EXPECT_TRUE(invoking("checkupData"));
    int copies = 0;
    // Looks in both scenes, because the survivor and a fresh copy may live in different ones.
    // Objects already marked destroyed can still be listed and don't count.
    for (auto* scene : {&engine->scenes().activeScene(), &engine->scenes().persistentScene()})
        for (const auto& object : scene->objects())
            if (object->name() == "ContinueAPI" && !object->destroyed()) ++copies;
    EXPECT_EQ(copies, 1);
}

}  // namespace
