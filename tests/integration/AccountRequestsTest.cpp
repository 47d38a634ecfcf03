/*
 * Drives sign-up, login and the availability checks through the APIManager instance against a
 * loopback peer, then checks the form sent, the text shown, the account state and what was stored.
 * A test scripts the peer's answer for a path, starts the request and runs the engine until the
 * request has arrived and the loading box is gone. The form values and the account are static
 * fields of APIManager, so a test sets the ones it depends on before it sends. Tests that point
 * serverURL elsewhere set it back to settings.gameApi before they use the fixture's peer again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/ui/Text.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "support/HangUpPeer.h"
#include "support/ServerPeerFixture.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Stored = ServerPeerFixture::Stored;

constexpr char kSignup[] = "/game/api/signup";
constexpr char kLogin[] = "/game/api/login";
constexpr char kCheckUserName[] = "/game/api/check_username";
constexpr char kCheckEmail[] = "/game/api/check_email";

// A complete answer in the form the login accepts: customer_id is a number, while coin_balance is
// text holding a number. The failure cases further down swap these two types and expect the login
// to be refused.
const std::string kLoginAnswer =
    R"({"type":"success","access_token":"tok-123","token_type":"Bearer","data":{"customer_id":42,)"
    R"("user_name":"ada","attempts_left":3,"coin_balance":"150","items":[6,14],"level_name":"Level 2",)"
    R"("level_id":2,"rating":5}})";

/// The account requests of the home scene's server client against a loopback peer.
class AccountRequests : public ServerPeerFixture {
  protected:
    // The device id is set before begin, so the scene starts with it. It comes back in the login
    // form as part of device_id.
    void SetUp() override {
        ServerPeerFixture::SetUp();
        settings.deviceId = "test-device";
        begin(0);
        run(0.1f);
    }
    std::string info() { return messages().infoText->text(); }
    bool messageShown() { return shown(messages().msgBoxPanel); }
    bool loading() { return shown(messages().loadingBoxPanel); }
    APIManager& api() { return *APIManager::insta; }

    // The birth date is held in three separate fields, which the form joins with hyphens: 1990, 12
    // and 10 are sent as 1990-12-10.
    void fillRegistration() {
        APIManager::reg_fname = "Ada";
        APIManager::reg_lname = "Lovelace";
        APIManager::reg_username = "ada_l";
        APIManager::reg_phone = "08012345678";
        APIManager::reg_address = "12 Marina Road";
        APIManager::reg_state = "Lagos";
        APIManager::reg_pass = "analytical";
        APIManager::reg_cpass = "analytical";
        APIManager::reg_year = "1990";
        APIManager::reg_month = "12";
        APIManager::reg_date = "10";
        APIManager::reg_email = "ada@example.com";
    }
    /// Registers with the peer answering `status` and `body`; returns the text shown afterwards.
    std::string registerAnswered(int status, const std::string& body) {
        peer->answer(kSignup, status, body);
        fillRegistration();
        // The count is taken before the request because a test may register several times. Only a
        // growing count shows that this sign-up reached the peer, not an earlier one.
        const std::size_t before = received(kSignup).size();
        api().userRegister();
        // The loading box has to be up as soon as userRegister returns. Otherwise the wait below
        // could not tell a finished request from one that has not begun.
        EXPECT_TRUE(loading());
        EXPECT_TRUE(runUntil([&] { return received(kSignup).size() > before && !loading(); }, 5.0f));
        // The text element can still hold an older message, so its text counts only while the box
        // is visible. An empty result means that no message was shown.
        return messageShown() ? info() : "";
    }
    /// Logs in with the peer answering `status` and `body`.
    void loginAnswered(int status, const std::string& body) {
        // Returns nothing because ASSERT_TRUE needs a void function. A failed wait leaves only
        // this helper, and the calling test carries on. The wait ends when the loading box closes,
        // so callers that need the installed account wait for clientID as well.
        peer->answer(kLogin, status, body);
        APIManager::login_email = "ada";
        APIManager::login_password = "analytical";
        const std::size_t before = received(kLogin).size();
        api().userLogin();
        ASSERT_TRUE(runUntil([&] { return received(kLogin).size() > before && !loading(); }, 5.0f));
    }
    /// Runs an availability check of a user name; the answers the callback got.
    std::vector<bool> checkUserName(const std::string& name) {
        // The callback writes into this local list through a reference, so the request has to be
        // over before the function returns. The list also shows how often the callback ran: an
        // empty list means never.
        std::vector<bool> answers;
        const std::size_t before = peer->received().size();
        api().startTask(api().checkUserName(name, [&answers](bool free) { answers.push_back(free); }));
        // The result of the wait is not checked. When serverURL points at another peer, the
        // fixture's peer need not receive anything, and the wait may simply use up its 5 seconds.
        runUntil([&] { return peer->received().size() > before && engine->http().inFlight() == 0; }, 5.0f);
        // Gives the task a moment after the transfer has ended to read the answer and run its
        // callback.
        run(0.1f);
        return answers;
    }
};

TEST_F(AccountRequests, TheSignUpFormCarriesEveryFilledFieldInItsOrderWithTheAcceptHeaderOnly) {
    // A token is present on purpose: the sign-up must not send it, which the empty Authorization
    // header below proves.
    APIManager::accessToken = "someone-elses-token";
    EXPECT_EQ(registerAnswered(200, R"({"type":"success","data":{"customer_id":7}})"),
              "Registered successfully");
    const test::ReceivedRequest sent = received(kSignup).back();
    EXPECT_EQ(test::formFields(sent.body), (Fields{{"first_name", "Ada"},
                                                   {"last_name", "Lovelace"},
                                                   {"user_name", "ada_l"},
                                                   {"phone_number", "08012345678"},
                                                   {"address", "12 Marina Road"},
                                                   {"state", "Lagos"},
                                                   {"password", "analytical"},
                                                   {"password_confirmation", "analytical"},
                                                   {"dob", "1990-12-10"},
                                                   {"email", "ada@example.com"}}));
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "");
    EXPECT_EQ(stored(), Stored{}) << "a registration stores nothing";

    // Values never taken or cleared are left out; the date's hyphens always go.
    peer->answer(kSignup, 200, R"({"type":"success","data":{}})");
    // Resetting the optionals makes these values never taken, while the email below is set but
    // empty. Both kinds must vanish from the form. The date is still built from its three missing
    // parts, which leaves the two hyphens.
    for (auto* value :
         {&APIManager::reg_fname, &APIManager::reg_lname, &APIManager::reg_username, &APIManager::reg_phone,
          &APIManager::reg_address, &APIManager::reg_state, &APIManager::reg_pass, &APIManager::reg_cpass,
          &APIManager::reg_year, &APIManager::reg_month, &APIManager::reg_date})
        value->reset();
    APIManager::reg_email = "";
    api().userRegister();
    // The first sign-up of this test is already in the list, so the second one brings the count to
    // 2.
    ASSERT_TRUE(runUntil([&] { return received(kSignup).size() == 2 && !loading(); }, 5.0f));
    EXPECT_EQ(test::formFields(received(kSignup).back().body), (Fields{{"dob", "--"}}));
}

TEST_F(AccountRequests, EachSignUpAnswerShowsItsText) {
    struct Case {
        int status;
        std::string body;
        std::string shown;
    };
    // With status 200 the body decides: an error type gives the registration error, and missing
    // data or unreadable JSON gives the general text. With 422, each entry of the errors lists
    // goes on its own line as JSON, so strings keep their quotes and an object appears whole. The
    // 422 without a message falls back to the connection text, as the 400 and the 500 do.
    const std::vector<Case> cases = {
        {200, R"({"type":"error","data":{}})", "Registration Error"},
        {200, R"({"type":"success"})", "Something went wrong"},
        {200, "<html>oops</html>", "Something went wrong"},
        {422,
         R"({"type":"error","message":"The given data was invalid.","errors":{"user_name":["The user name )"
         R"(has already been taken."],"dob":["The dob is not a valid date.","The dob must be a date before today."]}})",
         "Registration Error\n\"The user name has already been taken.\"\n\"The dob is not a valid date.\"\n"
         "\"The dob must be a date before today.\""},
        {422, R"({"message":"bad","errors":{"email":[{"code":7}]}})", "Registration Error\n{\"code\":7}"},
        {422, R"({"type":"error","errors":{"email":["taken"]}})", "No Active Internet Connection"},
        {400, R"({"type":"error","message":"error"})", "No Active Internet Connection"},
        {500, "<html>Server Error</html>", "No Active Internet Connection"},
    };
    // Each round replaces the peer's answer for the same path and signs up again within one
    // running scene, so a round also shows that the one before left the form usable.
    for (const Case& c : cases) {
        EXPECT_EQ(registerAnswered(c.status, c.body), c.shown) << c.status << " " << c.body;
        EXPECT_FALSE(loading());
    }
    EXPECT_EQ(stored(), Stored{});
}

TEST_F(AccountRequests, ASignUpThatIsDroppedOrTimesOutSaysThereIsNoActiveConnection) {
    {
        // The peer that hangs up lives only inside this block, so its address must not be used
        // after it. That is why serverURL is set back straight afterwards.
        test::HangUpPeer hangUp;
        api().serverURL = hangUp.url("/game/api/");
        fillRegistration();
        api().userRegister();
        ASSERT_TRUE(runUntil([&] { return !loading(); }, 5.0f));
        EXPECT_EQ(info(), "No Active Internet Connection");
    }
    api().serverURL = settings.gameApi;
    messages().closeMenu(*messages().msgBoxPanel);
    // A held path accepts the request but gives no answer until it is released, which leaves the
    // client's own time limit as the only way out.
    peer->hold(kSignup);
    api().userRegister();
    // Waits until the peer really holds the request, so the time that follows is spent waiting for
    // an answer and not for a connection.
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    // Together with the wait of up to 1 second below, this brackets the limit: still loading after
    // 19.5 s, finished by about 20.5 s.
    run(19.5f);
    EXPECT_TRUE(loading()) << "still waiting before 20 s";
    EXPECT_TRUE(runUntil([&] { return !loading(); }, 1.0f));
    EXPECT_EQ(info(), "No Active Internet Connection");
    // The held sign-up is stopped; a request the home menu makes by itself may still be on its way.
    EXPECT_TRUE(runUntil([&] { return engine->http().inFlight() == 0; }, 1.0f));
}

TEST_F(AccountRequests, NoRequestIsSentOfflineOrBeforeBothLoginFieldsWereTaken) {
    // Both login fields are filled here, so being offline is the only reason left for sending
    // nothing.
    engine->reachability().setOverride(false);
    APIManager::login_email = "ada";
    APIManager::login_password = "analytical";
    api().userLogin();
    api().userRegister();
    EXPECT_EQ(info(), "No Working Internet Connection");

    engine->reachability().setOverride(true);
    // A reset optional means the field was never taken, which stops the login. A field that was
    // taken but is empty does not stop it, as the next test shows.
    APIManager::login_password.reset();
    api().userLogin();
    EXPECT_EQ(info(), "Check details");
    // Leaves time for a request sent by mistake to reach the peer, since the empty lists below
    // would prove little right after the call.
    run(0.5f);
    EXPECT_TRUE(received(kLogin).empty());
    EXPECT_TRUE(received(kSignup).empty());
}

TEST_F(AccountRequests, TheLoginFormSendsWhatWasTypedAndTheDeviceAsAndroid) {
    loginAnswered(401, R"({"type":"error","message":"Invalid credentials"})");
    // The device_id is the word android put directly before the configured id, with no separator:
    // android and test-device give androidtest-device.
    EXPECT_EQ(test::formFields(received(kLogin).back().body),
              (Fields{{"email", "ada"}, {"password", "analytical"}, {"device_id", "androidtest-device"}}));
    EXPECT_EQ(received(kLogin).back().header("Accept"), "application/json");

    // Typed and cleared: taken as empty, so sent without it.
    peer->answer(kLogin, 401, "{}");
    APIManager::login_email = "";
    api().userLogin();
    ASSERT_TRUE(runUntil([&] { return received(kLogin).size() == 2 && !loading(); }, 5.0f));
    EXPECT_EQ(test::formFields(received(kLogin).back().body),
              (Fields{{"password", "analytical"}, {"device_id", "androidtest-device"}}));
}

TEST_F(AccountRequests, ASuccessfulLoginInstallsTheAccountAndRestartsTheBackgroundWork) {
    // Leaves traces of an earlier account, so the checks can tell replacing from merely adding:
    // items 15 and 16 must end as 0 and the user name as ada.
    SuperSecured::Set("item_15", "1");
    SuperSecured::Set("item_16", "1");
    SuperSecured::Set("user_name", "someone");
    APIManager::SetLocaltem();
    loginAnswered(200, kLoginAnswer);
    // The loading box can close before the account is installed, so the checks wait for clientID.
    ASSERT_TRUE(runUntil([] { return APIManager::clientID.has_value(); }, 2.0f));

    EXPECT_EQ(info(), "Login Successful");
    // The answer holds the number 42, but the id is kept as text.
    EXPECT_EQ(APIManager::clientID, "42");
    EXPECT_EQ(APIManager::accessToken, "tok-123");
    EXPECT_FLOAT_EQ(APIManager::currentCoins, 150.0f);
    EXPECT_EQ(APIManager::currentAttempt, 3);
    EXPECT_EQ(APIManager::_level_name, "Level 2");
    EXPECT_EQ(APIManager::_level_id, 2);
    EXPECT_EQ(APIManager::_rating, 5);
    EXPECT_EQ(APIManager::user_name, "ada");
    // Counted from 0, the ones stand at 4, 5, 6, 10 and 14. The answer lists only 6 and 14, so 4,
    // 5 and 10 are set without being named in it, while 15 and 16 are cleared.
    EXPECT_EQ(APIManager::localItems, (std::array<std::int32_t, APIManager::kItemCount>{
                                          0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    const Stored after = stored();
    EXPECT_EQ(after.at("login"), "1");
    EXPECT_EQ(after.at("access_token"), "tok-123");
    EXPECT_EQ(after.at("customer_id"), "42");
    EXPECT_EQ(after.at("attempts_left"), "3");
    // The text 150 is read as a number and stored again with three decimals.
    EXPECT_EQ(after.at("coin_balance"), "150.000");
    EXPECT_EQ(after.at("user_name"), "ada");
    EXPECT_EQ(after.at("level_id"), "2");
    EXPECT_EQ(after.at("item_6"), "1");
    EXPECT_EQ(after.at("item_14"), "1");
    EXPECT_EQ(after.at("item_15"), "0");
    EXPECT_EQ(after.at("item_16"), "0");
    // The typed password must not turn up inside any stored value, whatever its key.
    for (const auto& [key, value] : after) EXPECT_EQ(value.find("analytical"), std::string::npos) << key;
    for (const char* timer : {"checkadvancedInternet", "checkupData"})
        EXPECT_TRUE(ContinueAPI::insta->isInvoking(timer)) << timer;
    EXPECT_FALSE(loading());

    // The check-up then runs for the new account with its token.
    peer->answer("/game/api/check_up", 200,
                 R"({"type":"success","data":{"attempts_left":3,"coin_balance":"150"}})");
    // Looks at the first check-up the peer received, so the new token has to be in place before
    // the timer fires for the first time.
    ASSERT_TRUE(runUntil([&] { return !received("/game/api/check_up").empty(); }, 3.0f));
    EXPECT_EQ(received("/game/api/check_up").front().header("Authorization"), "Bearer tok-123");
}

TEST_F(AccountRequests, ALoginAnswerWithoutAUserNameOrLevelKeepsThoseAsTheyWere) {
    SuperSecured::Set("user_name", "earlier");
    // The name lives both in the static field and in the store. Both are set, because an answer
    // without a name must leave both alone.
    APIManager::user_name = "earlier";
    // This answer has no type field and still logs in. The id does not fit in 32 bits, whose
    // largest unsigned value is 4294967295. The odd entries 99, -1 and the text 6 must not stop
    // the login either.
    loginAnswered(
        200, R"({"access_token":"t","data":{"customer_id":5000000000,"attempts_left":0,"coin_balance":"0",)"
             R"("items":[99,-1,"6",10]}})");
    ASSERT_TRUE(runUntil([] { return APIManager::clientID.has_value(); }, 2.0f));
    // Lets later steps of the login finish, so that a name or level overwritten late would still
    // be noticed.
    run(0.5f);
    EXPECT_EQ(APIManager::clientID, "5000000000") << "an id past 32 bits";
    EXPECT_EQ(APIManager::user_name, "earlier");
    EXPECT_EQ(stored().at("user_name"), "earlier");
    EXPECT_EQ(APIManager::_level_id, 1) << "as loaded at start";
    EXPECT_EQ(APIManager::localItems[6], 0) << "a number written as text is no item";
    EXPECT_EQ(info(), "Login Successful");
}

TEST_F(AccountRequests, EachLoginFailureShowsItsTextAndChangesNothing) {
    struct Case {
        int status;
        std::string body;
        // Without a value, the case expects no message box at all.
        std::optional<std::string> shown;
    };
    // There are three groups. A status other than 200 gives Invalid Login. A 200 with unreadable
    // JSON, no data, or a missing or empty token ends without a message. A 200 with both token and
    // data, but a field that is missing or of the wrong type, gives the general text.
    const std::vector<Case> cases = {
        {401, R"({"type":"error","message":"Invalid credentials"})", "Invalid Login"},
        {422, R"({"message":"The email field is required.","errors":{"email":["required"]}})",
         "Invalid Login"},
        {500, "<html>boom</html>", "Invalid Login"},
        {200, R"({"data":{"customer_id":1,"attempts_left":1,"coin_balance":"1","items":[]}})", std::nullopt},
        {200, R"({"access_token":"t"})", std::nullopt},
        {200,
         R"({"access_token":"","data":{"customer_id":1,"attempts_left":1,"coin_balance":"1","items":[]}})",
         std::nullopt},
        {200, "not json at all", std::nullopt},
        {200, R"({"access_token":"t","data":{"customer_id":1,"attempts_left":1,"items":[]}})",
         "Something went wrong"},
        {200,
         R"({"access_token":"t","data":{"customer_id":1,"attempts_left":1,"coin_balance":7,"items":[]}})",
         "Something went wrong"},
        {200,
         R"({"access_token":"t","data":{"customer_id":"1","attempts_left":1,"coin_balance":"7","items":[]}})",
         "Something went wrong"},
        {200,
         R"({"access_token":"t","data":{"customer_id":1,"attempts_left":1,"coin_balance":"7","items":{}}})",
         "Something went wrong"},
    };
    for (const Case& c : cases) {
        // Closes the box of the previous case, which would otherwise look like a message in the
        // cases that expect none.
        messages().closeMenu(*messages().msgBoxPanel);
        loginAnswered(c.status, c.body);
        run(0.8f);
        EXPECT_EQ(messageShown(), c.shown.has_value()) << c.status << " " << c.body;
        if (c.shown) {
            EXPECT_EQ(info(), *c.shown) << c.body;
        }
        EXPECT_FALSE(APIManager::clientID.has_value()) << c.body;
        // An answer that is wrong only in its items must not leave the id or the balance behind,
        // although those fields are readable.
        EXPECT_EQ(stored(), Stored{}) << c.body;
        EXPECT_FALSE(APIManager::logOut) << "a refused login is no forced logout";
    }
}

TEST_F(AccountRequests, ALoginThatIsDroppedRefusedOrTimesOutBlamesTheConnection) {
    APIManager::login_email = "ada";
    APIManager::login_password = "analytical";
    {
        test::HangUpPeer hangUp;
        api().serverURL = hangUp.url("/game/api/");
        api().userLogin();
        ASSERT_TRUE(runUntil([&] { return !loading(); }, 5.0f));
        EXPECT_EQ(info(), "No Active Internet Connection") << "the details were never judged";
    }
    // The next step expects the same text again, so the old one is wiped to make sure it is really
    // written anew.
    messages().infoText->setText("");
    api().serverURL = "http://127.0.0.1:1/game/api/";  // nothing listens there
    api().userLogin();
    ASSERT_TRUE(runUntil([&] { return !loading(); }, 5.0f));
    EXPECT_EQ(info(), "No Active Internet Connection");
    api().serverURL = settings.gameApi;
    peer->hold(kLogin);
    api().userLogin();
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    // The request was already under way when the peer began to hold it, so 20 more seconds carry
    // it past the limit.
    run(20.0f);
    EXPECT_FALSE(loading());
    EXPECT_EQ(info(), "No Active Internet Connection");
    EXPECT_EQ(stored(), Stored{});
}

TEST_F(AccountRequests, ALoginRedirectedToAnotherHostSendsItNothingAndLogsNobodyIn) {
    // Another loopback address counts as a different host. It would give a complete, valid login
    // answer, so following the redirect would show up as a logged-in account.
    test::LoopbackPeer elsewhere("127.0.0.2");
    elsewhere.answer(kLogin, 200, kLoginAnswer);
    peer->on(kLogin, [&elsewhere](const httplib::Request&, httplib::Response& response) {
        // Status 307 asks the client to repeat the same method and body, so following it would
        // hand the typed password to the other host.
        response.set_redirect(elsewhere.url(kLogin), 307);
    });
    APIManager::login_email = "ada";
    APIManager::login_password = "analytical";
    api().userLogin();
    ASSERT_TRUE(runUntil([&] { return received(kLogin).size() == 1 && !loading(); }, 5.0f));
    // Gives a followed redirect time to arrive before the other peer's list is checked.
    run(0.8f);
    EXPECT_TRUE(elsewhere.received().empty());
    EXPECT_EQ(info(), "No Active Internet Connection") << "no answer came from the server itself";
    EXPECT_FALSE(APIManager::clientID.has_value());
    EXPECT_EQ(stored(), Stored{});
}

TEST_F(AccountRequests, AnAvailabilityCheckAnswersOnlyForAFreeOrATakenValue) {
    struct Case {
        int status;
        std::string body;
        std::vector<bool> answers;
    };
    // The expected lists hold what the callback received. Only a 200 with type success reports
    // true, and only a 400 with type error reports false. The last 400 has an unreadable body and
    // reports nothing, so the status alone is not enough.
    const std::vector<Case> cases = {
        {200, R"({"type":"success","data":{},"message":"The user name is available."})", {true}},
        {400, R"({"type":"error","message":"The user name has already been taken."})", {false}},
        {403, R"({"type":"error"})", {}},
        {422, R"({"type":"error","errors":{"user_name":["required"]}})", {}},
        {500, R"({"type":"error"})", {}},
        {200, R"({"type":"error"})", {}},
        {200, R"({"data":{}})", {}},
        {400, "<html>bad</html>", {}},
        {200, "", {}},
    };
    for (const Case& c : cases) {
        peer->answer(kCheckUserName, c.status, c.body);
        EXPECT_EQ(checkUserName("ada_l"), c.answers) << c.status << " " << c.body;
    }
    EXPECT_EQ(test::formFields(received(kCheckUserName).back().body), (Fields{{"user_name", "ada_l"}}));

    peer->answer(kCheckEmail, 400, R"({"type":"error"})");
    std::vector<bool> answers;
    api().startTask(api().checkEmail("ada@example.com", [&answers](bool free) { answers.push_back(free); }));
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); }, 5.0f));
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(test::formFields(received(kCheckEmail).back().body), (Fields{{"email", "ada@example.com"}}));
    EXPECT_FALSE(messageShown()) << "the checks show nothing themselves";
}

TEST_F(AccountRequests, AnAvailabilityCheckWithoutAnAnswerReportsNothing) {
    std::vector<bool> answers;
    {
        test::HangUpPeer hangUp;
        api().serverURL = hangUp.url("/game/api/");
        // Inside checkUserName the wait watches the fixture's peer, which this request never
        // reaches, so this call can take the full 5 seconds.
        answers = checkUserName("ada_l");
    }
    EXPECT_TRUE(answers.empty()) << "dropped";
    api().serverURL = settings.gameApi;
    peer->hold(kCheckUserName);
    api().startTask(api().checkUserName("ada_l", [&answers](bool free) { answers.push_back(free); }));
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    // Goes past the 20 s limit. The callback refers to the local list, so the check that nothing
    // is in flight also shows that the request ended while the list still exists.
    run(21.0f);
    EXPECT_EQ(engine->http().inFlight(), 0u) << "aborted at 20 s";
    EXPECT_TRUE(answers.empty()) << "a time-out is not a taken name";
}

}  // namespace
