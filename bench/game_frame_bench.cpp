// The real game scene in play — the coconut ball with its ability on, the footballer, every sky obstacle
// flying and every ground obstacle up, the clock text changing every frame:
// - one Engine::frame(1/60) against a bare Box2D world with the same bodies stepped as often;
// - one frame drawn at 1280 × 720 in the software renderer against bare SDL issuing the draw calls the
//   engine made for this frame when it still copied every picture scaled from its manifest raster and drew
//   the background anew each frame (game_frame_draw_calls.txt), and against bare SDL issuing every call
//   the engine makes now in a steady frame (recorded from it once its caches are filled); the home menu
//   likewise (home_frame_draw_calls.txt);
// - heap allocations per steady frame, its logic and its drawing together.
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
#include "GameInPlay.h"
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
using game_in_play::kFrame;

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

/// Every draw call of a steady frame: drawn a few times first, so that the texts are rasterised and the
/// shapes kept, and the recorded frame makes no call meant for filling a cache.
std::vector<SdlDrawRecorder::Call> steadyFrameCalls(engine::Engine& engine) {
    for (int i = 0; i < 4; ++i) drawFrame(engine);
    SdlDrawRecorder& recorder = SdlDrawRecorder::instance();
    recorder.start();
    drawFrame(engine);
    return recorder.stop();
}

void replayCalls(benchmark::State& state, engine::Engine& engine) {
    const std::vector<SdlDrawRecorder::Call> calls = steadyFrameCalls(engine);
    state.counters["calls"] = static_cast<double>(calls.size());
    SDL_Renderer* renderer = engine.renderer().sdl();
    for (auto _ : state) {
        SdlDrawRecorder::instance().replay(renderer, calls);
        SDL_RenderFlush(renderer);
    }
}

void BareSdlSameCalls(benchmark::State& state) {
    GameInPlay game;
    playIntoView(game);
    replayCalls(state, game.engine());
}
BENCHMARK(BareSdlSameCalls)->Unit(benchmark::kMicrosecond);

void HomeDrawnFrame(benchmark::State& state) {
    HomeMenu home;
    for (auto _ : state) drawFrame(*home.app.engine);
}
BENCHMARK(HomeDrawnFrame)->Unit(benchmark::kMicrosecond);

void BareSdlHomeFrame(benchmark::State& state) {
    HomeMenu home;
    const RecordedDrawCalls earlier(KEEPUP_SOURCE_ROOT "/bench/home_frame_draw_calls.txt",
                                    home.app.engine->renderer(), home.app.engine->ui().textRasterizer());
    state.counters["calls"] = static_cast<double>(earlier.calls().size());
    SDL_Renderer* renderer = home.app.engine->renderer().sdl();
    for (auto _ : state) {
        SdlDrawRecorder::instance().replay(renderer, earlier.calls());
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BareSdlHomeFrame)->Unit(benchmark::kMicrosecond);

void BareSdlHomeSameCalls(benchmark::State& state) {
    HomeMenu home;
    replayCalls(state, *home.app.engine);
}
BENCHMARK(BareSdlHomeSameCalls)->Unit(benchmark::kMicrosecond);

/// Heap allocations per steady frame, its logic and its drawing, counted over twenty seconds of play after
/// the warm-up; the upkeep between frames is not counted.
double allocationsPerSteadyFrame() {
    GameInPlay game;
    playIntoView(game);
    constexpr int kFrames = 1200;
    // Drawn as well for one round first, so that every picture that comes on is rasterised at its size.
    for (int i = 0; i < kFrames; ++i) {
        if (game.needsUpkeep()) game.upkeep();
        game.frame();
        drawFrame(game.engine());
    }
    std::size_t counted = 0;
    for (int i = 0; i < kFrames; ++i) {
        if (game.needsUpkeep()) game.upkeep();
        const std::size_t before = allocation_counter::count;
        game.frame();
        drawFrame(game.engine());
        counted += allocation_counter::count - before;
    }
    return static_cast<double>(counted) / kFrames;
}

/// The same over ten seconds of the home menu, after its two seconds of warm-up.
double allocationsPerHomeFrame() {
    HomeMenu home;
    engine::Engine& engine = *home.app.engine;
    constexpr int kFrames = 600;
    const std::size_t before = allocation_counter::count;
    for (int i = 0; i < kFrames; ++i) {
        engine.frame(kFrame);
        drawFrame(engine);
    }
    return static_cast<double>(allocation_counter::count - before) / kFrames;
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
        if (const double ratio = times.ratio("HomeDrawnFrame", "BareSdlHomeFrame"); ratio > 0)
            std::printf("drawn home menu: %.1f us, %.2fx bare SDL making the earlier calls (goal 0.45)\n",
                        times.microseconds("HomeDrawnFrame"), ratio);
        if (const double ratio = times.ratio("HomeDrawnFrame", "BareSdlHomeSameCalls"); ratio > 0)
            std::printf("drawn home menu: %.2fx bare SDL making the same calls\n", ratio);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("heap allocations per steady game frame, logic and drawing: %.2f\n",
                allocationsPerSteadyFrame());
    std::printf("heap allocations per home menu frame, logic and drawing: %.2f\n", allocationsPerHomeFrame());
    return 0;
}
