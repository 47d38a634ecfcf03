/*
 * Checks how ad cards report views, clicks and calls to a loopback peer, and when a tap opens the
 * link or the phone number. SetUp prepares the answers and two ads without starting the scene, so
 * a test can first store values or hold a path, then call loadCards, show the cards and tap them.
 * Flags on each card record which reports succeeded, and these decide whether a later tap has to
 * report again.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ads/AdDetails.h"
#include "ads/AdServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "support/AdsFixture.h"

namespace {

constexpr char kView[] = "/web/api/dorvik_ads_view";
constexpr char kClick[] = "/web/api/dorvik_ads_view_click";
constexpr char kCall[] = "/web/api/dorvik_ads_call_now";

/// Two loaded cards on a panel not yet shown, every report answered with a success.
class AdCards : public AdsFixture {
  public:
    void SetUp() override {
        AdsFixture::SetUp();
        // Success is the default for all three reports. A test that needs a failure or a delay
        // overrides the path with answer or hold.
        for (const char* path : {kView, kClick, kCall})
            peer->answer(path, 200, R"({"type":"success","data":{}})");
        serveAds(2);
    }
    void loadCards() {
        begin();
        ASSERT_TRUE(loaded());
        APIManager::user_name = "ada";
    }
    AdDetails& details(int index) { return *card(index)->getComponent<AdDetails>(); }
    void tap(int index, const char* control) {
        card(index)->find(control)->getComponent<engine::Button>()->click();
    }
};

TEST_F(AdCards, ShownCardsReportTheirViewOnceWithTheReportFields) {
    // Stored before the scene starts. The value ends up inside mode_name, and the next test shows
    // the word used when it is absent.
    store("GameType", "Practice");
    loadCards();
    ads().showhideAd(true);
    // Generous: on a loaded machine the loopback answers can take a while in real time.
    ASSERT_TRUE(runUntil([&] { return details(0).isViewed && details(1).isViewed; }, 8.0f));
    // Keeps running well after both views succeeded, so that a repeated report would push the
    // count above two.
    run(7.0f);
    auto views = received(kView);
    ASSERT_EQ(views.size(), 2u);
    // The two cards' reports travel side by side and may arrive in either order.
    if (test::formFields(views[0].body)[1].second != "1") std::swap(views[0], views[1]);
    EXPECT_EQ(test::formFields(views[0].body), (Fields{{"customer_id", "42"},
                                                       {"ad_id", "1"},
                                                       {"ip_address", "device-1"},
                                                       {"mode_name", "Zelvar: Practice Mode"},
                                                       {"user_name", "ada"},
                                                       {"type", R"(sports\events)"}}));
    EXPECT_EQ(test::formFields(views[1].body)[1].second, "2");
    EXPECT_FALSE(shown(messages().loadingBoxPanel)) << "a view shows nothing";
}

TEST_F(AdCards, BeforeAnyGameTheModeIsTest) {
    loadCards();
    ads().showhideAd(true);
    ASSERT_TRUE(runUntil([&] { return received(kView).size() == 2; }, 8.0f));
    EXPECT_EQ(test::formFields(received(kView)[0].body)[3].second, "Zelvar: test Mode");
}

TEST_F(AdCards, ACardShownWhileTheAdsReloadWaitsForThemBeforeItsView) {
    loadCards();
    // Pretends that a reload is going on. The panel is then activated directly, and its cards must
    // hold back their views for as long as the flag is false.
    AdServer::allAdLoaded = false;
    ads().adObj->setActive(true);
    run(3.0f);
    EXPECT_TRUE(received(kView).empty());
    AdServer::allAdLoaded = true;
    EXPECT_TRUE(runUntil([&] { return received(kView).size() == 2; }, 1.5f)) << "tried again each second";
}

TEST_F(AdCards, AViewThatTimesOutIsTriedAgain) {
    peer->hold(kView);
    loadCards();
    ads().showhideAd(true);
    run(19.5f);
    EXPECT_EQ(received(kView).size(), 2u);
    // Two cards with two attempts each make four requests: the first pair runs into the time
    // limit, then both cards send again.
    EXPECT_TRUE(runUntil([&] { return received(kView).size() == 4; }, 3.0f))
        << "tried again after the time-out";
    peer->releaseHeld();
    EXPECT_TRUE(runUntil([&] { return details(0).isViewed && details(1).isViewed; }, 3.0f));
}

TEST_F(AdCards, TheProductLinkAndTheCallOpenOnceTheirReportSucceedsThenWithoutReports) {
    loadCards();
    ads().showhideAd(true);
    peer->hold(kClick);
    tap(0, "clickAd");
    run(0.3f);
    EXPECT_TRUE(shown(messages().loadingBoxPanel));
    EXPECT_TRUE(opened().empty()) << "the link waits for its report";
    peer->releaseHeld();
    // The flag is set only once the report has succeeded, and the link opens with it.
    ASSERT_TRUE(runUntil([&] { return details(0).isClicked; }, 2.0f));
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://shop.example/1"}));

    // Card 0 has already reported its click, so this tap opens the link without a new report. The
    // call of card 1 has not been reported yet and goes through the peer first.
    tap(0, "clickAd");
    tap(1, "callAd");
    ASSERT_TRUE(runUntil([&] { return details(1).isCalled; }, 2.0f));
    tap(1, "callAd");
    run(0.5f);
    // Each address appears twice, once after its report and once without, while the peer saw just
    // one report of each kind.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://shop.example/1", "https://shop.example/1",
                                                  "tel:+2348011111111", "tel:+2348011111111"}));
    EXPECT_EQ(received(kClick).size(), 1u);
    EXPECT_EQ(received(kCall).size(), 1u);
    EXPECT_FALSE(details(1).isClicked) << "each report sets only its own flag";
    EXPECT_EQ(test::formFields(received(kCall)[0].body)[1].second, "2");
}

TEST_F(AdCards, AFailedReportOpensNothingAndTheNextTapReportsAgain) {
    // Replaces the success answer from SetUp, so the report arrives but is refused.
    peer->answer(kClick, 500, "{}");
    loadCards();
    ads().showhideAd(true);
    tap(0, "clickAd");
    ASSERT_TRUE(runUntil([&] { return received(kClick).size() == 1; }, 1.0f));
    run(0.5f);
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    EXPECT_FALSE(details(0).isClicked);
    // The failed report left isClicked false, so this tap must send a second report instead of
    // opening the link.
    tap(0, "clickAd");
    EXPECT_TRUE(runUntil([&] { return received(kClick).size() == 2; }, 1.0f));
}

TEST_F(AdCards, OfflineTapsOpenAtOnceAndWithoutACustomerIdNothingHappens) {
    loadCards();
    ads().showhideAd(true);
    engine->reachability().setOverride(false);
    tap(0, "clickAd");
    tap(0, "callAd");
    // Nothing runs between the taps and this check, so offline both open within the click itself.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://shop.example/1", "tel:+2348011111111"}));

    engine->reachability().setOverride(true);
    // Back online but without a customer id, the tap neither reports nor opens. The two entries
    // still counted below come from the offline taps.
    APIManager::clientID.reset();
    tap(1, "clickAd");
    run(1.0f);
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_TRUE(received(kClick).empty());
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
}

}  // namespace
