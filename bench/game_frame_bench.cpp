// The real game scene in play — the coconut ball with its ability on, the footballer, every sky obstacle
// flying and every ground obstacle up, the clock text changing every frame:
// - one Engine::frame(1/60) against a bare Box2D world with the same bodies stepped as often;
// - one frame drawn at 1280 × 720 in the software renderer against bare SDL issuing the draw calls the
//   engine made for this frame when it still copied every picture scaled from its manifest raster and drew
//   the background anew each frame (game_frame_draw_calls.txt), and against bare SDL issuing the very same
//   calls the engine makes now (recorded from its frame);
// - heap allocations per steady engine frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "RecordedDrawCalls.h"
#include "SdlDrawRecorder.h"
#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/physics/Angles.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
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
#include "state/SuperSecured.h"
#include "support/GameStatics.h"
#include "support/TempFolder.h"

namespace {

using engine::Vec2;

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
    GameInPlay() {
        preferences_ = engine::PreferenceStore::open(folder_ / "preferences.sqlite");
        log_.setEcho(false);
        SuperSecured::configure(*preferences_, "bench-device", "kU9#pL2x", "Qm7$wE4rT1yZ8nB3", log_);
        resetGameStatics();
        SuperSecured::Set("CurrentBall", kCoconutBall);

        engine_ = std::make_unique<engine::Engine>(7, engine::LinkOpener::Mode::Record);
        engine_->log().setEcho(false);
        engine_->attachRenderer(engine::Renderer::headless(
            {1280, 720}, engine::ArtManifest::load(engine::assetPath("art/manifest.toml"), engine_->log()),
            engine_->log()));
        registerScenes(*engine_);
        engine_->scenes().loadScene(0);
        engine_->scenes().applyPendingLoad();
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
    ~GameInPlay() {
        engine_.reset();
        resetGameStatics();
    }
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
        std::fprintf(stderr, "game_frame_bench: %s\n", why);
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

    TempFolder folder_;
    engine::DebugLog log_;
    std::unique_ptr<engine::PreferenceStore> preferences_;
    std::unique_ptr<engine::Engine> engine_;
    GroundObstacleManager* ground_ = nullptr;
};

// --- the same bodies in a bare world ---

b2BodyType box2dType(const engine::RigidBody* body) {
    if (!body) return b2_staticBody;
    return body->isKinematic() ? b2_kinematicBody : b2_dynamicBody;
}

/// A bare Box2D world with a body for every collider of the scene's active objects: the same type, pose,
/// shape, material, filter and mass. Per frame it steps as the engine's fixed-step accumulator allows and
/// moves the sky obstacles as their component does (straight on, turning a little each frame, back to the
/// start edge once past the far one).
class BareTwin {
  public:
    explicit BareTwin(GameInPlay& game) {
        engine::Scene& scene = game.scene();
        world_.SetGravity(b2Vec2(scene.physics().gravity().x, scene.physics().gravity().y));
        world_.SetAllowSleeping(false);
        const engine::CollisionMatrix& matrix = scene.physics().collisionMatrix();
        for (const auto& object : scene.objects()) {
            if (!object->activeInHierarchy()) continue;
            const auto* box = object->getComponent<engine::BoxCollider>();
            const auto* circle = object->getComponent<engine::CircleCollider>();
            const engine::Collider* collider = box ? static_cast<const engine::Collider*>(box) : circle;
            if (!collider || !collider->enabled()) continue;
            b2Body& body = add(*object, *collider, box, circle, matrix);
            if (const Obstacle* obstacle = object->getComponent<Obstacle>()) {
                const float edge = SkyObstacleManager::Instance->Width + 5.0f;
                sky_.push_back({&body, static_cast<float>(obstacle->Direction) * obstacle->Speed,
                                obstacle->DoRotation
                                    ? -obstacle->Z_Angle * static_cast<float>(obstacle->Direction)
                                    : 0.0f,
                                edge});
            }
        }
    }

    void frame() {
        const float deltaTime = kFrame;
        accumulator_ += deltaTime;
        while (accumulator_ >= engine::Time::kFixedDeltaTime - 1e-6) {
            accumulator_ -= engine::Time::kFixedDeltaTime;
            world_.Step(engine::Time::kFixedDeltaTime, engine::PhysicsWorld::kVelocityIterations,
                        engine::PhysicsWorld::kPositionIterations);
        }
        for (SkyBody& sky : sky_) {
            b2Vec2 position = sky.body->GetPosition();
            position.x += sky.speed * deltaTime;
            if (position.x > sky.edge || position.x < -sky.edge)
                position.x = sky.speed > 0 ? -sky.edge : sky.edge;
            sky.body->SetTransform(position, sky.body->GetAngle() + engine::toRadians(sky.turn));
        }
    }
    int bodyCount() const { return world_.GetBodyCount(); }

  private:
    struct SkyBody {
        b2Body* body;
        float speed;  ///< units a second along x
        float turn;   ///< degrees a frame
        float edge;
    };

    b2Body& add(const engine::GameObject& object, const engine::Collider& collider,
                const engine::BoxCollider* box, const engine::CircleCollider* circle,
                const engine::CollisionMatrix& matrix) {
        const auto* rigidBody = object.getComponent<engine::RigidBody>();
        b2BodyDef definition;
        definition.type = box2dType(rigidBody);
        definition.position.Set(object.position().x, object.position().y);
        definition.angle = engine::toRadians(object.rotation());
        definition.fixedRotation = rigidBody && rigidBody->fixedRotation();
        definition.gravityScale = rigidBody ? rigidBody->gravityScale() : 1.0f;
        b2Body& body = *world_.CreateBody(&definition);

        const Vec2 scale = object.lossyScale();
        const Vec2 offset{collider.offset().x * scale.x, collider.offset().y * scale.y};
        b2PolygonShape boxShape;
        b2CircleShape circleShape;
        b2FixtureDef fixture;
        if (box) {
            boxShape.SetAsBox(std::abs(box->size().x * scale.x) / 2, std::abs(box->size().y * scale.y) / 2,
                              b2Vec2(offset.x, offset.y), 0.0f);
            fixture.shape = &boxShape;
        } else {
            circleShape.m_radius =
                std::abs(circle->radius()) * std::max(std::abs(scale.x), std::abs(scale.y));
            circleShape.m_p.Set(offset.x, offset.y);
            fixture.shape = &circleShape;
        }
        fixture.friction = collider.friction();
        fixture.restitution = collider.bounciness();
        fixture.density = collider.density();
        fixture.isSensor = collider.isTrigger();
        fixture.filter.categoryBits = engine::CollisionMatrix::categoryBits(collider.layer());
        fixture.filter.maskBits = matrix.maskBits(collider.layer());
        body.CreateFixture(&fixture);
        if (rigidBody && rigidBody->explicitMass() && body.GetType() == b2_dynamicBody) {
            b2MassData mass;
            body.GetMassData(&mass);
            mass.I = mass.mass > 0.0f ? mass.I * (*rigidBody->explicitMass() / mass.mass) : 0.0f;
            mass.mass = *rigidBody->explicitMass();
            body.SetMassData(&mass);
        }
        return body;
    }

    b2World world_{b2Vec2(0.0f, 0.0f)};
    std::vector<SkyBody> sky_;
    double accumulator_ = 0.0;
};

// --- the benchmarks ---

/// Warm-up: long enough for the ability to end and start again, for sky obstacles to fly off and out again
/// and for the manager to raise ground obstacles anew.
constexpr int kWarmUpFrames = 1200;

void GameFrame(benchmark::State& state) {
    GameInPlay game;
    game.play(kWarmUpFrames);
    for (auto _ : state) {
        if (game.needsUpkeep()) {
            state.PauseTiming();
            game.upkeep();
            state.ResumeTiming();
        }
        game.frame();
    }
}
BENCHMARK(GameFrame)->Unit(benchmark::kMicrosecond);

void BareBox2dFrame(benchmark::State& state) {
    GameInPlay game;
    game.play(kWarmUpFrames);
    BareTwin bare(game);
    state.counters["bodies"] = bare.bodyCount();
    for (auto _ : state) {
        bare.frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareBox2dFrame)->Unit(benchmark::kMicrosecond);

/// The app's drawing of one frame: the world, then the interface, flushed so that the pixels are drawn.
void drawFrame(engine::Engine& engine) {
    engine::Renderer& renderer = engine.renderer();
    renderer.beginFrame();
    renderer.renderWorld();
    engine.ui().draw(renderer.sdl(), &renderer.textures());
    SDL_RenderFlush(renderer.sdl());
}

/// The warm-up, then every obstacle brought into view for the drawn frames.
void playIntoView(GameInPlay& game) {
    game.play(kWarmUpFrames);
    game.spreadSkyObstacles();
    game.play(1);
}

void GameDrawnFrame(benchmark::State& state) {
    GameInPlay game;
    playIntoView(game);
    drawFrame(game.engine());  // the texts of this frame are rasterised once, outside the timing
    for (auto _ : state) drawFrame(game.engine());
}
BENCHMARK(GameDrawnFrame)->Unit(benchmark::kMicrosecond);

void BareSdlFrame(benchmark::State& state) {
    GameInPlay game;
    playIntoView(game);
    const RecordedDrawCalls earlier(KEEPUP_SOURCE_ROOT "/bench/game_frame_draw_calls.txt",
                                    game.engine().renderer(), game.engine().ui().textRasterizer());
    state.counters["calls"] = static_cast<double>(earlier.calls().size());
    SDL_Renderer* renderer = game.engine().renderer().sdl();
    for (auto _ : state) {
        SdlDrawRecorder::instance().replay(renderer, earlier.calls());
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BareSdlFrame)->Unit(benchmark::kMicrosecond);

void BareSdlSameCalls(benchmark::State& state) {
    GameInPlay game;
    playIntoView(game);
    drawFrame(game.engine());
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    recorder.start();
    drawFrame(game.engine());
    const std::vector<SdlDrawRecorder::Call> calls = recorder.stop();
    state.counters["calls"] = static_cast<double>(calls.size());
    SDL_Renderer* renderer = game.engine().renderer().sdl();
    for (auto _ : state) {
        recorder.replay(renderer, calls);
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BareSdlSameCalls)->Unit(benchmark::kMicrosecond);

/// Heap allocations per steady engine frame, counted over twenty seconds of play after the warm-up; the
/// upkeep between frames is not counted.
double allocationsPerSteadyFrame() {
    GameInPlay game;
    game.play(kWarmUpFrames);
    constexpr int kFrames = 1200;
    std::size_t counted = 0;
    for (int i = 0; i < kFrames; ++i) {
        if (game.needsUpkeep()) game.upkeep();
        const std::size_t before = allocation_counter::count;
        game.frame();
        counted += allocation_counter::count - before;
    }
    return static_cast<double>(counted) / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter([](const RatioReporter& times) {
        if (const double ratio = times.ratio("GameFrame", "BareBox2dFrame"); ratio > 0)
            std::printf("game frame: %.1f us through the engine, %.2fx bare Box2D\n",
                        times.microseconds("GameFrame"), ratio);
        if (const double ratio = times.ratio("GameDrawnFrame", "BareSdlFrame"); ratio > 0)
            std::printf(
                "drawn game frame: %.1f us, %.2fx bare SDL making the earlier calls (goal 0.45), "
                "%.1f%% of a 60 Hz frame\n",
                times.microseconds("GameDrawnFrame"), ratio,
                100.0 * times.microseconds("GameDrawnFrame") / (1e6 / 60.0));
        if (const double ratio = times.ratio("GameDrawnFrame", "BareSdlSameCalls"); ratio > 0)
            std::printf("drawn game frame: %.2fx bare SDL making the same calls\n", ratio);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("heap allocations per steady game frame: %.2f\n", allocationsPerSteadyFrame());
    return 0;
}
