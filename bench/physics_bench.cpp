// What the engine's physics costs a frame: the game's bodies (ball, footballer, walls, ground, platform,
// six sky and four ground obstacles) stepped through Engine::frame at 1/60 s, with components moving the
// footballer and the sky obstacles, kicking the ball on contact and limiting its speed, against a bare
// Box2D world with the same bodies doing the same steps, moves and kicks. Also counts the heap allocations
// of steady frames.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "AllocationCounter.h"
#include "RatioReporter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Vec2;

// Plays one scripted ball game twice, as components in an engine scene and as hand-written Box2D
// calls, and times a single 1/60 s frame of each. Both sides take sizes and positions from the
// constants and helpers below, but each builds its own bodies, so a change to the scene has to be
// made in buildGameScene() and in BareWorld alike or the ratio compares different work. Both
// constructors run 600 frames first, which keeps scene building and first contacts out of the
// timing. Once the benchmarks are done, main() counts heap allocations on a fresh engine scene.
constexpr float kFrame = 1.0f / 60.0f;
// Half the size of the field. The walls are 1 thick and centred half a unit further out, so their
// inner faces lie at x = -8.9 and 8.9, and the ceiling's at y = 5.
constexpr float kHalfWidth = 8.9f;
constexpr float kHalfHeight = 5.0f;
// Heights of the top faces, -4.8 for the ground and -3.8 for the platform below; the boxes
// themselves are centred 0.5 lower.
constexpr float kGroundY = 0.2f - kHalfHeight;
constexpr float kPlatformY = 1.2f - kHalfHeight;
constexpr int kSkyObstacles = 6;
constexpr int kGroundObstacles = 4;
// A change of speed rather than an impulse: both worlds multiply it by the ball's mass, so a kick
// adds 6 to the upward velocity whatever the ball weighs.
constexpr float kKick = 6.0f;
constexpr float kSpeedLimit = 8.0f;
constexpr Vec2 kBallStart{0.0f, 2.0f};

/// Where the scripted bodies stand at a game time; the engine scene and the bare world read the same.
float footballerX(double time) { return 3.0f * static_cast<float>(std::sin(time)); }
// Swings each obstacle over the full width on a sine, one radian apart from its neighbour, at a
// height of its own: index 0 stays at y = 4, index 5 at y = 1.5.
Vec2 skyObstacle(int index, double time) {
    const float phase = static_cast<float>(time) * 2.0f + static_cast<float>(index);
    return {kHalfWidth * std::sin(phase), kHalfHeight - 1.0f - 0.5f * static_cast<float>(index)};
}
// Spaces the four obstacles evenly at x = -6, -2, 2 and 6.
float groundObstacleX(int index) { return -6.0f + 4.0f * static_cast<float>(index); }

// --- the engine scene ---

class Footballer : public engine::Component {
  public:
    // Sets x from game time and hands y back unchanged, so gravity and the platform still decide
    // the footballer's height.
    void update() override {
        engine::GameObject& self = gameObject();
        self.setPosition({footballerX(engine().time().time), self.position().y});
    }
};

class SkyMover : public engine::Component {
  public:
    explicit SkyMover(int index) : index_(index) {}
    // The position follows from index and time alone, not from the previous position, so no error
    // builds up over a long run.
    void update() override { gameObject().setPosition(skyObstacle(index_, engine().time().time)); }

  private:
    int index_;
};

class BallKeeper : public engine::Component {
  public:
    // Looks the body up once, so the object must already have its RigidBody; buildGameScene() adds
    // that before this component.
    void awake() override { rb_ = gameObject().getComponent<engine::RigidBody>(); }
    void update() override {
        const Vec2 velocity = rb_->velocity();
        // Sideways speed is limited both ways but vertical speed only upwards, so a fall is left
        // alone: (10, -12) becomes (8, -12). The body is written to only when a limit is exceeded.
        if (std::fabs(velocity.x) > kSpeedLimit || velocity.y > kSpeedLimit)
            rb_->setVelocity({std::fmax(-kSpeedLimit, std::fmin(kSpeedLimit, velocity.x)),
                              std::fmin(kSpeedLimit, velocity.y)});
    }
    void onContactEnter(const engine::Contact& contact) override {
        // The tags given in buildGameScene() choose the response: the player kicks the ball up,
        // the ground puts it back at its start at rest, and a wall leaves it to the ordinary
        // bounce.
        if (contact.otherTag == "Player") {
            rb_->addImpulse({0.0f, kKick * rb_->mass()});
        } else if (contact.otherTag == "Ground") {
            rb_->setPosition(kBallStart);
            rb_->setVelocity({});
        }
    }

  private:
    engine::RigidBody* rb_ = nullptr;
};

// Uses the tag as the object's name too, and adds a collider without a RigidBody. BallKeeper
// compares these tags, so renaming "Ground" here would end the ball's reset.
engine::GameObject& staticBox(engine::Scene& scene, const char* tag, Vec2 position, Vec2 size,
                              engine::PhysicsLayer layer) {
    engine::GameObject& object = scene.create(tag);
    object.setTag(tag);
    object.setPosition(position);
    engine::ColliderSettings settings;
    settings.layer = layer;
    object.addComponent<engine::BoxCollider>(size, settings);
    return object;
}

void buildGameScene(engine::Scene& scene) {
    using engine::PhysicsLayer;
    engine::PhysicsWorld& world = scene.physics();
    // The ball has to fall through the platform to reach the ground one unit below, where its
    // reset happens, and the obstacles must not deflect it. The footballer stands on the platform,
    // so it needs no contact with the ground. BareWorld switches off the same three pairs.
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Platform, false);
    world.setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Obstacle, false);
    world.setLayersCollide(PhysicsLayer::Player, PhysicsLayer::Ground, false);

    staticBox(scene, "Wall", {-kHalfWidth - 0.5f, 0.0f}, {1.0f, 20.0f}, PhysicsLayer::Wall);
    staticBox(scene, "Wall", {kHalfWidth + 0.5f, 0.0f}, {1.0f, 20.0f}, PhysicsLayer::Wall);
    staticBox(scene, "Wall", {0.0f, kHalfHeight + 0.5f}, {20.0f, 1.0f}, PhysicsLayer::Wall);
    staticBox(scene, "Ground", {0.0f, kGroundY - 0.5f}, {20.0f, 1.0f}, PhysicsLayer::Ground);
    staticBox(scene, "Platform", {0.0f, kPlatformY - 0.5f}, {20.0f, 1.0f}, PhysicsLayer::Platform);

    engine::GameObject& player = scene.create("Player");
    player.setTag("Player");
    // Half the box's height of 1 above the platform's top, so the footballer starts resting on it.
    player.setPosition({0.0f, kPlatformY + 0.5f});
    engine::RigidBodySettings playerBody;
    // Keeps the box upright when contacts would tip it over; the bare world calls
    // SetFixedRotation() for the same effect.
    playerBody.fixedRotation = true;
    player.addComponent<engine::RigidBody>(playerBody);
    engine::ColliderSettings playerCollider;
    playerCollider.layer = PhysicsLayer::Player;
    player.addComponent<engine::BoxCollider>(Vec2{0.8f, 1.0f}, playerCollider);
    player.addComponent<Footballer>();

    engine::GameObject& ball = scene.create("Ball");
    ball.setTag("Ball");
    ball.setPosition(kBallStart);
    ball.addComponent<engine::RigidBody>();
    engine::ColliderSettings ballCollider;
    ballCollider.layer = PhysicsLayer::Ball;
    ballCollider.bounciness = 0.5f;
    ball.addComponent<engine::CircleCollider>(0.25f, ballCollider);
    ball.addComponent<BallKeeper>();

    engine::RigidBodySettings obstacleBody;
    // Kinematic bodies ignore gravity and forces, so the obstacles stay where they are placed.
    obstacleBody.type = engine::BodyType::Kinematic;
    engine::ColliderSettings obstacleCollider;
    obstacleCollider.layer = PhysicsLayer::Obstacle;
    for (int i = 0; i < kSkyObstacles; ++i) {
        engine::GameObject& obstacle = scene.create("Obstacle");
        obstacle.setTag("Obstacle");
        obstacle.setPosition(skyObstacle(i, 0.0));
        obstacle.addComponent<engine::RigidBody>(obstacleBody);
        obstacle.addComponent<engine::CircleCollider>(0.4f, obstacleCollider);
        obstacle.addComponent<SkyMover>(i);
    }
    for (int i = 0; i < kGroundObstacles; ++i) {
        engine::GameObject& obstacle = scene.create("GroundObstacle");
        obstacle.setTag("Obstacle");
        obstacle.setPosition({groundObstacleX(i), kPlatformY + 0.4f});
        obstacle.addComponent<engine::RigidBody>(obstacleBody);
        obstacle.addComponent<engine::BoxCollider>(Vec2{0.6f, 0.8f}, obstacleCollider);
    }
}

/// An engine with the game scene loaded and warmed up past its first contacts.
struct EngineScene {
    engine::Engine engine{1};
    int steps = 0;

    // The scene is registered before it is asked for, and the pending load is applied before the
    // first frame so that all 600 warm-up frames, ten seconds of game time, run in the game scene.
    EngineScene() {
        engine.scenes().registerScene(1, buildGameScene);
        engine.scenes().loadScene(1);
        engine.scenes().applyPendingLoad();
        for (int i = 0; i < 600; ++i) engine.frame(kFrame);
    }
};

// --- the same bodies in a bare world ---

/// Notes the ball's new touches, as the engine's contact report would.
class BareListener : public b2ContactListener {
  public:
    // Set by BareWorld before its first step; BeginContact() recognises the bodies by comparing
    // these pointers.
    b2Body* ball = nullptr;
    b2Body* player = nullptr;
    b2Body* ground = nullptr;
    bool kicked = false;
    bool grounded = false;

    // Box2D calls this in the middle of Step(), while the world is locked and bodies may not be
    // moved. It therefore only raises flags, which BareWorld::frame() acts on after the step.
    // Either fixture may be the ball's, so both orders are handled.
    void BeginContact(b2Contact* contact) override {
        const b2Body* a = contact->GetFixtureA()->GetBody();
        const b2Body* b = contact->GetFixtureB()->GetBody();
        if (a != ball && b != ball) return;
        const b2Body* other = a == ball ? b : a;
        if (other == player) kicked = true;
        if (other == ground) grounded = true;
    }
};

// Box2D lets two fixtures touch when each one's mask contains the other's category. The group
// index stays at its default of 0, so these bits alone decide, and they come from the engine's own
// matrix type.
b2Filter filterOf(engine::PhysicsLayer layer, const engine::CollisionMatrix& matrix) {
    b2Filter filter;
    filter.categoryBits = engine::CollisionMatrix::categoryBits(layer);
    filter.maskBits = matrix.maskBits(layer);
    return filter;
}

// The world keeps the address of the listener member, so an instance has to stay where it was
// constructed.
struct BareWorld {
    b2World world{b2Vec2(0.0f, -9.81f)};
    BareListener listener;
    b2Body* player = nullptr;
    b2Body* ball = nullptr;
    std::vector<b2Body*> sky;
    double time = 0.0;
    double accumulator = 0.0;

    // CreateFixture() clones the shape, which is why callers can pass a local one. Density 1 makes
    // mass equal area, so the ball of radius 0.25 weighs about 0.196.
    b2Body* addBody(b2BodyType type, Vec2 position, const b2Shape& shape, engine::PhysicsLayer layer,
                    const engine::CollisionMatrix& matrix, float restitution = 0.0f) {
        b2BodyDef body;
        body.type = type;
        body.position.Set(position.x, position.y);
        b2Body* created = world.CreateBody(&body);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.restitution = restitution;
        fixture.filter = filterOf(layer, matrix);
        created->CreateFixture(&fixture);
        return created;
    }
    b2Body* addBox(b2BodyType type, Vec2 position, Vec2 size, engine::PhysicsLayer layer,
                   const engine::CollisionMatrix& matrix) {
        b2PolygonShape box;
        // SetAsBox() takes half extents: a size of {20, 1} is passed as 10 and 0.5.
        box.SetAsBox(size.x / 2.0f, size.y / 2.0f);
        return addBody(type, position, box, layer, matrix);
    }

    BareWorld() {
        using engine::PhysicsLayer;
        // A body at rest would otherwise fall asleep and drop out of the steps, making the frames
        // cheaper than the work to be compared.
        world.SetAllowSleeping(false);
        world.SetContactListener(&listener);
        engine::CollisionMatrix matrix;
        matrix.setCollides(PhysicsLayer::Ball, PhysicsLayer::Platform, false);
        matrix.setCollides(PhysicsLayer::Ball, PhysicsLayer::Obstacle, false);
        matrix.setCollides(PhysicsLayer::Player, PhysicsLayer::Ground, false);

        addBox(b2_staticBody, {-kHalfWidth - 0.5f, 0.0f}, {1.0f, 20.0f}, PhysicsLayer::Wall, matrix);
        addBox(b2_staticBody, {kHalfWidth + 0.5f, 0.0f}, {1.0f, 20.0f}, PhysicsLayer::Wall, matrix);
        addBox(b2_staticBody, {0.0f, kHalfHeight + 0.5f}, {20.0f, 1.0f}, PhysicsLayer::Wall, matrix);
        listener.ground =
            addBox(b2_staticBody, {0.0f, kGroundY - 0.5f}, {20.0f, 1.0f}, PhysicsLayer::Ground, matrix);
        addBox(b2_staticBody, {0.0f, kPlatformY - 0.5f}, {20.0f, 1.0f}, PhysicsLayer::Platform, matrix);

        player =
            addBox(b2_dynamicBody, {0.0f, kPlatformY + 0.5f}, {0.8f, 1.0f}, PhysicsLayer::Player, matrix);
        player->SetFixedRotation(true);
        b2CircleShape ballShape;
        ballShape.m_radius = 0.25f;
        ball = addBody(b2_dynamicBody, kBallStart, ballShape, PhysicsLayer::Ball, matrix, 0.5f);
        listener.ball = ball;
        listener.player = player;

        b2CircleShape skyShape;
        skyShape.m_radius = 0.4f;
        for (int i = 0; i < kSkyObstacles; ++i)
            sky.push_back(
                addBody(b2_kinematicBody, skyObstacle(i, 0.0), skyShape, PhysicsLayer::Obstacle, matrix));
        for (int i = 0; i < kGroundObstacles; ++i)
            addBox(b2_kinematicBody, {groundObstacleX(i), kPlatformY + 0.4f}, {0.6f, 0.8f},
                   PhysicsLayer::Obstacle, matrix);
        // As many warm-up frames as EngineScene runs, and after all bodies and listener pointers
        // are set.
        for (int i = 0; i < 600; ++i) frame();
    }

    /// The work of one engine frame, done by hand: steps as the fixed-step accumulator allows, each after
    /// moving what game code moved, then the kick or reset a contact asks for and the speed limit.
    void frame() {
        time += kFrame;
        accumulator += kFrame;
        // Time left over is carried to the next frame, so a frame may run no step, one or several.
        // The small tolerance keeps a step from slipping to the next frame when the summed
        // fractions land just below the step length.
        while (accumulator >= engine::Time::kFixedDeltaTime - 1e-6) {
            accumulator -= engine::Time::kFixedDeltaTime;
            world.Step(engine::Time::kFixedDeltaTime, 8, 3);
            // The kick comes before the reset, so if one step touches both player and ground, the
            // reset wins and the ball starts at rest.
            if (listener.kicked)
                ball->ApplyLinearImpulseToCenter(b2Vec2(0.0f, kKick * ball->GetMass()), true);
            if (listener.grounded) {
                ball->SetTransform(b2Vec2(kBallStart.x, kBallStart.y), 0.0f);
                ball->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            }
            // Cleared after each step, or a second step in the same frame would repeat the kick.
            listener.kicked = listener.grounded = false;
        }
        const b2Vec2 velocity = ball->GetLinearVelocity();
        // Checked once a frame after all its steps, with the same limits as BallKeeper::update().
        if (std::fabs(velocity.x) > kSpeedLimit || velocity.y > kSpeedLimit)
            ball->SetLinearVelocity(b2Vec2(std::fmax(-kSpeedLimit, std::fmin(kSpeedLimit, velocity.x)),
                                           std::fmin(kSpeedLimit, velocity.y)));
        // These moves follow the steps, so the solver first sees them in the next step that runs.
        // The ground obstacles are not moved and their pointers are not kept.
        player->SetTransform(b2Vec2(footballerX(time), player->GetPosition().y), 0.0f);
        for (int i = 0; i < kSkyObstacles; ++i) {
            const Vec2 position = skyObstacle(i, time);
            sky[static_cast<std::size_t>(i)]->SetTransform(b2Vec2(position.x, position.y), 0.0f);
        }
    }
};

void EngineFrame(benchmark::State& state) {
    // Built outside the loop, so loading and warm-up are not timed.
    EngineScene scene;
    for (auto _ : state) {
        scene.engine.frame(kFrame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(EngineFrame);

void BareBox2dFrame(benchmark::State& state) {
    BareWorld bare;
    for (auto _ : state) {
        bare.frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareBox2dFrame);

/// Heap allocations per steady frame, counted over ten seconds of game time.
double allocationsPerSteadyFrame() {
    // The scene is built and warmed up before the counter is read, so its own allocations are left
    // out. The difference is an average: 300 allocations over 600 frames would give 0.50.
    EngineScene scene;
    constexpr int kFrames = 600;
    const std::size_t before = allocation_counter::count;
    for (int i = 0; i < kFrames; ++i) scene.engine.frame(kFrame);
    return static_cast<double>(allocation_counter::count - before) / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter([](const RatioReporter& times) {
        // Prints the comparison only for a positive ratio, as it needs a time from both
        // benchmarks.
        if (const double ratio = times.ratio("EngineFrame", "BareBox2dFrame"); ratio > 0)
            std::printf("physics frame: %.2f us through the engine, %.2fx bare Box2D\n",
                        times.microseconds("EngineFrame"), ratio);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs after the timed benchmarks on its own scene, whichever benchmarks were selected.
    std::printf("heap allocations per steady frame: %.2f\n", allocationsPerSteadyFrame());
    return 0;
}
