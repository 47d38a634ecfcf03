/*
 * Runs the message box and the loading, internet check and data sync overlays inside a started
 * game scene and checks when they show, what they cover and what closing them does. The tests call
 * the one MessageManager to show a panel, then press its close button, mostly through the Ui's
 * tap, which refuses an element that is covered. Closing also acts on static state shared with the
 * ads and the server code: it releases the ad countdown and can ask the engine to quit. Two
 * further fixtures start the game with desktop links and at several window sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdServer.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/Ui.h"
#include "menus/overlays/LocalAnimation.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/SignupAnswer.h"
#include "support/FakeLinkHandler.h"
#include "support/GameSceneFixture.h"

namespace {

class MessageOverlays : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        start(0);
        frames(1);
        // Empties the list of sounds played while the scene came up, so that clipsPlayed() reports
        // only what a test itself causes.
        engine->audio().takePlayed();
    }
    MessageManager& messages() { return *MessageManager::insta; }
    bool shown(const char* name) { return engine->ui().isVisible(object(name)); }
    std::string info() { return messages().infoText->text(); }
    /// Taps as a person would; fails the test when the element cannot be tapped.
    void tap(const char* name) {
        const auto refused = engine->ui().tap(object(name));
        ASSERT_FALSE(refused) << name << ": " << *refused;
    }
    // Reading the clips also takes them, so a second call reports only what was played since the
    // first. The tests that expect exactly one "click" per close depend on this.
    std::vector<std::string> clipsPlayed() {
        std::vector<std::string> clips;
        for (const auto& sound : engine->audio().takePlayed()) clips.push_back(sound.clip);
        return clips;
    }
};

TEST_F(MessageOverlays, AllFourStartHiddenAndAMessageReplacesTheOneOnScreen) {
    for (const char* panel : {"msgBoxPanel", "loadingBoxPanel", "internetCheckPanel", "dataSync"})
        EXPECT_FALSE(shown(panel)) << panel;

    messages().showMessageBox("Login Successful");
    // The second message comes before a frame has run or the first was closed. It overwrites the
    // text rather than queueing, which is why a single close is enough further down.
    messages().showMessageBox("Purchased successfully");
    frames(1);
    EXPECT_TRUE(shown("msgBoxPanel"));
    EXPECT_TRUE(shown("infoText"));
    EXPECT_EQ(info(), "Purchased successfully");

    tap("closeMenu(msgBoxPanel)");
    frames(1);
    EXPECT_FALSE(shown("msgBoxPanel")) << "one close hides the box";
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"click"});
    EXPECT_FALSE(engine->quitRequested());
}

/// The game handing its links to the desktop, as a normal run does.
class MessageOverlaysWithDesktopLinks : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // The link mode is set between the base set-up and start(), so the game already starts
        // with links going to the desktop.
        links = engine::LinkMode::Open;
        start(0);
    }
};

TEST_F(MessageOverlaysWithDesktopLinks, ALinkNoBrowserCouldOpenIsToldInTheMessageBox) {
    FakeLinkHandler noBrowser(3);
    // open() returns true even though no browser takes the link. The failure only becomes known in
    // later frames, so the test keeps the game running until the message box appears.
    EXPECT_TRUE(engine->links().open("https://example.org/verify"));
    EXPECT_TRUE(runUntil([&] { return engine->ui().isVisible(object("msgBoxPanel")); }, 5.0f));
    EXPECT_EQ(MessageManager::insta->infoText->text(), "The link could not be opened on this device.");
}

TEST_F(MessageOverlays, TheMessageBoxHoldsTheAdCountdownOnlyWhenTheAdsAreLoaded) {
    messages().showMessageBox("first");
    // With the ads not loaded, showing a message must leave the countdown flag alone. Once
    // allAdLoaded is true, the same call raises the flag and the close button lowers it.
    EXPECT_FALSE(AdServer::waitforscoreSubmit);
    tap("closeMenu(msgBoxPanel)");

    AdServer::allAdLoaded = true;
    messages().showMessageBox("second");
    EXPECT_TRUE(AdServer::waitforscoreSubmit);
    frames(1);
    tap("closeMenu(msgBoxPanel)");
    EXPECT_FALSE(AdServer::waitforscoreSubmit);

    // Any panel's close lets the countdown go on.
    AdServer::waitforscoreSubmit = true;
    messages().internetCheckShow(true);
    frames(1);
    tap("closeMenu(internetCheckPanel)");
    EXPECT_FALSE(AdServer::waitforscoreSubmit);
    EXPECT_FALSE(shown("internetCheckPanel"));
}

TEST_F(MessageOverlays, AfterAForcedLogoutClosingAnyPanelWhileTheMessageBoxIsUpQuits) {
    // Quitting needs both conditions at once: a forced logout and a visible message box. Which
    // panel is closed makes no difference, so the internet check quits in the second case but not
    // in the fifth, where no message is up.
    struct Case {
        bool logOut;
        bool messageUp;
        const char* closed;
        bool quits;
    };
    for (const Case& c : {
             Case{true, true, "msgBoxPanel", true},
             Case{true, true, "internetCheckPanel", true},
             Case{true, true, "loadingBoxPanel", true},
             Case{true, true, "dataSync", true},
             Case{true, false, "internetCheckPanel", false},
             Case{true, false, "loadingBoxPanel", false},
             Case{false, true, "msgBoxPanel", false},
         }) {
        // Every case gets a newly started game, since a quit requested in one case would otherwise
        // still be seen in the next. The first pass also discards the game that the test framework
        // has just set up.
        TearDown();
        SetUp();
        APIManager::logOut = c.logOut;
        // checkDataSync(true) shows its panel only while locStatus is 1, so without this the
        // dataSync case would have nothing to close.
        APIManager::locStatus = 1;
        messages().internetCheckShow(true);
        messages().loadingShow(true);
        messages().checkDataSync(true);
        if (c.messageUp) messages().showMessageBox("bye");
        frames(1);
        // The message box covers the other panels' close buttons, so the button is clicked directly.
        object(std::string("closeMenu(") + c.closed + ")").getComponent<engine::Button>()->click();
        EXPECT_EQ(engine->quitRequested(), c.quits) << c.closed << " logOut " << c.logOut;
        EXPECT_FALSE(shown(c.closed));
    }
}

TEST_F(MessageOverlays, EachOverlayClosesWithItsOwnButton) {
    APIManager::locStatus = 1;
    for (const char* panel : {"loadingBoxPanel", "internetCheckPanel", "dataSync"}) {
        // Only the panel of this pass receives true; the same three calls hide the other two. For
        // "dataSync" that means false, false, true, so no other overlay can lie over the button
        // about to be tapped.
        messages().loadingShow(std::string(panel) == "loadingBoxPanel");
        messages().internetCheckShow(std::string(panel) == "internetCheckPanel");
        messages().checkDataSync(std::string(panel) == "dataSync");
        frames(1);
        ASSERT_TRUE(shown(panel));
        tap((std::string("closeMenu(") + panel + ")").c_str());
        frames(1);
        EXPECT_FALSE(shown(panel));
        EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"click"}) << panel;
    }
}

TEST_F(MessageOverlays, DataSyncShowsOnlyWhileAResultIsPending) {
    struct Case {
        bool check;
        int locStatus;
        bool shown;
    };
    // Both inputs must agree: check has to be true and locStatus exactly 1. The second case starts
    // with the panel up, because locStatus is still 1 from the first, and so proves that a status
    // of 0 hides a visible panel.
    for (const Case& c :
         {Case{true, 1, true}, Case{true, 0, false}, Case{true, 2, false}, Case{false, 1, false}}) {
        messages().checkDataSync(true);  // whatever was shown before
        APIManager::locStatus = c.locStatus;
        messages().checkDataSync(c.check);
        frames(1);
        EXPECT_EQ(shown("dataSync"), c.shown) << c.check << " " << c.locStatus;
    }
}

TEST_F(MessageOverlays, TheMessageBoxCoversTheGameAndSurvivesSceneLoadsWithOneInstance) {
    MessageManager* first = MessageManager::insta;
    messages().loadingShow(true);
    engine->scenes().loadScene(1);
    frames(1);
    messages().loadingShow(false);
    messages().showMessageBox("No Active Internet Connection");
    frames(1);
    // tap() returns the reason for a refusal, or nothing when the tap went through. The jump
    // button is therefore expected to give a value here, naming the panel that lies over it.
    const auto refused = engine->ui().tap(object("JumpButton"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "covered by msgBoxPanel");

    engine->scenes().loadScene(0);
    frames(2);
    EXPECT_EQ(MessageManager::insta, first);
    EXPECT_TRUE(shown("msgBoxPanel")) << "an overlay left shown stays shown";
    EXPECT_EQ(info(), "No Active Internet Connection");
    int boxes = 0;
    // Scene 0 has now been loaded a second time. If that had left another set of overlays beside
    // the surviving one, the persistent scene would list msgBoxPanel twice.
    for (const auto& entry : engine->ui().tree(engine->scenes().persistentScene()))
        if (entry.name == "msgBoxPanel") ++boxes;
    EXPECT_EQ(boxes, 1);
}

TEST_F(MessageOverlays, TheSpinnerTurnsClockwiseOnlyWhileTheLoadingOverlayIsShown) {
    engine::GameObject& spinner = object("LoadingSpinner");
    messages().loadingShow(true);
    frames(30);  // half a second: a quarter turn
    // Clockwise is negative here. Thirty frames are half a second, so -90 degrees means a speed of
    // 180 degrees a second; the one degree of tolerance allows for a frame more or less at the
    // edges.
    EXPECT_NEAR(spinner.local().rotation, -90.0f, 1.0f);
    messages().loadingShow(false);
    const float stopped = spinner.local().rotation;
    frames(30);
    EXPECT_EQ(spinner.local().rotation, stopped);

    messages().loadingShow(true);
    frames(30);
    EXPECT_NEAR(spinner.local().rotation, stopped - 90.0f, 1.0f) << "a new turn starts from where it stood";
}

TEST_F(MessageOverlays, AnElementWithoutRoundAnimNeverTurns) {
    engine::GameObject& still = engine->scenes().activeScene().create("Still");
    still.addComponent<LocalAnimation>();
    // Runs once after the component is added and again after switching the object off and on,
    // because becoming active is also a moment at which a turn could start.
    frames(60);
    still.setActive(false);
    still.setActive(true);
    frames(60);
    EXPECT_EQ(still.local().rotation, 0.0f);
}

/// The message box at one window size.
class MessageBoxFit : public GameSceneFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        start(0, GetParam().first, GetParam().second);
        frames(1);
    }
    engine::Ui& ui() { return engine->ui(); }
    engine::UiRect bounds(const std::string& name) { return ui().frameOf(object(name))->screenBounds(); }
    // Shows the message and draws the interface once. The drawing is needed because the size
    // checks read the raster last made for the text, which has to belong to this message.
    void show(const std::string& message) {
        MessageManager::insta->showMessageBox(message);
        frames(1);
        ui().draw(engine->renderer().draws(), &engine->renderer().textures());
    }
    static float area(const engine::UiRect& rect) { return rect.size.x * rect.size.y; }
};

TEST_P(MessageBoxFit, TheRefusalOfAnEmptyRegistrationStaysInsideTheBoxClearOfTheCloseButton) {
    const std::string refusal = SignupAnswer::refusalText(
        R"({"message":"The given data was invalid.","errors":{)"
        R"("first_name":["The first name field is required."],"last_name":["The last name field is required."],)"
        R"("user_name":["The user name field is required."],"email":["The email field is required."],)"
        R"("phone_number":["The phone number field is required."],"address":["The address field is required."],)"
        R"("state":["The state field is required."],"dob":["The dob field is required."],)"
        R"("password":["The password field is required."]}})");
    // Nine fields carry an error, and nine line breaks make ten lines of text. This guards the fit
    // checks below: a shorter refusal could fit without testing anything.
    ASSERT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 9) << refusal;
    const engine::Text& info = *MessageManager::insta->infoText;
    for (const std::string& message : {std::string("Login Successful"), refusal}) {
        show(message);
        const engine::UiRect text = bounds("infoText");
        const engine::TextRasterizer::Raster drawn = ui().textRasterizer().lastRaster(info);
        ASSERT_NE(drawn.texture, nullptr);
        // The drawn text may exceed its frame by one pixel, which leaves room for rounding to
        // whole pixels.
        EXPECT_LE(drawn.size.y, text.size.y + 1.0f) << message;
        EXPECT_LE(drawn.size.x, text.size.x + 1.0f) << message;
        EXPECT_EQ(area(bounds("closeMenu(msgBoxPanel)").intersection(text)), 0.0f)
            << "the close button covers no text";
        // The overlap equals the text's own area only when no part of the text frame sticks out of
        // the box.
        EXPECT_FLOAT_EQ(area(bounds("MessageBox").intersection(text)), area(text))
            << "the text lies inside the box";
    }
    // At its full size the refusal would run out of the box.
    const engine::UiRect text = bounds("infoText");
    // Ratio of the frame's width on screen to its width in layout units. A frame 400 units wide
    // that covers 200 pixels gives 0.5, so a font size of 30 is measured as 15.
    const float scale = text.size.x / ui().frameOf(info.gameObject())->rect.size.x;
    EXPECT_GT(ui().textRasterizer().wrappedHeight(refusal, static_cast<int>(info.fontSize() * scale), true,
                                                  static_cast<int>(text.size.x)),
              text.size.y);
}

// The sizes cover wide, nearly square, very wide and upright windows, since the box is scaled
// differently against the text in each.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MessageBoxFit,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 600}, std::pair{1920, 1080},
                                           std::pair{720, 1280}, std::pair{2560, 1080}));

}  // namespace
