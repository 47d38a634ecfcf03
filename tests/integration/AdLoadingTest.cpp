/*
 * Drives the ad loader through a scripted HTTP peer and checks the cards, the texture cache, the
 * ad panel and the gate into the game scene. A test registers its answers, calls begin(), and then
 * advances the engine, because a load starts on a frame after begin() and not inside it. The tests
 * follow a load through AdServer::allAdLoaded, which marks a complete set, and adProgress, which
 * is true while a load runs. Holding a path at the peer keeps a load open until it is released or
 * times out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdDetails.h"
#include "ads/AdServer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/SceneIndex.h"
#include "menus/overlays/MessageManager.h"
#include "support/AdsFixture.h"

namespace {

class AdLoading : public AdsFixture {
  public:
    std::string text(const std::string& path) { return object(path).getComponent<engine::Text>()->text(); }
};

TEST_F(AdLoading, OneCardPerAdInListOrderUnderTheHiddenPanel) {
    // The second ad gives its thumbnail as an object of three strings. Just the last one is an
    // address, with its slashes escaped, so /pics/2.png is requested only if the loader picks that
    // entry and unescapes it.
    const std::string objectThumbnail =
        R"("thumbnail":{"a":"x","b":"y","c":")" + test::escapedSlashes(picture(2)) + R"("})";
    peer->answer(kList, 200,
                 test::adList({test::adObject(1, picture(1)), test::adObject(2, "unused", objectThumbnail)}));
    servePicture(1);
    servePicture(2);
    begin();
    ASSERT_TRUE(loaded());

    // The exact list fixes the order, list first and then the pictures in ad order, and rules out
    // repeated requests.
    EXPECT_EQ(paths(), (std::vector<std::string>{kList, "/pics/1.png", "/pics/2.png"}));
    const test::ReceivedRequest list = received(kList).front();
    EXPECT_EQ(test::formFields(list.body), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(list.header("Accept"), "application/json");
    EXPECT_FALSE(ads().adProgress);
    EXPECT_EQ(ads().adCount, 2);
    EXPECT_FALSE(ads().adObj->activeSelf()) << "the panel waits for the end of a game";

    for (int k = 0; k < 2; ++k) {
        engine::GameObject* made = card(k);
        ASSERT_NE(made, nullptr) << k;
        EXPECT_EQ(made->getComponent<AdDetails>()->id, k + 1);
        EXPECT_EQ(made->getComponent<engine::RectTransform>()->anchoredPosition(), ads().adPoz[k]);
        const std::string key = made->find("canvasAd")->getComponent<engine::Image>()->sprite();
        // The sprite name is the key into the texture cache, so a width of 320 shows that the
        // served picture was decoded and not just downloaded.
        ASSERT_NE(engine->renderer().textures().picture(key), nullptr) << "decoded from the downloaded bytes";
        EXPECT_EQ(engine->renderer().textures().picture(key)->width, 320);
    }
    EXPECT_EQ(card(0)->find("nameText")->getComponent<engine::Text>()->text(), R"(Ad "No" 1)");
    EXPECT_EQ(card(1)->find("busNameText")->getComponent<engine::Text>()->text(), R"(Mama "Put" Kitchen)");
}

// Five ads meet three places: adCount is cut to 3, and pictures 4 and 5 are not even requested.
TEST_F(AdLoading, MoreAdsThanPlacesShowTheFirstOnesAndTheLoadCompletes) {
    serveAds(5);
    begin();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(cardCount(), 3);
    EXPECT_EQ(ads().adCount, 3);
    EXPECT_EQ(paths(), (std::vector<std::string>{kList, "/pics/1.png", "/pics/2.png", "/pics/3.png"}));
}

TEST_F(AdLoading, ALoadThatCannotFinishEndsCleanlyAndTheNextCallLoadsAFullSet) {
    struct Case {
        const char* name;
        std::function<void(AdLoading&)> arrange;
        // Cards still standing when the load gives up. An ad handled before the bad entry keeps
        // its card, so "null entry" leaves the card of ad 1 while ad 2, behind the null, gets
        // none.
        int cardsLeft;
        // How long the load may take to end: 3 seconds when an answer arrives, 21 when a held path
        // makes it run into its time-out.
        float seconds;
    };
    const auto listOf = [](AdLoading& t, std::vector<std::string> ads) {
        t.peer->answer(kList, 200, test::adList(ads));
    };
    for (const Case& c : {
             Case{"null entry",
                  [&](AdLoading& t) {
                      listOf(t, {test::adObject(1, t.picture(1)), "null", test::adObject(2, t.picture(2))});
                  },
                  1, 3.0f},
             Case{"missing key",
                  [&](AdLoading& t) {
                      std::string broken = test::adObject(2, t.picture(2));
                      // The 15 characters are the whole price entry with its comma, so the object
                      // stays valid JSON and lacks just that key.
                      broken.replace(broken.find(R"("price":"4500",)"), 15, "");
                      listOf(t, {test::adObject(1, t.picture(1)), broken});
                  },
                  1, 3.0f},
             Case{"picture 404",
                  [&](AdLoading& t) { listOf(t, {test::adObject(1, t.peer->url("/pics/gone.png"))}); }, 0,
                  3.0f},
             Case{"picture that is not one",
                  [&](AdLoading& t) {
                      t.peer->answer("/pics/text.png", 200, "not a picture", "image/png");
                      listOf(t, {test::adObject(1, t.peer->url("/pics/text.png"))});
                  },
                  0, 3.0f},
             Case{"slow picture",
                  [&](AdLoading& t) {
                      t.peer->hold("/pics/1.png");
                      listOf(t, {test::adObject(1, t.picture(1))});
                  },
                  0, 21.0f},
             Case{"list error status", [](AdLoading& t) { t.peer->answer(kList, 500, "{}"); }, 0, 3.0f},
             Case{"list not a success",
                  [](AdLoading& t) { t.peer->answer(kList, 200, R"({"type":"error","data":[]})"); }, 0, 3.0f},
             Case{"slow list", [](AdLoading& t) { t.peer->hold(kList); }, 0, 21.0f},
         }) {
        // GoogleTest calls SetUp once per test, so each row rebuilds the fixture by hand to start
        // without cards or answers from the row before.
        TearDown();
        SetUp();
        servePicture(1);
        servePicture(2);
        c.arrange(*this);
        begin();
        // The load needs a frame to begin. Without it adProgress would still be false and the wait
        // below would succeed at once.
        frames(1);
        EXPECT_TRUE(ads().adProgress) << c.name;
        EXPECT_TRUE(runUntil([this] { return !ads().adProgress; }, c.seconds)) << c.name;
        EXPECT_FALSE(AdServer::allAdLoaded) << c.name;
        EXPECT_EQ(cardCount(), c.cardsLeft) << c.name;
        // Must be read now, because the next load replaces the card that holds this texture key.
        const std::string leftPicture = c.cardsLeft ? card(0)->getComponent<AdDetails>()->adImage : "";

        // The held path has to be let go first, or the second load would wait on it as well.
        peer->releaseHeld();
        serveAds(2);
        ads().loadAd();
        EXPECT_TRUE(loaded()) << c.name;
        EXPECT_EQ(cardCount(), 2) << c.name << ": no cards of the broken load stay behind";
        if (c.cardsLeft) {
            // The picture of the broken load must leave the cache with its card. The fresh load
            // shows the same ad, so it must also use a different key.
            EXPECT_EQ(engine->renderer().textures().picture(leftPicture), nullptr) << c.name;
        }
    }
}

TEST_F(AdLoading, NoLoadStartsOfflineWithoutACustomerIdOrOnceLoaded) {
    serveAds(1);
    begin();
    // Set before the first frame runs, so the load that begin() prepares already finds the network
    // gone.
    engine->reachability().setOverride(false);
    run(1.0f);
    EXPECT_TRUE(paths().empty());
    EXPECT_FALSE(ads().adProgress);

    engine->reachability().setOverride(true);
    ads().loadAd();
    ASSERT_TRUE(loaded());
    ads().loadAd();
    run(1.0f);
    EXPECT_EQ(received(kList).size(), 1u) << "loaded ads stay until the panel is reset";

    TearDown();
    SetUp();
    // Removes the customer id after SetUp has stored it and before begin(), so the app starts
    // without one.
    preferences->deleteAll();
    serveAds(1);
    begin();
    run(1.0f);
    EXPECT_TRUE(paths().empty()) << "without a customer id";
    EXPECT_FALSE(ads().adProgress);
}

TEST_F(AdLoading, TheCloseButtonUnlocksAfterTheCountdownWhichAMessageBoxFreezes) {
    serveAds(1);
    begin();
    ASSERT_TRUE(loaded());
    ads().showhideAd(true);
    EXPECT_TRUE(ads().adObj->activeSelf());
    EXPECT_FALSE(ads().closeButtonObj->interactable());
    EXPECT_TRUE(object("adShowCounter").activeSelf());
    EXPECT_EQ(ads().adShowCounter->text(), "30");
    frames(1);
    EXPECT_EQ(ads().adShowCounter->text(), "30");

    // The label drops by one per full second: after 10.5 seconds it reads 30 - 10 = 20.
    seconds(10.5f);
    EXPECT_EQ(ads().adShowCounter->text(), "20");
    MessageManager::insta->showMessageBox("Score submitted");
    seconds(5.0f);
    EXPECT_EQ(ads().adShowCounter->text(), "20") << "frozen while the message is read";
    MessageManager::insta->closeMenu(*MessageManager::insta->msgBoxPanel);

    // The five frozen seconds do not count, so 10.5 + 19.0 = 29.5 seconds have run and the label
    // reads 1. The next 0.6 seconds pass the 30 second mark.
    seconds(19.0f);
    EXPECT_FALSE(ads().closeButtonObj->interactable());
    EXPECT_EQ(ads().adShowCounter->text(), "1");
    seconds(0.6f);
    EXPECT_TRUE(ads().closeButtonObj->interactable());
    EXPECT_FALSE(object("adShowCounter").activeSelf());
    // The label is already back at its start value for the next display.
    EXPECT_EQ(ads().adShowCounter->text(), "30");
    EXPECT_TRUE(ads().adObj->activeSelf()) << "the panel stays until it is closed";
}

TEST_F(AdLoading, ClosingThePanelDropsItsCardsAndLoadsAFreshList) {
    serveAds(2);
    begin();
    ASSERT_TRUE(loaded());
    ads().showhideAd(true);
    seconds(30.1f);
    ASSERT_TRUE(ads().closeButtonObj->interactable());

    ads().closeButtonObj->click();
    EXPECT_FALSE(ads().adObj->activeSelf());
    EXPECT_FALSE(AdServer::allAdLoaded);
    EXPECT_TRUE(ads().adProgress) << "the next list is asked for at once";
    // One frame is enough for the old cards to go, and too short for the new load to have made its
    // own.
    frames(1);
    EXPECT_EQ(cardCount(), 0);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(cardCount(), 2);

    ads().showhideAd(true);
    EXPECT_FALSE(ads().closeButtonObj->interactable()) << "every display counts down anew";
    EXPECT_EQ(ads().adShowCounter->text(), "30");
}

// An empty list is a complete load with zero cards, unlike a failed one, so the panel may open.
TEST_F(AdLoading, AnEmptyListIsLoadedAndItsEmptyPanelStillCountsDown) {
    peer->answer(kList, 200, test::adList({}));
    begin();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(cardCount(), 0);
    ads().showhideAd(true);
    EXPECT_TRUE(ads().adObj->activeSelf());
    seconds(30.1f);
    EXPECT_TRUE(ads().closeButtonObj->interactable());
}

TEST_F(AdLoading, AGameOverWithoutACompleteLoadShowsNothingAndLoadsAgain) {
    peer->answer(kList, 500, "{}");
    begin();
    // Waiting for the request as well as for adProgress matters, since adProgress is also false
    // before the load starts.
    ASSERT_TRUE(runUntil([this] { return received(kList).size() == 1 && !ads().adProgress; }, 2.0f));
    serveAds(1);
    // With no complete set, the call leaves the panel hidden and starts a new load, which now gets
    // the good answer.
    ads().showhideAd(true);
    EXPECT_FALSE(ads().adObj->activeSelf());
    EXPECT_TRUE(loaded());
}

TEST_F(AdLoading, TheGateWaitsWithTheLoadingOverlayWhileALoadRuns) {
    serveAds(1);
    peer->hold(kList);
    begin();
    // Lets the load get under way, so that the gate finds one to wait for.
    run(0.2f);
    ads().checkAdLoading();
    run(1.0f);
    EXPECT_EQ(scene().buildIndex(), 0);
    EXPECT_TRUE(shown(messages().loadingBoxPanel));

    peer->releaseHeld();
    ASSERT_TRUE(runUntil([this] { return scene().buildIndex() == kGameScene; }, 3.0f));
    EXPECT_TRUE(AdServer::allAdLoaded);
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
}

TEST_F(AdLoading, TheGateWaitsNoLongerThanTheLoadsOwnTimeOut) {
    serveAds(1);
    peer->hold(kList);
    begin();
    run(0.1f);
    ads().checkAdLoading();
    // 0.1 + 19.4 = 19.5 seconds into the load the gate still waits. It must open within the next
    // second, which brackets a limit of about 20 seconds.
    run(19.4f);
    EXPECT_EQ(scene().buildIndex(), 0);
    EXPECT_TRUE(runUntil([this] { return scene().buildIndex() == kGameScene; }, 1.0f));
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
}

TEST_F(AdLoading, TheGateEntersAtOnceOfflineOrWithNothingLoading) {
    serveAds(1);
    peer->hold(kList);
    begin();
    run(0.2f);
    // The list is still held here, so the gate can open only by giving up the running load, which
    // also clears adProgress.
    engine->reachability().setOverride(false);
    ads().checkAdLoading();
    frames(1);
    EXPECT_EQ(scene().buildIndex(), 1) << "a load cut off by a lost network does not hold the game";
    EXPECT_FALSE(ads().adProgress);

    peer->releaseHeld();
    engine->reachability().setOverride(true);
    ads().loadAd();
    ASSERT_TRUE(loaded());
    ads().checkAdLoading();
    frames(1);
    EXPECT_EQ(engine->scenes().activeScene().buildIndex(), 1);
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
}

TEST_F(AdLoading, TheSupportButtonCallsTheSupportLine) {
    begin();
    // Argument 0 opens nothing, while 1 opens the telephone link.
    ads().Callingis(0);
    EXPECT_TRUE(opened().empty());
    ads().Callingis(1);
    EXPECT_EQ(opened(), (std::vector<std::string>{"tel:+2348000000000"}));
}

TEST_F(AdLoading, ASecondLoaderFromAReloadedHomeSceneRemovesItselfAndKeepsTheCards) {
    serveAds(2);
    begin();
    ASSERT_TRUE(loaded());
    AdServer* first = AdServer::insta;
    // Loading the home scene again creates a second AdServer. The first must stay in insta with
    // its cards, and no second list request may go out.
    engine->scenes().loadScene(0);
    frames(2);
    EXPECT_EQ(AdServer::insta, first);
    EXPECT_EQ(cardCount(), 2);
    EXPECT_EQ(received(kList).size(), 1u);
}

}  // namespace
