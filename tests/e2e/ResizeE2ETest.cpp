/*
 * Drives the game in scene 1 through JSON commands and checks that its field follows the window's
 * shape. A resize is sent, one frame runs, and then field size, walls, background and footballer
 * are read back and compared with a half width computed independently from the window's ratio. The
 * cases share one running game, so a case may start from a round that has already ended and has to
 * load the scene again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

/// The view keeps its height of 10 units and shows as much width as the window's shape gives.
float halfWidthFor(int width, int height) {
    // 1280x720 gives 5 * 1280 / 720 = 8.889 units from the centre to a side wall, and 720x720
    // gives 5.
    return 5.0f * static_cast<float>(width) / static_cast<float>(height);
}

class ResizeE2E : public ::testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<DrivenGame> game = std::make_unique<DrivenGame>(
        std::vector<std::string>{"--data-dir", folder.path().string(), "--seed", "5", "--scene", "1"});

    void untilPlaying() {
        ASSERT_TRUE(
            game->ok({{"cmd", "until"}, {"cond", {{"game_state", "PLAY"}}}, {"max_seconds", 10}})["met"]
                .get<bool>());
    }
    void resize(int width, int height) {
        game->ok({{"cmd", "resize"}, {"width", width}, {"height", height}});
        // One frame runs before anything is read back, so the checks see the field after a frame
        // at the new size.
        game->ok({{"cmd", "step"}, {"frames", 1}});
    }
    float x(const char* name) {
        return game->ok({{"cmd", "get"}, {"name", name}})["position"][0].get<float>();
    }
    Json state() { return game->ok({{"cmd", "state"}}); }
    float backgroundScaleX() {
        return game->ok({{"cmd", "get"}, {"name", "CurrentBackground"}})["scale"][0].get<float>();
    }
};

TEST_F(ResizeE2E, TheFieldFollowsTheWindowInPlayAndInTheNextGame) {
    untilPlaying();
    EXPECT_NEAR(state()["Width"].get<float>(), halfWidthFor(1280, 720), 1e-3);
    // Taken before the first resize, as the reference for the scale ratios below.
    const float coverAt1280 = backgroundScaleX();

    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{960, 720}, Case{1920, 720}, Case{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (state()["game_state"] != "PLAY") {
            game->ok({{"cmd", "load"}, {"scene", 1}});
            untilPlaying();
        }
        resize(c.width, c.height);
        const float half = halfWidthFor(c.width, c.height);
        const Json now = state();
        EXPECT_NEAR(now["Width"].get<float>(), half, 1e-3);
        EXPECT_NEAR(now["Height"].get<float>(), 5.0f, 1e-3);
        EXPECT_NEAR(x("Border_Left"), -half, 1e-3);
        EXPECT_NEAR(x("Border_Right"), half, 1e-3);
        // Only the ratio is checked, so the picture's own size does not matter: 960x720 must
        // shrink the scale to 6.667 / 8.889 = 0.75 of the first one.
        EXPECT_NEAR(backgroundScaleX() / coverAt1280, half / halfWidthFor(1280, 720), 1e-3)
            << "the background no longer covers the view";

        // The footballer runs up to the new wall, not to the old one nor beyond.
        game->ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 1.0}});
        // The ball is put back at rest before every 15 frames, so it has little time to fall while
        // the footballer runs for 90 frames.
        for (int i = 0; i < 6; ++i) {
            game->ok(
                {{"cmd", "set"}, {"name", "Balls[0]"}, {"position", {0.0, 2.0}}, {"velocity", {0.0, 0.0}}});
            game->ok({{"cmd", "step"}, {"frames", 15}});
        }
        const float footballer = state()["player"]["position"][0].get<float>();
        EXPECT_LT(footballer, half);
        // At 960x720 the footballer must end between 5.167 and 6.667.
        EXPECT_GT(footballer, half - 1.5f);
        game->ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0.0}});
    }

    // A narrower window leaves nothing beyond its walls.
    resize(720, 720);
    EXPECT_LT(state()["player"]["position"][0].get<float>(), halfWidthFor(720, 720));
    EXPECT_LT(std::abs(state()["ball"]["position"][0].get<float>()), halfWidthFor(720, 720));

    // The next game is measured for the window as it is.
    game->ok({{"cmd", "load"}, {"scene", 1}});
    untilPlaying();
    EXPECT_NEAR(state()["Width"].get<float>(), halfWidthFor(720, 720), 1e-3);
    EXPECT_NEAR(x("Border_Right"), halfWidthFor(720, 720), 1e-3);
}

TEST_F(ResizeE2E, ASizeNoWindowCanHaveIsRefused) {
    for (const Json& size : {Json{{"width", 0}, {"height", 720}}, Json{{"width", 1280}, {"height", 1e9}},
                             Json{{"width", "wide"}, {"height", 720}}}) {
        Json command = size;
        command["cmd"] = "resize";
        // Uses send() and reads the reply's own flag, because here a refusal is the expected
        // result.
        EXPECT_FALSE(game->send(command)["ok"].get<bool>()) << size.dump();
    }
    // The refused sizes must leave the field at 8.889, the half width of the starting window.
    EXPECT_NEAR(state()["Width"].get<float>(), halfWidthFor(1280, 720), 1e-3);
}

}  // namespace
