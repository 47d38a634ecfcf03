/*
 * Runs the logged-out forms of the home scene inside the test process, with a scripted peer in
 * place of the server. A test opens the scene, taps and types through the UI, advances frames, and
 * then looks at panels, field messages, the static login state in APIManager and the requests the
 * peer received. Answers arrive from another thread, so tests that depend on one have to run
 * frames until it has been taken in. That login state and the list of played sounds carry over
 * between steps, which makes the order of reading and clearing matter.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/Ui.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "support/ServerPeerFixture.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Stored = ServerPeerFixture::Stored;

constexpr char kCheckUserName[] = "/game/api/check_username";

/// The logged-out area of the home scene with its forms, as a person uses them.
class AccountPanels : public ServerPeerFixture {
  protected:
    // The terms must be stored before begin(), because the scene decides at its start whether to
    // show them. Sounds played during the start are dropped, so clicks() counts only what the test
    // causes.
    void open(bool termsAccepted = true) {
        if (termsAccepted) store("tnc", "1");
        begin(0);
        run(0.1f);
        engine->audio().takePlayed();
    }
    OnlineUIManager& online() { return *OnlineUIManager::insta; }
    bool visible(const std::string& name) { return engine->ui().isVisible(object(name)); }
    void tap(const std::string& name) {
        // The UI returns a reason when it refuses a tap. It is dereferenced only on failure, as
        // gtest evaluates the streamed message only then.
        const auto refused = engine->ui().tap(object(name));
        ASSERT_FALSE(refused) << name << ": " << *refused;
    }
    void type(const std::string& name, const std::string& text) {
        const auto refused = engine->ui().typeText(object(name), text, true);
        ASSERT_FALSE(refused) << name << ": " << *refused;
    }
    // The index counts from 0, so index 2 of the months stores "3".
    void select(const std::string& name, int index) {
        const auto refused = engine->ui().select(object(name), index);
        ASSERT_FALSE(refused) << name << ": " << *refused;
    }
    std::string message(const std::string& field) {
        return object(field + "/errorText").getComponent<engine::Text>()->text();
    }
    // Measures the container around the terms text; it stays 0 while the text has not been laid
    // out.
    float termsListHeight() {
        return object("TermsTxt").parent()->getComponent<engine::RectTransform>()->sizeDelta().y;
    }
    engine::Dropdown& dropdown(const std::string& name) {
        return *object(name).getComponent<engine::Dropdown>();
    }
    /// Runs frames at a pace real time can keep up with (the slow answer must not outlast the request's
    /// time-out in game time) until `flag` is set and nothing is in flight.
    bool untilAnswered(const std::atomic<bool>& flag) {
        // The limit is 3000 frames, or 50 s of game time. With at least 5 ms of sleep per frame,
        // an answer delayed by 1500 ms takes about 300 frames, or 5 s of game time.
        for (int frame = 0; frame < 3000; ++frame) {
            run(1.0f / 60.0f);
            // The flag alone is not enough: the peer sets it before its reply has travelled back,
            // so the request must have ended too.
            if (flag && engine->http().inFlight() == 0) {
                run(0.1f);  // the task takes its answer in a later frame
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::size_t clicks() {
        std::size_t count = 0;
        // Taking the list also empties it, so a call with an unused result resets the count for
        // the next check.
        for (const auto& sound : engine->audio().takePlayed())
            if (sound.clip == "click") ++count;
        return count;
    }
    /// Every form value of the login state, absent or not.
    static std::vector<std::optional<std::string>> formValues() {
        // Gives copies of the values, so a later change to the login state does not alter a list
        // already taken.
        return {APIManager::login_email, APIManager::login_password, APIManager::reg_fname,
                APIManager::reg_lname,   APIManager::reg_username,   APIManager::reg_phone,
                APIManager::reg_address, APIManager::reg_state,      APIManager::reg_pass,
                APIManager::reg_cpass,   APIManager::reg_date,       APIManager::reg_month,
                APIManager::reg_year,    APIManager::reg_email};
    }
};

TEST_F(AccountPanels, TheTermsComeFirstAndRejectingThemQuitsStoringNothing) {
    open(false);
    EXPECT_TRUE(visible("tncPanel"));
    // The list is as tall as the wrapped terms, so it scrolls to their last line.
    const float line = engine->ui().textRasterizer().wrappedHeight("1.", 32, false, 1330);
    // The height of one line serves as the unit, so the check does not depend on a pixel count for
    // the font.
    EXPECT_GT(termsListHeight(), 12 * line) << "the terms run to more than twelve lines";
    EXPECT_FALSE(visible("startPanel"));
    EXPECT_FALSE(visible("itemConfirmPanel"));
    EXPECT_FALSE(visible("overidePanel"));
    tap("rejectTnC");
    EXPECT_TRUE(engine->quitRequested());
    // Comparing with an empty store also rules out anything written while the scene started.
    EXPECT_EQ(stored(), Stored{});
}

TEST_F(AccountPanels, TermsAcceptedBeforeAreNotLaidOutAtStart) {
    open();
    EXPECT_FALSE(visible("tncPanel"));
    EXPECT_EQ(termsListHeight(), 0.0f) << "measuring them lays the whole text out";
}

TEST_F(AccountPanels, AcceptingTheTermsStoresThemAndOpensTheTutorial) {
    open(false);
    tap("AcceptTnc");
    run(0.1f);
    EXPECT_EQ(stored().at("tnc"), "1");
    EXPECT_TRUE(APIManager::isTutorial);
    EXPECT_EQ(engine->scenes().activeIndex(), 2);
    // Going home again shows that the stored acceptance is read at the start: the start panel
    // appears in place of the terms.
    engine->scenes().loadScene(0);
    run(0.1f);
    EXPECT_TRUE(visible("startPanel"));
    EXPECT_FALSE(visible("tncPanel"));
}

TEST_F(AccountPanels, TheFormsOpenOnlyOnlineAndEachButtonClicksOnce) {
    open();
    engine->reachability().setOverride(false);
    tap("loginMenu");
    EXPECT_FALSE(visible("loginPanel"));
    EXPECT_EQ(messages().infoText->text(), "No Working Internet Connection");
    messages().closeMenu(*messages().msgBoxPanel);
    // Discards the clicks made so far, so the zero expected below belongs to the offline buy
    // alone.
    clicks();
    online().itmBuyButton("6");
    EXPECT_FALSE(visible("itemConfirmPanel"));
    EXPECT_EQ(clicks(), 0u) << "an offline buy does not even click";
    messages().closeMenu(*messages().msgBoxPanel);
    clicks();

    engine->reachability().setOverride(true);
    tap("loginMenu");
    EXPECT_TRUE(visible("loginPanel"));
    EXPECT_EQ(clicks(), 1u);
    tap("closeMenu(loginPanel)");
    EXPECT_FALSE(visible("loginPanel"));
    tap("registrationMenu");
    EXPECT_TRUE(visible("registrationPanel"));
    // One click is for closing the login panel and one for opening the registration.
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(AccountPanels, TypedValuesGoIntoTheLoginStateAndHidingAnyFieldClearsThemAll) {
    open();
    tap("registrationMenu");
    type("fnameField", "Chiamaka");
    type("usernameField", "chi");
    type("rpassField", "secret-pass");
    type("rcpassField", "secret-pasz");
    EXPECT_EQ(APIManager::reg_fname, "Chiamaka");
    // A value is stored even if it breaks its rule; the rule only sets the message beside the
    // field.
    EXPECT_EQ(APIManager::reg_username, "chi") << "stored although too short";
    EXPECT_EQ(message("usernameField"), "Username is too short");
    EXPECT_EQ(message("rcpassField"), "Password mismatch");
    select("MonthDD", 2);
    EXPECT_EQ(APIManager::reg_month, "3");
    // Half a second gives a check time to go out, so an empty list means that none was sent.
    run(0.5f);
    EXPECT_TRUE(received(kCheckUserName).empty()) << "a short name is not asked about";

    tap("closeMenu(registrationPanel)");
    // Hiding the panel leaves the values absent, which differs from an empty string that a person
    // might have typed.
    for (const auto& value : formValues()) EXPECT_FALSE(value.has_value());
    EXPECT_EQ(object("fnameField").getComponent<engine::InputField>()->text(), "");
    EXPECT_EQ(message("usernameField"), "");
}

TEST_F(AccountPanels, TheDateDropDownsKeepWhatTheyShowWhenComingFromTheLoginPanel) {
    open();
    tap("loginMenu");
    type("EmailField", "ada@example.com");
    // Opening this form hides the login form, and hiding any field clears all form values. The
    // drop-downs therefore have to store their values after that, or the date and state would be
    // absent although the form shows them.
    online().registrationMenu();  // as a switch from the login form would
    EXPECT_FALSE(visible("loginPanel"));
    EXPECT_FALSE(APIManager::login_email.has_value()) << "the login form's value left with its panel";
    // An absent value equals no string, so these comparisons also prove that the values are set.
    EXPECT_EQ(APIManager::reg_date, dropdown("DayDD").shownOption());
    EXPECT_EQ(APIManager::reg_month, "1");
    EXPECT_EQ(APIManager::reg_year, dropdown("YearDD").shownOption());
    EXPECT_EQ(APIManager::reg_state, dropdown("stateField").shownOption());
}

TEST_F(AccountPanels, TheDayListFollowsMonthAndYearKeepingTheDayWhileItExists) {
    open();
    tap("registrationMenu");
    // Picks May and closes the form, so the January expected after reopening shows a reset and not
    // an untouched list.
    select("MonthDD", 4);
    tap("closeMenu(registrationPanel)");
    tap("registrationMenu");
    EXPECT_EQ(dropdown("MonthDD").value(), 0) << "the form opens at January";
    EXPECT_EQ(dropdown("DayDD").options().size(), 31u);
    EXPECT_EQ(dropdown("YearDD").options().front(), std::to_string(online().MinYear));

    // Index 30 is the 31st, which April lacks, so the choice falls back to the first day.
    select("DayDD", 30);
    select("MonthDD", 3);  // April
    EXPECT_EQ(dropdown("DayDD").options().size(), 30u);
    EXPECT_EQ(dropdown("DayDD").value(), 0);
    EXPECT_EQ(APIManager::reg_date, "1");

    // Index 14 is the 15th, a day that exists in every month, so it must survive the shorter
    // lists.
    select("DayDD", 14);
    const auto& years = dropdown("YearDD").options();
    const int leap = static_cast<int>(std::find(years.begin(), years.end(), "2024") - years.begin());
    // The leap year is chosen before February, which gives 29 days; moving one entry back to 2023
    // then leaves 28.
    select("YearDD", leap);
    select("MonthDD", 1);
    EXPECT_EQ(dropdown("DayDD").options().size(), 29u);
    EXPECT_EQ(APIManager::reg_date, "15");
    select("YearDD", leap - 1);
    EXPECT_EQ(dropdown("DayDD").options().size(), 28u);
    EXPECT_EQ(APIManager::reg_year, "2023");
}

TEST_F(AccountPanels, AUserNameIsCheckedWithTheServerAndATakenOneSaysSo) {
    open();
    peer->answer(kCheckUserName, 400,
                 R"({"type":"error","message":"The user name has already been taken."})");
    tap("registrationMenu");
    type("usernameField", "emeka");
    // The rules accept this name at once, so the field shows no message until the server's answer
    // comes.
    EXPECT_EQ(message("usernameField"), "");
    // The field shows its own wording, not the message text the peer sent.
    ASSERT_TRUE(runUntil([&] { return message("usernameField") == "Username not available"; }, 3.0f));
    EXPECT_EQ(test::formFields(received(kCheckUserName).front().body), (Fields{{"user_name", "emeka"}}));

    // A check that gets no answer leaves the message as the rules left it.
    peer->hold(kCheckUserName);
    type("usernameField", "emeka_2");
    // Waits until the peer holds the request, so the 21 seconds that follow run entirely while it
    // is unanswered.
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    run(21.0f);
    EXPECT_EQ(message("usernameField"), "");
    // Released only after the check, so no answer could have influenced the empty message.
    peer->releaseHeld();

    // Hiding the field stops its check.
    type("usernameField", "emeka_3");
    // Closed before any frame runs after the typing, so the check is stopped before its answer
    // could be shown.
    tap("closeMenu(registrationPanel)");
    run(1.0f);
    EXPECT_EQ(message("usernameField"), "");
}

TEST_F(AccountPanels, AnAvailabilityAnswerCountsOnlyForTheValueTheFieldHoldsNow) {
    struct Check {
        const char* field;
        const char* path;
        const char* earlier;  ///< its answer is slow and says "taken"
        const char* current;
        const char* takenMessage;
    };
    const Check checks[] = {
        {"usernameField", kCheckUserName, "taken", "free_name_9", "Username not available"},
        {"remailField", "/game/api/check_email", "taken@example.com", "free@example.com",
         "email already registered"},
    };
    open();
    tap("registrationMenu");
    for (const Check& check : checks) {
        SCOPED_TRACE(check.field);
        // Atomic because the peer's handler sets it on its own thread while the test reads it
        // between frames.
        std::atomic<bool> slowAnswered = false;
        const std::string earlier = check.earlier;
        peer->on(check.path,
                 [&slowAnswered, earlier](const httplib::Request& request, httplib::Response& response) {
                     const Fields sent = test::formFields(request.body);
                     // Only the earlier value is answered late and as taken. Any other value is
                     // free at once, so the two answers arrive in the opposite order to the
                     // typing.
                     if (!sent.empty() && sent.front().second == earlier) {
                         std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                         response.status = 400;
                         response.set_content(R"({"type":"error","message":"taken"})", "application/json");
                         // Set before the handler returns, so the reply is still on its way when
                         // the test first sees the flag.
                         slowAnswered = true;
                         return;
                     }
                     response.set_content(R"({"type":"success","message":"free"})", "application/json");
                 });
        type(check.field, check.earlier);
        type(check.field, check.current);
        // Succeeds only if the slow request reached the peer, so the test cannot pass merely
        // because the earlier value was never asked about.
        ASSERT_TRUE(untilAnswered(slowAnswered));
        EXPECT_EQ(message(check.field), "") << "the late answer was for the earlier value";

        // The same slow answer still speaks for the field while it holds that value.
        slowAnswered = false;
        type(check.field, check.earlier);
        ASSERT_TRUE(untilAnswered(slowAnswered));
        EXPECT_EQ(message(check.field), check.takenMessage);
    }
}

TEST_F(AccountPanels, ThePhoneKeepsWhatWasTypedAndItsRuleSaysWhenItIsNoNumber) {
    // Eleven plain digits pass; a twelfth digit, a plus sign, blanks or dashes make the number
    // invalid.
    const std::pair<const char*, const char*> cases[] = {
        {"08031234567", ""},
        {"080312345678", "Invalid number"},
        {"+234 803 123 4567", "Invalid number"},
        {"0803-123-4567", "Invalid number"},
    };
    open();
    tap("registrationMenu");
    for (const auto& [typed, shown] : cases) {
        type("phoneField", typed);
        // A number that breaks the rule is still kept as typed, both in the field and in the login
        // state.
        EXPECT_EQ(object("phoneField").getComponent<engine::InputField>()->text(), typed);
        EXPECT_EQ(APIManager::reg_phone, typed);
        EXPECT_EQ(message("phoneField"), shown) << typed;
    }
}

TEST_F(AccountPanels, BlanksAroundTheLoginNameAndTheRegistrationNamesAreTrimmed) {
    open();
    tap("registrationMenu");
    type("fnameField", "  Ada ");
    // The bytes C2 A0 are a no-break space in UTF-8, so trimming has to cover more than ASCII
    // blanks and the tab in front.
    type("lnameField", "\tObi\xC2\xA0");
    type("usernameField", " ada_obi ");
    type("remailField", "ada@example.com ");
    type("rpassField", " spaced pass ");
    EXPECT_EQ(APIManager::reg_fname, "Ada");
    EXPECT_EQ(APIManager::reg_lname, "Obi");
    EXPECT_EQ(APIManager::reg_username, "ada_obi");
    EXPECT_EQ(APIManager::reg_email, "ada@example.com");
    // With its trailing blank removed, the address must pass its rule without a message.
    EXPECT_EQ(message("remailField"), "");
    EXPECT_EQ(APIManager::reg_pass, " spaced pass ") << "a password is taken as typed";
    EXPECT_EQ(object("fnameField").getComponent<engine::InputField>()->text(), "Ada") << "shows what is sent";

    tap("closeMenu(registrationPanel)");
    tap("loginMenu");
    type("EmailField", "ada@example.com ");
    type("PassField", "pass-word");
    tap("userLoginSubmitBtn");
    ASSERT_TRUE(runUntil([&] { return !received("/game/api/login").empty(); }, 3.0f));
    // The user name is the first field of the login request and must arrive trimmed as well.
    EXPECT_EQ(test::formFields(received("/game/api/login").front().body)[0].second, "ada@example.com");
}

TEST_F(AccountPanels, SubmittingTheRegistrationMarksEmptyFieldsAndEnterSubmitsTheLogin) {
    open();
    peer->answer("/game/api/signup", 422,
                 R"({"message":"invalid","errors":{"email":["The email field is required."]}})");
    tap("registrationMenu");
    type("fnameField", "Ada");
    tap("userRegiSubmitBtn");
    EXPECT_EQ(message("lnameField"), "Field is empty");
    EXPECT_EQ(message("fnameField"), "");
    // The request goes out although fields are marked empty, so the final verdict comes from the
    // server. The loading box must be gone before the message is read.
    ASSERT_TRUE(
        runUntil([&] { return !received("/game/api/signup").empty() && !visible("loadingBoxPanel"); }, 3.0f));
    // The server's error is shown in quotes on the line below the title.
    EXPECT_EQ(messages().infoText->text(), "Registration Error\n\"The email field is required.\"");
    messages().closeMenu(*messages().msgBoxPanel);

    peer->answer("/game/api/login", 401, R"({"type":"error","message":"Invalid credentials"})");
    tap("closeMenu(registrationPanel)");
    tap("loginMenu");
    type("EmailField", "ada");
    // Passes false where type() passes true, and leaves the submission to the Enter key sent
    // below.
    ASSERT_FALSE(engine->ui().typeText(object("PassField"), "pass-word", false));
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    // Enter goes in as a key event, and no submit button is tapped, so the login request can come
    // only from the key.
    enter.key.keysym.sym = SDLK_RETURN;
    engine->ui().handleEvent(enter);
    ASSERT_TRUE(
        runUntil([&] { return !received("/game/api/login").empty() && !visible("loadingBoxPanel"); }, 3.0f));
    // The password is the second field, and its arrival shows that text still being edited was
    // taken in before the request was built.
    EXPECT_EQ(test::formFields(received("/game/api/login").front().body)[1],
              (std::pair<std::string, std::string>{"password", "pass-word"}));
    // The box shows the game's own wording for a 401, not the text in the peer's answer.
    EXPECT_EQ(messages().infoText->text(), "Invalid Login");
}

TEST_F(AccountPanels, ABuyWaitsForItsConfirmation) {
    open();
    // The buy button only notes the item and opens the confirmation; closing that panel leaves the
    // noted item as it is.
    online().itmBuyButton("6");
    EXPECT_TRUE(visible("itemConfirmPanel"));
    EXPECT_EQ(OnlineUIManager::itemIDno, "6");
    tap("closeMenu(itemConfirmPanel)");
    EXPECT_FALSE(visible("itemConfirmPanel"));
    EXPECT_EQ(OnlineUIManager::itemIDno, "6") << "kept until the next buy button";
}

}  // namespace
