/*
 * Plays the account screens from the outside: commands type, tap and step frames, and the results
 * are read from the screen, the stored preferences and the development server's admin pages. A
 * test launches the game, gets past the terms, either by tapping or by writing the preference, and
 * then works on a form or on a stored login. The order matters: acceptTerms needs a running game,
 * because it writes to that game and reloads its first scene, and the login form comes after it.
 * What the screen says is checked against what the server and the store hold, so a form that only
 * looks right fails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/ServerGameFixture.h"

namespace {

// One test searches JSON dumps for this text, so it must hold no character that JSON escapes, such
// as a quote or a backslash, and must not turn up in ordinary output. A plain word like "password"
// would match field names.
constexpr char kPassword[] = "kick-ups-2024";
constexpr char kLoggedOutNotice[] =
    "You have logged in on another device so you will be logged out of this device and all data in this "
    "device will be lost.";

/// A person at the account screens of the game, which talks to the development server on loopback.
class AccountE2E : public ServerGameFixture {
  protected:
    // Hides the fixture's launch to run two frames first, so that a test reads the panels after
    // the game has had time to set them up.
    std::unique_ptr<DrivenGame> launch() {
        auto game = ServerGameFixture::launch();
        game->ok({{"cmd", "step"}, {"frames", 2}});
        return game;
    }
    static void type(DrivenGame& game, const std::string& name, const std::string& text) {
        game.ok({{"cmd", "type"}, {"name", name}, {"text", text}});
    }
    static std::string text(DrivenGame& game, const std::string& name) {
        return element(game, name)["text"].get<std::string>();
    }
    static bool visible(DrivenGame& game, const std::string& name) {
        return element(game, name)["visible"].get<bool>();
    }
    /// Waits for the message box to say `message`, then closes it.
    static void expectMessage(DrivenGame& game, const std::string& message) {
        // A miss is recorded without leaving the helper, so the tap still closes the box and the
        // test goes on.
        EXPECT_TRUE(until(game, {{"text", "infoText"}, {"equals", message}}, 8.0))
            << "shows: " << text(game, "infoText");
        tap(game, "closeMenu(msgBoxPanel)");
    }
    static void acceptTerms(DrivenGame& game) {
        // The reload makes scene 0 start again with the acceptance in the store; the scene already
        // running began without it.
        game.ok({{"cmd", "prefs"}, {"set", {{"tnc", "1"}}}});
        game.ok({{"cmd", "load"}, {"scene", 0}});
        game.ok({{"cmd", "step"}, {"frames", 2}});
    }
    static void logIn(DrivenGame& game, const std::string& name, const std::string& password) {
        // Sends the form and returns at once. A caller waits for the answer with expectMessage
        // before it checks anything.
        tap(game, "loginMenu");
        type(game, "EmailField", name);
        type(game, "PassField", password);
        tap(game, "userLoginSubmitBtn");
    }
    /// Everything a driver answer or the store could show, for checks that a secret shows nowhere.
    static std::string everythingShown(DrivenGame& game) {
        // The preferences go in twice, as read and raw, so a secret is found in either form.
        return game.ok({{"cmd", "state"}}).dump() + game.ok({{"cmd", "tree"}}).dump() + prefs(game).dump() +
               game.ok({{"cmd", "prefs"}, {"raw", true}}).dump() + game.ok({{"cmd", "log"}}).dump();
    }
};

TEST_F(AccountE2E, AFirstLaunchGoesFromTheTermsThroughRegistrationAndLoginToTheMainMenu) {
    auto game = launch();
    EXPECT_TRUE(visible(*game, "tncPanel"));
    EXPECT_FALSE(visible(*game, "startPanel"));
    EXPECT_FALSE(visible(*game, "MainMenuUI"));
    tap(*game, "AcceptTnc");
    game->ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(game->ok({{"cmd", "state"}})["scene"], 2) << "the tutorial follows the terms";
    EXPECT_EQ(prefs(*game)["tnc"], "1");
    // Through the tutorial's pages and its game, whose game over leads to the registration.
    for (int page = 0; page < 10 && !visible(*game, "TutorialDemoBtn"); ++page) tap(*game, "NextTutorialBtn");
    tap(*game, "TutorialDemoBtn");
    // No control is given during the tutorial's game, so it has to end by itself within the 60
    // seconds.
    ASSERT_TRUE(until(*game, {{"visible", "RegisterBtn"}}, 60.0));
    tap(*game, "RegisterBtn");
    game->ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(visible(*game, "tncPanel"));
    ASSERT_TRUE(visible(*game, "startPanel"));

    tap(*game, "registrationMenu");
    ASSERT_TRUE(visible(*game, "registrationPanel"));
    type(*game, "fnameField", "Chiamaka");
    type(*game, "lnameField", "Okafor");
    type(*game, "usernameField", "chiamaka_o");
    type(*game, "remailField", "chiamaka@example.com");
    type(*game, "phoneField", "08031234567");
    type(*game, "addressField", "4 Allen Avenue, Ikeja");
    game->ok({{"cmd", "select"}, {"name", "stateField"}, {"index", 24}});  // Lagos
    const Json years = game->ok({{"cmd", "get"}, {"name", "YearDD"}})["options"];
    // The year is found by its text, because its position depends on where the list begins. If
    // 2000 were missing, the index would stay 0 and the check of the birth date further down would
    // fail.
    std::size_t year2000 = 0;
    for (std::size_t i = 0; i < years.size(); ++i)
        if (years[i] == "2000") year2000 = i;
    game->ok({{"cmd", "select"}, {"name", "YearDD"}, {"index", year2000}});
    // Indexes count from 0, so 1 is February and 28 is the 29th. The year 2000 is divisible by 400
    // and so a leap year, which makes the date valid; 29 February 1900 would not be.
    game->ok({{"cmd", "select"}, {"name", "MonthDD"}, {"index", 1}});
    game->ok({{"cmd", "select"}, {"name", "DayDD"}, {"index", 28}});  // 29 February 2000
    type(*game, "rpassField", kPassword);
    type(*game, "rcpassField", kPassword);
    // The pauses give the server's answers on the user name and the email time to arrive, so that
    // an empty error text means accepted and not merely unanswered.
    game->ok({{"cmd", "step"}, {"frames", 30}, {"wall_ms", 5}});
    for (const char* field : {"fnameField", "usernameField", "remailField", "phoneField", "rcpassField"})
        EXPECT_EQ(text(*game, std::string(field) + "/errorText"), "") << field;
    EXPECT_EQ(text(*game, "DayDD"), "29");

    tap(*game, "userRegiSubmitBtn");
    expectMessage(*game, "Registered successfully");
    EXPECT_TRUE(visible(*game, "loginPanel"));
    EXPECT_FALSE(visible(*game, "registrationPanel"));
    const Json account = server.admin("GET", "/admin/accounts").json[0];
    EXPECT_EQ(account["user_name"], "chiamaka_o");
    EXPECT_EQ(account["dob"], "2000-2-29");
    EXPECT_EQ(account["state"], "Lagos");

    // Changes the account on the server only. The values read after the login then show that the
    // game took them from the server's answer.
    server.admin("POST", "/admin/accounts/" + std::to_string(account["customer_id"].get<std::int64_t>()),
                 {{"coins", 750}, {"attempts", 4}, {"items", {4, 5, 10, 7}}, {"level_id", 2}});
    type(*game, "EmailField", "chiamaka@example.com");
    type(*game, "PassField", kPassword);
    tap(*game, "userLoginSubmitBtn");
    expectMessage(*game, "Login Successful");
    ASSERT_TRUE(until(*game, {{"visible", "MainMenuUI"}}, 2.0));
    EXPECT_FALSE(visible(*game, "UserMenuUI"));
    const Json state = login(*game);
    EXPECT_EQ(state["currentCoins"], 750);
    EXPECT_EQ(state["currentAttempt"], 4);
    EXPECT_EQ(state["_level_id"], 2);
    EXPECT_EQ(state["localItems"][7], 1);
    EXPECT_EQ(state["login_password"], nullptr) << "the typed values are gone with the form";
    EXPECT_EQ(state["reg_pass"], nullptr);
    EXPECT_EQ(prefs(*game)["login"], "1");
    EXPECT_EQ(everythingShown(*game).find(kPassword), std::string::npos);

    // Exactly one login request is expected: registering leads to the login form and does not send
    // a login by itself.
    const auto sent = server.admin("GET", "/admin/requests?path=/game/api/login").json;
    ASSERT_EQ(sent.size(), 1u);
    const auto fields = sent[0]["fields"];
    ASSERT_EQ(fields.size(), 3u) << fields.dump();
    EXPECT_EQ(fields[0].dump(), R"(["email","chiamaka@example.com"])");
    EXPECT_EQ(fields[1].dump(), R"(["password","<redacted>"])");
    EXPECT_EQ(fields[2][0], "device_id");
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(fields[2][1].get<std::string>().rfind("android", 0), 0u);
    EXPECT_EQ(fields[2][1].get<std::string>().size(), 7u + 64u) << "android and the 64-digit device id";
}

TEST_F(AccountE2E, ATakenUserNameOrEmailShowsWhileTheFormIsFilledIn) {
    // Stored in lower case and typed in capitals below, so the name check has to ignore case.
    server.seedAccount({{"user_name", "emeka"}, {"email", "emeka@example.com"}});
    auto game = launch();
    acceptTerms(*game);
    tap(*game, "registrationMenu");
    type(*game, "usernameField", "EMEKA");
    EXPECT_TRUE(
        until(*game, {{"text", "usernameField/errorText"}, {"equals", "Username not available"}}, 5.0));
    type(*game, "usernameField", "eme");
    // Read right after typing, with no wait: the game judges the length itself, without the
    // server.
    EXPECT_EQ(text(*game, "usernameField/errorText"), "Username is too short");
    type(*game, "usernameField", "emeka_2");
    // Without waiting for the network to fall idle, an empty text could just mean that the answer
    // had not come yet.
    game->ok({{"cmd", "until"}, {"cond", {{"net_idle", true}}}, {"max_seconds", 5}});
    EXPECT_EQ(text(*game, "usernameField/errorText"), "");
    type(*game, "remailField", "emeka@example.com");
    EXPECT_TRUE(
        until(*game, {{"text", "remailField/errorText"}, {"equals", "email already registered"}}, 5.0));
    type(*game, "remailField", "emeka@example");
    EXPECT_EQ(text(*game, "remailField/errorText"), "Invalid Email");
}

TEST_F(AccountE2E, TheRegistrationDropDownsWorkFromTheKeyboardAndEscapeClosesOnlyTheOpenList) {
    auto game = launch();
    acceptTerms(*game);
    tap(*game, "registrationMenu");
    const auto key = [&](const std::string& name, bool shift = false) {
        game->ok({{"cmd", "key"}, {"name", name}, {"shift", shift}});
    };
    const auto focused = [&](const std::string& name) { return element(*game, name)["focused"].get<bool>(); };

    // Escape with the year list open closes the list; the form and what was typed stay.
    type(*game, "fnameField", "Chiamaka");
    tap(*game, "YearDD");
    ASSERT_TRUE(visible(*game, "YearDDList"));
    // The last option is taken as the current year, and the index assumes a list that rises from
    // 1901. With 2025 last, 2025 - 20 - 1901 = 104, and option 104 is 1901 + 104 = 2005.
    const int thisYear = std::stoi(element(*game, "YearDD")["options"].back().get<std::string>());
    EXPECT_TRUE(visible(*game, "YearDDList/Option(" + std::to_string(thisYear - 20 - 1901) + ")"))
        << "the list opens about twenty years back";
    EXPECT_FALSE(visible(*game, "YearDDList/Option(0)"));
    key("Escape");
    game->ok({{"cmd", "step"}, {"frames", 2}});
    // A closed list is gone from the tree, so its existence is checked rather than its visibility.
    EXPECT_FALSE(element(*game, "YearDDList")["exists"].get<bool>());
    ASSERT_TRUE(visible(*game, "registrationPanel"));
    EXPECT_EQ(login(*game)["reg_fname"], "Chiamaka");

    // Tab goes from the address through the drop-downs in order to the password.
    game->ok({{"cmd", "type"}, {"name", "addressField"}, {"text", "12 Marina"}, {"end", false}});
    // The address was typed with `end` false and keeps the focus, so the first Tab leaves from
    // there.
    for (const char* next : {"stateField", "DayDD", "MonthDD", "YearDD", "rpassField"}) {
        key("Tab");
        EXPECT_TRUE(focused(next)) << next;
    }
    key("Tab", true);
    ASSERT_TRUE(focused("YearDD"));

    // Digits jump to a year, the arrows step, Enter opens the list at the choice.
    for (const char* digit : {"1", "9", "9", "0"}) key(digit);
    EXPECT_EQ(login(*game)["reg_year"], "1990");
    // Goes back from the year to the month, where two steps down from January give 3.
    key("Tab", true);
    key("Down");
    key("Down");
    EXPECT_EQ(login(*game)["reg_month"], "3");
    key("Return");
    EXPECT_TRUE(visible(*game, "MonthDDList"));
    key("Escape");
    key("Escape");
    game->ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_TRUE(visible(*game, "registrationPanel"))
        << "the first Escape closed the list, the second the focus";
    key("Escape");
    game->ok({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(visible(*game, "registrationPanel")) << "with nothing open, Escape closes the form";
}

TEST_F(AccountE2E, AWrongPasswordIsRefusedAndNothingIsStored) {
    server.seedAccount({{"user_name", "ngozi"}});
    auto game = launch();
    acceptTerms(*game);
    logIn(*game, "ngozi", "not-the-password");
    expectMessage(*game, "Invalid Login");
    EXPECT_TRUE(visible(*game, "loginPanel"));
    EXPECT_FALSE(visible(*game, "MainMenuUI"));
    // The whole store is compared, so any extra key left behind by the refused login fails the
    // test.
    EXPECT_EQ(prefs(*game), (Json{{"tnc", "1"}}));
    EXPECT_EQ(login(*game)["accessToken"], nullptr);
}

TEST_F(AccountE2E, TheLoginSurvivesARestart) {
    // No password is given, and the account can then be entered with "password123", as the login
    // below does.
    server.seedAccount({{"user_name", "tunde"}, {"coins", 320}, {"attempts", 2}});
    {
        // The block ends the first process before the second one starts, so only what was stored
        // can carry the login over.
        auto game = launch();
        acceptTerms(*game);
        logIn(*game, "tunde", "password123");
        expectMessage(*game, "Login Successful");
        ASSERT_TRUE(until(*game, {{"visible", "MainMenuUI"}}, 2.0));
        game->ok({{"cmd", "quit"}});
        EXPECT_EQ(game->finish(), 0);
    }
    auto game = launch();
    // No terms and no form this time: the stored preferences alone lead to the main menu.
    EXPECT_TRUE(visible(*game, "MainMenuUI"));
    EXPECT_FALSE(visible(*game, "UserMenuUI"));
    const Json state = login(*game);
    EXPECT_EQ(state["currentCoins"], 320);
    EXPECT_EQ(state["currentAttempt"], 2);
    EXPECT_EQ(state["user_name"], "tunde");
}

TEST_F(AccountE2E, ALoginOnAnotherDeviceLogsThisOneOut) {
    server.seedAccount({{"user_name", "bisi"}});
    auto game = launch();
    acceptTerms(*game);
    logIn(*game, "bisi", "password123");
    expectMessage(*game, "Login Successful");
    ASSERT_TRUE(until(*game, {{"visible", "MainMenuUI"}}, 2.0));

    // The login goes straight to the server under another device id. The game is not told and has
    // to find out by itself within the 35 seconds allowed.
    server.login("bisi", "password123", "android-another-phone");
    ASSERT_TRUE(until(*game, {{"text", "infoText"}, {"equals", kLoggedOutNotice}}, 35.0));
    EXPECT_TRUE(login(*game)["logOut"].get<bool>());
    // The token has left the store while the box still shows; closing the box then asks the game
    // to quit.
    EXPECT_EQ(prefs(*game).count("access_token"), 0u);
    tap(*game, "closeMenu(msgBoxPanel)");
    EXPECT_TRUE(game->ok({{"cmd", "state"}})["quit_requested"].get<bool>());
}

}  // namespace
