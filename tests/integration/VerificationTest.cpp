/*
 * Checks the email verification that stands between the Competitive button and the access check.
 * After launch(), a tap asks the peer for a verdict: status 0 or 2 opens the panel with a text and
 * a link, and status 1 goes on to the access request. Unusable answers, failures and being offline
 * leave the panel shut. The link is kept in the static verifyURL, which the panel's button opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine//ui/Text.h"
#include "engine/HttpClient.h"
#include "engine/platform/LinkOpener.h"
#include "menus/leaderboard/VerifyUserPanel.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/UserVerifyAPI.h"
#include "support/ServerPeerFixture.h"

namespace {

constexpr char kVerified[] = "/web/api/check_email_verified";
constexpr char kAccess[] = "/game/api/can_access_competitive";
constexpr char kNotVerifiedText[] =
    "Your account is not verified. To verify your account you must verify your email. Click on the button "
    "below and you will be redirected to our website where you can put your email";
constexpr char kBannedText[] = "Your account is banned. To contact us click on the button below";

// The argument is inserted as raw JSON, so a case can leave out a field or give it the wrong type.
std::string verdict(const std::string& data) { return R"({"type":"success","data":)" + data + "}"; }

class Verification : public ServerPeerFixture {
  protected:
    // The login must be in place before begin(). One frame then runs before ContinueAPI::insta is
    // used, since it is dereferenced without a check.
    void launch() {
        loggedIn();
        begin();
        frames(1);
        ContinueAPI::insta->cancelMethods();
    }
    VerifyUserPanel& panel() { return *VerifyUserPanel::Instance; }
    bool panelShown() { return shown(panel().verifyuserUI); }
    /// The Competitive button's path into the check, and the frames that bring its answer.
    void askToPlay(std::size_t expectedChecks = 1) {
        // Counts from the requests already received, so the helper also works after earlier
        // checks. If no request comes it returns after the 2 s limit without failing, and the
        // caller's checks must notice.
        const std::size_t before = received(kVerified).size();
        panel().openCloseVerifyUserPanel();
        runUntil([&] { return received(kVerified).size() >= before + expectedChecks; }, 2.0f);
        run(0.3f);
    }
};

}  // namespace

TEST_F(Verification, AnUnverifiedAccountGetsThePanelWhoseButtonOpensTheLinkWithoutBackslashes) {
    peer->answer(kVerified, 200, verdict(R"({"status":0,"link":"https:\/\/keepup.test\/verify\/abc"})"));
    launch();
    askToPlay();
    EXPECT_EQ(lastForm(kVerified), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(received(kVerified).back().header("Authorization"), "Bearer secret-token");
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panel().verifyErrorTxt->text(), kNotVerifiedText);
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    EXPECT_TRUE(received(kAccess).empty());

    // A false result means the tap went through, as the opened link below confirms.
    ASSERT_FALSE(engine->ui().tap(object("verifyUserButton")));
    EXPECT_EQ(engine->links().opened(), (std::vector<std::string>{"https://keepup.test/verify/abc"}));

    const std::size_t checks = received(kVerified).size();
    // Called directly, not through askToPlay(), which would wait for a request that closing the
    // panel doesn't send.
    panel().openCloseVerifyUserPanel();
    run(0.3f);
    EXPECT_FALSE(panelShown()) << "the Competitive button closes the open panel";
    EXPECT_EQ(received(kVerified).size(), checks) << "and asks nothing";
}

TEST_F(Verification, ABannedAccountGetsThePanelWithTheContactPage) {
    // Escaped twice: after parsing, the link still holds real backslashes, as in "https:\/\/", and
    // the game has to remove them itself.
    peer->answer(kVerified, 200, verdict(R"({"status":2,"link":"https:\\/\\/keepup.test\\/contact"})"));
    launch();
    askToPlay();
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panel().verifyErrorTxt->text(), kBannedText);
    EXPECT_EQ(VerifyUserPanel::verifyURL, "https://keepup.test/contact");
}

TEST_F(Verification, AVerifiedAccountGoesStraightOnToTheAccessCheck) {
    peer->answer(kVerified, 200, verdict(R"({"status":1,"link":"https:\/\/keepup.test"})"));
    // Held so that the moment between the two checks can be observed: the panel shut, the access
    // request waiting and the overlay still up.
    peer->hold(kAccess);
    launch();
    askToPlay();
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    EXPECT_EQ(lastForm(kAccess), (Fields{{"customer_id", "42"}}));
    EXPECT_TRUE(shown(messages().loadingBoxPanel)) << "the access check keeps its overlay";
    peer->releaseHeld();
}

TEST_F(Verification, UnusableAnswersAndFailuresNeverOpenThePanel) {
    struct Case {
        int status;
        std::string body;
        const char* text;
    };
    // The first three end silently: a status outside 0 to 2, no type, and no JSON. A successful
    // verdict with a missing link, or a status that is missing or is the string "0", shows a
    // message. So do the 500 and the 401, even though the 500 carries a usable verdict: the HTTP
    // status decides first.
    const std::vector<Case> cases = {
        {200, verdict(R"({"status":3,"link":"https:\/\/keepup.test"})"), ""},
        {200, R"({"data":{"status":0,"link":"x"}})", ""},
        {200, "not json", ""},
        {200, verdict(R"({"status":0})"), "Something went wrong"},
        {200, verdict(R"({"status":"0","link":"x"})"), "Something went wrong"},
        {200, verdict(R"({"link":"x"})"), "Something went wrong"},
        {500, verdict(R"({"status":0,"link":"x"})"), "Something went wrong"},
        {401, R"({"type":"error","message":"Unauthenticated."})", "Something went wrong"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        peer->answer(kVerified, c.status, c.body);
        launch();
        askToPlay();
        EXPECT_FALSE(panelShown()) << c.body;
        EXPECT_EQ(shownMessage(), c.text) << c.body;
        EXPECT_FALSE(shown(messages().loadingBoxPanel)) << c.body;
        EXPECT_FALSE(APIManager::logOut) << "a 401 here is a failure like any other";
    }
}

TEST_F(Verification, OfflineNothingIsAskedAndATimeOutSaysSomethingWentWrong) {
    launch();
    engine->reachability().setOverride(false);
    panel().openCloseVerifyUserPanel();
    run(0.5f);
    EXPECT_TRUE(received(kVerified).empty());
    EXPECT_EQ(shownMessage(), "No Working Internet Connection");

    // Closes the offline message so that the text read after the time-out can't be left over from
    // the first half.
    messages().closeMenu(*messages().msgBoxPanel);
    engine->reachability().setOverride(true);
    peer->hold(kVerified);
    panel().openCloseVerifyUserPanel();
    panel().openCloseVerifyUserPanel();  // a second tap replaces the first check
    // The peer may hold one or both requests, hence "at least one". The client's own count on the
    // next line shows that the first check was dropped.
    ASSERT_TRUE(runUntil([&] { return peer->waiting() >= 1; }, 2.0f));
    EXPECT_EQ(engine->http().inFlight(), 1u);
    run(20.1f);
    EXPECT_EQ(shownMessage(), "Something went wrong");
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    peer->releaseHeld();
}

TEST_F(Verification, TheButtonDoesNothingWithoutALink) {
    launch();
    // verifyURL is static and may outlive a single panel, so the test empties it explicitly.
    VerifyUserPanel::verifyURL.reset();
    panel().verifyUserButton();
    EXPECT_TRUE(engine->links().opened().empty());
}
