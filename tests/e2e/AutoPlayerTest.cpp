#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kBallRadius = 0.38f;

/// Where the ball comes down to `height`, following its flight and bounces off the side walls.
float landingX(const Json& ball, float height, float wallX) {
    const float x = ball["position"][0], y = ball["position"][1];
    const float vx = ball["velocity"][0], vy = ball["velocity"][1];
    const float g = kGravity * ball["gravity_scale"].get<float>();
    const float drop = y - height;
    float t = 0.0f;
    if (g > 0.0f && vy * vy + 2.0f * g * drop >= 0.0f) t = (vy + std::sqrt(vy * vy + 2.0f * g * drop)) / g;
    float landed = x + vx * t;
    // Unfold the bounces off the walls (they take some speed, which this ignores).
    const float span = 2.0f * wallX;
    for (int i = 0; i < 8 && (landed > wallX || landed < -wallX); ++i)
        landed = landed > wallX ? span - landed : -span - landed;
    return landed;
}

/// A simple player: runs under where the ball will come down, hops over ground obstacles in its way and
/// stops short of sky obstacles resting low. Returns the game time it survived.
float playOneGame(std::uint64_t seed, float maxGameSeconds) {
    TempFolder folder;
    DrivenGame game({"--data-dir", folder.path().string(), "--seed", std::to_string(seed), "--scene", "1"});
    game.ok({{"cmd", "until"}, {"cond", {{"game_state", "PLAY"}}}, {"max_seconds", 10}});
    bool jumpHeld = false;
    for (int step = 0; step < static_cast<int>(maxGameSeconds * 30.0f); ++step) {
        const Json state = game.ok({{"cmd", "state"}});
        if (state["game_state"] != "PLAY") return state["GameTime"].get<float>();
        const float width = state["Width"];
        const Json& ball = state["ball"];
        const float playerX = state["player"]["position"][0];
        const float playerY = state["player"]["position"][1];
        const float headY = playerY + 0.7f;
        const float target = landingX(ball, headY + kBallRadius, width - kBallRadius);
        const float offset = target - playerX;
        // Stand a little beside the landing point so the kick sends the ball back toward the middle.
        const float aim = offset + (target > 0.0f ? 0.15f : -0.15f);
        float axis = std::fabs(aim) < 0.12f ? 0.0f : std::clamp(aim * 2.0f, -1.0f, 1.0f);
        // A sky obstacle that came to rest low blocks the way: stop short of it.
        for (const Json& obstacle : state["sky_obstacles"]) {
            const float dx = obstacle[0].get<float>() - playerX;
            if (obstacle[1].get<float>() < headY + 1.0f && dx * axis > 0.0f && std::fabs(dx) < 1.4f)
                axis = 0.0f;
        }
        game.ok({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", axis}});

        // Hop over a ground obstacle ahead, from the platform.
        bool jump = false;
        const bool standing = playerY < 2.4f - state["Height"].get<float>();
        for (const Json& obstacle : state["ground_obstacles"]) {
            const float dx = obstacle[0].get<float>() - playerX;
            if (standing && std::fabs(dx) < 1.9f && dx * axis > 0.0f) jump = true;
        }
        if (jump != jumpHeld) {
            game.ok({{"cmd", "button"}, {"name", "Jump"}, {"down", jump}});
            jumpHeld = jump;
        }
        game.ok({{"cmd", "step"}, {"frames", 2}});
    }
    return game.ok({{"cmd", "state"}})["GameTime"].get<float>();
}

}  // namespace

TEST(AutoPlayer, MedianGameOverTenSeedsLastsHalfAMinute) {
    std::vector<float> times;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) times.push_back(playOneGame(seed, 60.0f));
    std::sort(times.begin(), times.end());
    const float median = 0.5f * (times[4] + times[5]);
    std::string all;
    for (float t : times) all += std::to_string(t) + " ";
    RecordProperty("survived_seconds", all);
    std::printf("automatic player survived (s): %s\nmedian: %.1f s\n", all.c_str(), median);
    EXPECT_GE(median, 30.0f) << all;
}
