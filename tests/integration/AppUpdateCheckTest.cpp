/*
 * Starts the home scene with a chosen installed version, lets it send its version query to a
 * loopback peer, and judges the result by the recorded requests and the message box. Answers and
 * login data must be in place before openHome(), since that call also runs the frames in which the
 * query is sent and answered. Table tests call nextCase() between rows, so no message, stored
 * login or recorded request carries over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"
#include "support/LoopbackPeer.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr char kVersion[] = "/game/api/get_version";
constexpr char kUpdateText[] = "New game update available to download";

/// The home scene's version query against a real HTTP peer on loopback.
class AppUpdateCheck : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        peer = std::make_unique<test::LoopbackPeer>();
        peer->answer("/", 200, "<html>keepup</html>", "text/html");
        // The addresses belong to the peer just made, so they are set anew in each SetUp and
        // before a scene starts.
        settings.gameApi = peer->url("/game/api/");
        settings.webRoot = peer->url("/");
    }
    void TearDown() override {
        // The app goes down before the peer, so its server does not vanish while it is still
        // running.
        GameSceneFixture::TearDown();
        peer.reset();
    }
    /// A fresh app, store and peer for the next case of a table.
    void nextCase() {
        TearDown();
        SetUp();
    }
    void loggedIn() {
        store("login", "1");
        store("customer_id", "42");
        store("access_token", "secret-token");
    }
    /// Opens the home scene with `installed` as the app's version; the query goes out in its first frame.
    void openHome(const std::string& installed, bool online = true) {
        // The scene has to start first because it creates APIManager::insta. The version and the
        // network state are then set before the first frame reads them.
        start(0);
        engine->reachability().setOverride(online);
        APIManager::insta->appVersion = installed;
        run(1.0f);
    }
    std::vector<test::ReceivedRequest> queries() const {
        std::vector<test::ReceivedRequest> matching;
        // The peer records other paths too, so counts of the version query need this filter.
        for (const auto& request : peer->received())
            if (request.path == kVersion) matching.push_back(request);
        return matching;
    }
    bool updateShown() const {
        // The text is compared as well, because other messages use the same box.
        return MessageManager::insta->msgBoxPanel->activeInHierarchy() &&
               MessageManager::insta->infoText->text() == kUpdateText;
    }

    std::unique_ptr<test::LoopbackPeer> peer;
};

TEST_F(AppUpdateCheck, TheInstalledVersionIsComparedAsTextWithThePublishedAndroidVersion) {
    struct Case {
        const char* installed;
        const char* answer;
        bool announced;
    };
    // A differing android_version is announced even when it is lower, as "1.1" against "1.2"
    // shows. The iOS value does not decide, yet an answer without it is ignored, as is a version
    // sent as a number.
    const Case cases[] = {
        {"1.2", R"({"type":"success","data":{"android_version":"1.2","ios_version":"9"}})", false},
        {"1.2", R"({"type":"success","data":{"android_version":"1.2.0","ios_version":"1.2"}})", true},
        {"1.2", R"({"type":"success","data":{"android_version":"1.1","ios_version":"1.2"}})", true},
        {"1.2", R"({"type":"success","data":{"android_version":"1.3"}})", false},
        {"1.2", R"({"type":"success","data":{"android_version":1.3,"ios_version":"1.3"}})", false},
        {"1.2", R"({"type":"error","data":{"android_version":"1.3","ios_version":"1.3"}})", false},
        {"1.2", R"({"type":"success"})", false},
        {"1.2", "<html>not json</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        peer->answer(kVersion, 200, c.answer);
        openHome(c.installed);
        // Without this check a row that expects no message would also pass if no query had been
        // sent.
        ASSERT_EQ(queries().size(), 1u);
        EXPECT_EQ(updateShown(), c.announced);
        // Runs after the last row too, so the final TearDown finds a fixture that is set up.
        nextCase();
    }
}

TEST_F(AppUpdateCheck, FailuresAreSilentAndA401DoesNotLogOut) {
    for (int status : {401, 500}) {
        SCOPED_TRACE(status);
        loggedIn();
        // The body alone would announce version 9, so it is the status that must keep the box
        // closed.
        peer->answer(kVersion, status,
                     R"({"type":"success","data":{"android_version":"9","ios_version":"9"}})");
        openHome("1.2");
        ASSERT_EQ(queries().size(), 1u);
        EXPECT_FALSE(MessageManager::insta->msgBoxPanel->activeInHierarchy());
        EXPECT_EQ(SuperSecured::GetString("access_token", ""), "secret-token");
        EXPECT_FALSE(APIManager::logOut);
        nextCase();
    }
}

TEST_F(AppUpdateCheck, ALoggedInUserSendsTheCustomerIdWithTheTokenALoggedOutOneAnEmptyForm) {
    peer->answer(kVersion, 200, R"({"type":"success","data":{"android_version":"1.2","ios_version":"1.2"}})");
    openHome("1.2");
    ASSERT_EQ(queries().size(), 1u);
    // Logged out, the query still goes out, but with neither a form field nor an Authorization
    // header.
    EXPECT_EQ(queries()[0].body, "");
    EXPECT_EQ(queries()[0].header("Authorization"), "");
    EXPECT_EQ(queries()[0].header("Accept"), "application/json");
    nextCase();

    peer->answer(kVersion, 200, R"({"type":"success","data":{"android_version":"1.2","ios_version":"1.2"}})");
    loggedIn();
    openHome("1.2");
    ASSERT_EQ(queries().size(), 1u);
    EXPECT_EQ(test::formFields(queries()[0].body), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(queries()[0].header("Authorization"), "Bearer secret-token");
}

TEST_F(AppUpdateCheck, OfflineNothingIsSent) {
    // Version 2 differs from 1.2 and would be announced if the query were sent.
    peer->answer(kVersion, 200, R"({"type":"success","data":{"android_version":"2","ios_version":"2"}})");
    openHome("1.2", false);
    EXPECT_TRUE(queries().empty());
    EXPECT_FALSE(updateShown());
}

TEST_F(AppUpdateCheck, AnAnswerLaterThanFifteenSecondsIsDroppedSilently) {
    peer->answer(kVersion, 200, R"({"type":"success","data":{"android_version":"2","ios_version":"2"}})");
    peer->hold(kVersion);
    openHome("1.2");
    run(14.8f);  // just past 15 s since the query went out; a 20 s time-out would still be waiting
    // The late answer offers a newer version, so a request that was still being listened to would
    // open the box within the next second. The count of one also shows that the time-out causes no
    // retry.
    peer->releaseHeld();
    run(1.0f);
    EXPECT_EQ(queries().size(), 1u);
    EXPECT_FALSE(updateShown());
}

}  // namespace
