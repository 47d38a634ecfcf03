/*
 * Shows the game in an X window on a virtual display and works it with xdotool, while the driver
 * reads the game's state. SetUp prepares the display and the environment, launches the game and
 * focuses its window; a test then alternates real input with stepped frames, because the game
 * takes window events when a frame runs. The derived fixtures choose the scene, the server
 * addresses and the stored preferences through two virtual functions that SetUp calls. An account
 * must therefore be seeded before the base SetUp runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/DevServerProcess.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"
#include "support/VirtualDisplay.h"

using Json = nlohmann::json;

namespace {

// Game seconds a condition may take on a loaded machine before the test gives up on it.
constexpr int kPatienceFrames = 60 * 20;

/// The game in a real X window of its own display, played with real key presses and clicks; the driver
/// only reads what happened and lets frames run (each one takes the window's events first).
class RealWindowE2E : public ::testing::Test {
  protected:
    // The order matters: the display must exist before DISPLAY can name it, and both environment
    // variables must be set before the launch, because the game's process inherits them. After a
    // skip, the test body does not run but TearDown does, which is harmless with no game created.
    void SetUp() override {
        if (const auto reason = VirtualDisplay::unavailable()) GTEST_SKIP() << *reason;
        display = std::make_unique<VirtualDisplay>();
        setenv("DISPLAY", display->name().c_str(), 1);
        // The test programs keep SDL off any display; this game is to show on this one.
        unsetenv("SDL_VIDEODRIVER");
        std::vector<std::string> arguments{"--window", "--data-dir", folder.path().string(), "--seed", "5"};
        // SetUp runs after the fixture is fully constructed, so this call and beforeFirstFrame
        // reach the versions of the derived fixture.
        for (const std::string& argument : sceneArguments()) arguments.push_back(argument);
        game = std::make_unique<DrivenGame>(arguments);
        // Has to stay between the launch and the first step: preferences stored later would come
        // after the first frame has read them.
        beforeFirstFrame();
        game->ok({{"cmd", "step"}, {"frames", 2}});
        // The window is looked for, and focused, until the display has mapped it.
        bool focused = false;
        // Up to 400 rounds with 50 ms of real time each, about 20 s. Once the window is known the
        // search is skipped and only the focusing is tried again, which can fail while the window
        // is not yet mapped.
        for (int i = 0; i < 400 && !focused; ++i) {
            if (window.empty())
                if (auto found = display->xdotool({"search", "--name", "^keepup$"}))
                    window = firstLine(*found);
            focused = !window.empty() && display->xdotool({"windowfocus", window}).has_value();
            if (!focused) game->ok({{"cmd", "step"}, {"frames", 1}, {"wall_ms", 50}});
        }
        ASSERT_FALSE(window.empty()) << "the game's window never appeared on " << display->name();
        ASSERT_TRUE(focused) << "the game's window never took the keyboard";
    }
    // Ends the game while its display is still there, then puts back the dummy video driver that
    // the other tests in this program rely on.
    void TearDown() override {
        game.reset();
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    /// The scene the game opens with, and the settings it needs.
    virtual std::vector<std::string> sceneArguments() const { return {"--scene", "1"}; }
    /// What the device holds before the game's first frame reads it.
    virtual void beforeFirstFrame() {}
    // Addresses the game's window by its id, whereas act({"key", ...}) types into whatever window
    // has the focus.
    void key(const std::string& name) { act({"key", "--window", window, name}); }

    // Text without a line break is returned whole, because substr takes npos as "to the end".
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    // A failed ASSERT leaves this function only, so the test goes on to its next step. The input
    // takes effect once frames run afterwards.
    void act(const std::vector<std::string>& args) { ASSERT_TRUE(display->xdotool(args)) << args[0]; }
    /// Runs frames, a little real time apart so the window's events arrive, until `holds` or patience ends.
    bool runUntil(const std::function<bool(const Json& state)>& holds) {
        // The state is asked before the first frame, so a condition that already holds costs no
        // game time. Patience is 1200 frames in 240 rounds of 5, and the query after the loop
        // covers the last round.
        for (int frames = 0; frames < kPatienceFrames; frames += 5) {
            if (holds(game->ok({{"cmd", "state"}}))) return true;
            game->ok({{"cmd", "step"}, {"frames", 5}, {"wall_ms", 4}});
        }
        return holds(game->ok({{"cmd", "state"}}));
    }
    static float playerX(const Json& state) { return state["player"]["position"][0].get<float>(); }
    static float playerY(const Json& state) { return state["player"]["position"][1].get<float>(); }
    /// Keeps the ball up (the driver places it) so a game lasts while the keys are tried.
    void holdBallUp() {
        // Gravity goes on pulling, so one call gives only a moment's rest. Tests that need longer
        // call it from inside the condition given to runUntil, which repeats it about every five
        // frames.
        game->ok({{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {-3.0, 3.5}}, {"velocity", {0.0, 0.0}}});
    }

    /// Moves the pointer onto the element and clicks there, as a person would.
    void clickOn(const std::string& name) {
        // The centre is used relative to the window, as mousemove takes it with --window, and
        // rounded because pixels are whole numbers. An element without a centre on the screen
        // fails here instead of being clicked at a wrong place.
        const Json element = game->ok({{"cmd", "get"}, {"name", name}});
        ASSERT_TRUE(element.contains("screen_center")) << element.dump();
        const auto x = static_cast<int>(std::lround(element["screen_center"][0].get<double>()));
        const auto y = static_cast<int>(std::lround(element["screen_center"][1].get<double>()));
        act({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
        // Lets the game notice the pointer on the element before the button goes down. The click
        // itself is taken by frames the caller has to run.
        game->ok({{"cmd", "step"}, {"frames", 5}, {"wall_ms", 4}});
        act({"click", "1"});
    }
    // A search depth of 0 stays at the root window. If the search fails the result is empty, and
    // the call that uses it is then the one to fail.
    std::string root() {
        const auto found = display->xdotool({"search", "--maxdepth", "0", "--name", ""});
        return found ? firstLine(*found) : std::string();
    }
    // The returned condition keeps the pointer and not a copy of the text, so it has to be given a
    // string that outlives it, such as a literal.
    static auto inState(const char* wanted) {
        return [wanted](const Json& s) { return s["game_state"] == wanted; };
    }

    // Members are destroyed in reverse order, so even without TearDown the game would go before
    // the display and the folder it uses.
    TempFolder folder;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<DrivenGame> game;
    std::string window;
};

TEST_F(RealWindowE2E, TheArrowKeysRunTheFootballerAndSpaceMakesItJump) {
    ASSERT_TRUE(runUntil([](const Json& s) { return s["game_state"] == "PLAY"; }));
    const float start = playerX(game->ok({{"cmd", "state"}}));

    // The key is held down, not tapped, until the footballer has covered 1.5 units from where it
    // stood. The ball is lifted again in each round so that the game cannot end meanwhile.
    act({"keydown", "Right"});
    EXPECT_TRUE(runUntil([&](const Json& s) {
        holdBallUp();
        return playerX(s) > start + 1.5f;
    })) << "the footballer did not run right";
    act({"keyup", "Right"});
    act({"keydown", "Left"});
    // The run to the left is measured from where the run to the right ended, not from the first
    // position.
    const float right = playerX(game->ok({{"cmd", "state"}}));
    EXPECT_TRUE(runUntil([&](const Json& s) {
        holdBallUp();
        return playerX(s) < right - 1.5f;
    })) << "the footballer did not run left";
    act({"keyup", "Left"});

    // The height while standing is the base for the jump: a rise of more than 0.5 units has to be
    // seen in one of the rounds, as the footballer comes down again.
    const float ground = playerY(game->ok({{"cmd", "state"}}));
    act({"keydown", "space"});
    EXPECT_TRUE(runUntil([&](const Json& s) {
        holdBallUp();
        return playerY(s) > ground + 0.5f;
    })) << "the footballer did not jump";
    act({"keyup", "space"});
}

TEST_F(RealWindowE2E, AClickOnRestartStartsANewGame) {
    ASSERT_TRUE(runUntil([](const Json& s) { return s["game_state"] == "PLAY"; }));
    // Let the ball fall to the ground at once.
    game->ok({{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {6.0, -3.8}}, {"velocity", {0.0, -10.0}}});
    ASSERT_TRUE(runUntil([](const Json& s) { return s["game_state"] == "GAMEOVER"; }));
    ASSERT_TRUE(
        game->ok({{"cmd", "until"}, {"cond", {{"visible", "GameRestartBtn"}}}, {"max_seconds", 5}})["met"]
            .get<bool>());
    game->ok({{"cmd", "step"}, {"frames", 60}});  // the pop-up has grown in
    clickOn("GameRestartBtn");
    // Leaving GAMEOVER is enough, whatever state follows it. No frame runs between that answer and
    // the clock read below, so the new game's time still stands at 0.
    EXPECT_TRUE(runUntil([](const Json& s) { return s["game_state"] != "GAMEOVER"; }))
        << "the click did not restart the game";
    EXPECT_EQ(game->ok({{"cmd", "state"}})["GameTime"], 0.0);
}

TEST_F(RealWindowE2E, PEscapeAndThePauseButtonPauseTheGameAndResumeGoesOn) {
    ASSERT_TRUE(runUntil(inState("PLAY")));
    holdBallUp();
    act({"key", "p"});
    ASSERT_TRUE(runUntil(inState("PAUSE"))) << "P did not pause";
    // The clock is compared exactly: 30 frames run while paused, and none of them may add to the
    // game's time.
    const double clock = game->ok({{"cmd", "state"}})["GameTime"].get<double>();
    game->ok({{"cmd", "step"}, {"frames", 30}, {"wall_ms", 4}});
    EXPECT_EQ(game->ok({{"cmd", "state"}})["GameTime"].get<double>(), clock);
    act({"key", "Escape"});
    ASSERT_TRUE(runUntil(inState("PLAY"))) << "Escape did not resume";

    // The ball has been falling since the game resumed, and clickOn runs frames before it presses,
    // so the ball is lifted once more.
    holdBallUp();
    clickOn("PauseBtn");
    ASSERT_TRUE(runUntil(inState("PAUSE"))) << "the pause button did not pause";
    clickOn("ResumeBtn");
    EXPECT_TRUE(runUntil(inState("PLAY"))) << "Resume did not resume";
}

TEST_F(RealWindowE2E, AWindowThatLosesTheFocusPausesItsGameUntilResume) {
    ASSERT_TRUE(runUntil(inState("PLAY")));
    holdBallUp();
    // Without a window manager the focus goes where xdotool puts it: away to the root window, and back.
    act({"windowfocus", root()});
    ASSERT_TRUE(runUntil(inState("PAUSE"))) << "a window without the focus kept playing";
    // Getting the focus back must not resume the game by itself. The 30 frames give a wrong resume
    // the time to show before the state is read.
    act({"windowfocus", window});
    game->ok({{"cmd", "step"}, {"frames", 30}, {"wall_ms", 4}});
    EXPECT_EQ(game->ok({{"cmd", "state"}})["game_state"], "PAUSE") << "the game waits for the player";
    act({"key", "p"});
    EXPECT_TRUE(runUntil(inState("PLAY")));
}

TEST_F(RealWindowE2E, TheArrowsAndEnterTurnTheTutorialPagesAndEscapeOnTheMenuAsksBeforeQuitting) {
    // Both values have to be stored before the scene is loaded, so that it opens on the main menu
    // and not on the login or the terms.
    game->ok({{"cmd", "prefs"}, {"set", {{"login", "1"}, {"tnc", "1"}}}});
    game->ok({{"cmd", "load"}, {"scene", 0}});
    game->ok({{"cmd", "step"}, {"frames", 5}, {"wall_ms", 4}});
    clickOn("TutorialBtn(true)");
    // Makes a condition for a page number. The keys are traced as 1, Right to 2, Return to 3, Left
    // back to 2.
    const auto onPage = [](int page) { return [page](const Json& s) { return s["TutorialIndex"] == page; }; };
    ASSERT_TRUE(runUntil(onPage(1))) << "the tutorial did not open";
    act({"key", "Right"});
    EXPECT_TRUE(runUntil(onPage(2))) << "→ did not turn the page";
    act({"key", "Return"});
    EXPECT_TRUE(runUntil(onPage(3))) << "Enter did not turn the page";
    act({"key", "Left"});
    EXPECT_TRUE(runUntil(onPage(2))) << "← did not turn back";

    act({"key", "Escape"});  // leaves the tutorial for the menu
    ASSERT_TRUE(runUntil([](const Json& s) { return s["scene"] == 0; }));
    game->ok({{"cmd", "step"}, {"frames", 5}, {"wall_ms", 4}});
    // Whether the question is open is read from the element, so the conditions below ignore the
    // state that runUntil hands them.
    const auto asking = [this] {
        return game->ok({{"cmd", "get"}, {"name", "QuitConfirmUI"}})["visible"].get<bool>();
    };
    act({"key", "Escape"});
    EXPECT_TRUE(runUntil([&](const Json&) { return asking(); })) << "Escape on the menu did not ask";
    EXPECT_FALSE(game->ok({{"cmd", "state"}})["quit_requested"].get<bool>());
    // The same key both opens and closes the question, and quitting is requested by neither press.
    act({"key", "Escape"});
    EXPECT_TRUE(runUntil([&](const Json&) { return !asking(); })) << "Escape did not close the question";
    EXPECT_FALSE(game->ok({{"cmd", "state"}})["quit_requested"].get<bool>());
}

TEST_F(RealWindowE2E, AWindowResizedFromOutsideKeepsTheFieldToItsShape) {
    ASSERT_TRUE(runUntil([](const Json& s) { return s["game_state"] == "PLAY"; }));
    act({"windowsize", window, "960", "720"});
    // The field keeps a half height of 5 units and its width follows the window's shape: 5 * 960 /
    // 720 gives about 6.667, so the borders are expected at +6.667 and -6.667.
    const float half = 5.0f * 960.0f / 720.0f;
    // The resize reaches the game as a window event some frames later, hence the wait. The borders
    // are read after the width has changed.
    EXPECT_TRUE(runUntil([&](const Json& s) { return std::abs(s["Width"].get<float>() - half) < 1e-3f; }))
        << "the field kept its old width";
    EXPECT_NEAR(game->ok({{"cmd", "get"}, {"name", "Border_Right"}})["position"][0].get<float>(), half, 1e-3);
    EXPECT_NEAR(game->ok({{"cmd", "get"}, {"name", "Border_Left"}})["position"][0].get<float>(), -half, 1e-3);
}

/// The home screen in a real window, talking to the development server.
class RealWindowHomeE2E : public RealWindowE2E {
  protected:
    // The server is a member, so it is already running with its port known when SetUp asks for
    // these arguments.
    std::vector<std::string> sceneArguments() const override {
        const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        return {"--scene", "0",
                "--set",   "server.game_api=" + base + "/game/api/",
                "--set",   "server.web_api=" + base + "/web/api/",
                "--set",   "server.web_root=" + base + "/"};
    }
    void beforeFirstFrame() override {
        Json values = {{"tnc", "1"}};
        // The token decides between two starts. The plain home fixture leaves it empty and opens
        // logged out with the terms accepted; the shop fixture has filled it in, and the stored
        // login is added. The balance matches the 500 coins seeded there.
        if (!token.empty()) {
            values.update({{"login", "1"},
                           {"customer_id", std::to_string(id)},
                           {"access_token", token},
                           {"coin_balance", "500.000"},
                           {"attempts_left", "0"}});
        }
        game->ok({{"cmd", "prefs"}, {"set", values}});
    }
    bool until(const Json& condition, double seconds = 10.0) {
        return game->ok({{"cmd", "until"}, {"cond", condition}, {"max_seconds", seconds}})["met"].get<bool>();
    }
    Json element(const std::string& name) { return game->ok({{"cmd", "get"}, {"name", name}}); }

    // Belongs to the derived part and is destroyed before the base's members, but TearDown has
    // ended the game by then, so the game does not outlive its server.
    devserver_test::DevServerProcess server;
    std::int64_t id = 0;
    std::string token;
};

// A logged-in player whose account already owns some items, for tests of the shop.
class RealWindowShopE2E : public RealWindowHomeE2E {
  protected:
    // The account and token come first because the base SetUp calls beforeFirstFrame, which writes
    // them into the game's preferences.
    void SetUp() override {
        id = server.seedAccount({{"user_name", "ada"}, {"coins", 500}, {"items", {4, 5, 10}}});
        token = server.login("ada");
        RealWindowHomeE2E::SetUp();
    }
};

TEST_F(RealWindowShopE2E, TheArrowKeysTurnTheShopsPages) {
    // Past the first check-up, whose answer shows the shop afresh.
    game->ok({{"cmd", "step"}, {"seconds", 3}, {"wall_ms", 2}});
    // The way into the shop is tapped through the driver, as the arrow keys alone are under test
    // here.
    game->ok({{"cmd", "tap"}, {"name", "StoreBtn"}});
    // Both conditions have to hold together: the page is visible and no request is pending whose
    // answer could rebuild it and reset the scrolling.
    ASSERT_TRUE(until({{"all", {{{"visible", "PlayerSelectionUI"}}, {{"net_idle", true}}}}}));
    game->ok({{"cmd", "step"}, {"seconds", 1}});
    // The content's horizontal offset is 0 on the first page and becomes negative as later pages
    // move in. Below -100 counts as turned, above -1 as back.
    const auto scrolled = [&] {
        return element("PlayerSelectionUIPages/Pages/Content")["anchored"][0].get<float>();
    };
    ASSERT_FLOAT_EQ(scrolled(), 0.0f);

    key("Right");
    EXPECT_TRUE(runUntil([&](const Json&) { return scrolled() < -100.0f; })) << "→ did not turn the page";
    key("Left");
    EXPECT_TRUE(runUntil([&](const Json&) { return scrolled() > -1.0f; })) << "← did not turn it back";
}

TEST_F(RealWindowHomeE2E, TheRegistrationDropDownsTakeTheKeysAndEscapeClosesOnlyTheOpenList) {
    game->ok({{"cmd", "network"}, {"reachable", true}});
    game->ok({{"cmd", "tap"}, {"name", "registrationMenu"}});
    ASSERT_TRUE(until({{"visible", "registrationPanel"}}, 2.0));
    const auto focused = [&](const std::string& name) { return element(name)["focused"].get<bool>(); };

    game->ok({{"cmd", "tap"}, {"name", "YearDD"}});
    // The list is open before Escape is pressed. Closing it removes the element, so the wait below
    // asks whether it exists and not whether it is visible.
    ASSERT_TRUE(element("YearDDList")["visible"].get<bool>());
    key("Escape");
    EXPECT_TRUE(runUntil([&](const Json&) { return !element("YearDDList")["exists"].get<bool>(); }));
    EXPECT_TRUE(element("registrationPanel")["visible"].get<bool>()) << "Escape closed the form";

    // Typed without opening the list again: the year's drop-down has kept the focus, and the four
    // digits together pick 1990.
    for (const char* digit : {"1", "9", "9", "0"}) key(digit);
    EXPECT_TRUE(runUntil([](const Json& s) { return s["login"]["reg_year"] == "1990"; }));
    // The focus order is month, year, password field. Shift+Tab goes from the year back to the
    // month, and the two Tabs further down pass the year again to reach rpassField.
    key("shift+Tab");
    EXPECT_TRUE(runUntil([&](const Json&) { return focused("MonthDD"); }));
    key("Down");
    EXPECT_TRUE(runUntil([](const Json& s) { return s["login"]["reg_month"] == "2"; }));
    key("Tab");
    key("Tab");
    EXPECT_TRUE(runUntil([&](const Json&) { return focused("rpassField"); }))
        << "Tab left the drop-downs in order";
}

}  // namespace

// Counts how many frames were really presented. A still picture must cost none, while a window
// that was hidden, resized or changed must be drawn again and then come to rest.
TEST_F(RealWindowHomeE2E, AStillWindowIsPresentedOnlyWhenItChangesOrTheWindowSystemLostItsPicture) {
    ASSERT_TRUE(until({{"net_idle", true}}));
    // Lets the opening of the menu and its first answers pass, since a change still under way
    // would count as a presented frame.
    game->ok({{"cmd", "step"}, {"seconds", 2}, {"wall_ms", 3}});
    // Runs the frames paced and returns how many of them were presented. The check on the number
    // of frames makes sure that a 0 does not come from a run that stopped early.
    const auto paced = [&](int frames) {
        const Json run = game->ok({{"cmd", "step"}, {"frames", frames}, {"paced", true}});
        EXPECT_EQ(run["frames"], frames);
        return run["presented"].get<int>();
    };
    EXPECT_EQ(paced(30), 0);
    // Unmapped and mapped again (restored, shown, exposed), the window shows its picture again.
    act({"windowunmap", "--sync", window});
    // With --sync xdotool waits until the change has happened, so the frames counted next come
    // after it. At least one is expected, not exactly one, because a single change can bring
    // several window events.
    act({"windowmap", "--sync", window});
    EXPECT_GE(paced(10), 1);
    EXPECT_EQ(paced(10), 0);
    act({"windowsize", "--sync", window, "960", "720"});
    EXPECT_GE(paced(10), 1);
    // The ten frames before have taken up the resize; a further presented frame would mean that
    // the window keeps redrawing an unchanged picture.
    EXPECT_EQ(paced(10), 0);
    // A change of the picture itself.
    game->ok({{"cmd", "tap"}, {"name", "registrationMenu"}});
    EXPECT_GE(paced(10), 1);
}
