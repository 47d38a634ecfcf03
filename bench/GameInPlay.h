#pragma once

// The game scene in play, as the benchmarks of whole frames use it.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "BenchApp.h"
#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/GroundObstacle.h"
#include "gameplay/GroundObstacleManager.h"
#include "gameplay/Obstacle.h"
#include "gameplay/SkyObstacleManager.h"
#include "scenes/SceneRegistry.h"
#include "server/ContinueAPI.h"
#include "support/GameStatics.h"

namespace game_in_play {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCoconutBall = 4;
/// Sky obstacles cruise at this height below the top of the view: on screen, above the footballer.
constexpr float kCruiseBelowTop = 1.5f;
/// Bound on the random picks it takes to bring every obstacle of a pool out.
constexpr int kMaxPicks = 1000;

/// The game scene in play, stood up as a run of the app has it: a fresh preference store in a temporary
/// folder, the home scene for one frame, then the game scene with the coconut ball, played until the start
/// counter ends. The ball is then held kinematic where it hangs at the start, so that the game never ends;
/// `upkeep` keeps every obstacle out and the ability on.
class GameInPlay {
  public:
    GameInPlay() : app_({{"CurrentBall", kCoconutBall}}) {
        engine_ = app_.engine.get();
        // Into the game as the app goes there: the home scene's first frame starts its background work and
        // the game start stops it.
        engine_->frame(0.0f);
        if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
        engine_->scenes().loadScene(1);
        engine_->scenes().applyPendingLoad();
        for (int i = 0; i < 600 && GameManager::CurrentGameState != GameManager::GameStates::PLAY; ++i)
            frame();
        if (GameManager::CurrentGameState != GameManager::GameStates::PLAY || !Ball::Instance ||
            !Ball::Instance->IsCoconutBall || !SkyObstacleManager::Instance)
            fail("the game scene did not reach play with the coconut ball");

        Ball& ball = *Ball::Instance;
        ball.rb->setKinematic(true);
        ball.rb->setVelocity({});
        ball.rb->setPosition({0.0f, 2.0f});
        engine::GameObject* groundManager = engine_->scenes().activeScene().find("GroundObstacleManager");
        ground_ = groundManager ? groundManager->getComponent<GroundObstacleManager>() : nullptr;
        if (!ground_) fail("no ground obstacle manager");
        // Ground obstacles stay up once raised; the manager still raises one anew every few seconds.
        for (engine::GameObject* obstacle : ground_->Obstacles)
            obstacle->getComponent<GroundObstacle>()->Duration = std::numeric_limits<float>::infinity();
        upkeep();
        spreadSkyObstacles();
    }
    ~GameInPlay() = default;
    GameInPlay(const GameInPlay&) = delete;
    GameInPlay& operator=(const GameInPlay&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scenes().activeScene(); }
    void frame() { engine_->frame(kFrame); }

    /// Whether an obstacle went in (a sky obstacle flew off the view) or the ability ended.
    bool needsUpkeep() const {
        return !allActive(SkyObstacleManager::Instance->Obstacles) || !allActive(ground_->Obstacles) ||
               !Ball::Instance->IsBallAbilityActived;
    }
    void upkeep() {
        launchSkyObstacles();
        raiseGroundObstacles();
        if (!Ball::Instance->IsBallAbilityActived) Ball::Instance->TurnOnAbility();
        if (GameManager::CurrentGameState != GameManager::GameStates::PLAY) fail("the game ended");
    }
    /// Puts the sky obstacles side by side over the view, each still on its way.
    void spreadSkyObstacles() {
        SkyObstacleManager& sky = *SkyObstacleManager::Instance;
        const std::size_t count = sky.Obstacles.size();
        const float step = count > 1 ? 2.0f * (sky.Width - 1.0f) / static_cast<float>(count - 1) : 0.0f;
        for (std::size_t i = 0; i < count; ++i)
            sky.Obstacles[i]->setPosition(
                {1.0f - sky.Width + step * static_cast<float>(i), sky.Height - kCruiseBelowTop});
    }
    /// Plays `count` frames, keeping everything out between them.
    void play(int count) {
        for (int i = 0; i < count; ++i) {
            if (needsUpkeep()) upkeep();
            frame();
        }
    }

  private:
    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "game in play: %s\n", why);
        std::exit(1);
    }
    static bool allActive(const std::vector<engine::GameObject*>& objects) {
        return std::all_of(objects.begin(), objects.end(),
                           [](const engine::GameObject* object) { return object->activeSelf(); });
    }

    /// Launches sky obstacles the game's way until all fly, each sent straight across the top of the view
    /// instead of down at the footballer.
    void launchSkyObstacles() {
        SkyObstacleManager& sky = *SkyObstacleManager::Instance;
        for (int pick = 0; pick < kMaxPicks && !allActive(sky.Obstacles); ++pick) {
            sky.GetSkyObject();
            engine::GameObject& chosen = *sky.Obstacles[static_cast<std::size_t>(sky.ObstacleIndex)];
            Obstacle& obstacle = *chosen.getComponent<Obstacle>();
            const float start = -static_cast<float>(obstacle.Direction) * (sky.Width + 5.0f);
            const float height = sky.Height - kCruiseBelowTop;
            chosen.setPosition({start, height});
            obstacle.Destination = {-start, height};
        }
    }
    /// Raises ground obstacles the game's way until all stand.
    void raiseGroundObstacles() {
        for (int pick = 0; pick < kMaxPicks && !allActive(ground_->Obstacles); ++pick)
            ground_->GetGroundObject();
    }

    BenchApp app_;
    engine::Engine* engine_ = nullptr;
    GroundObstacleManager* ground_ = nullptr;
};

}  // namespace game_in_play

using game_in_play::GameInPlay;
