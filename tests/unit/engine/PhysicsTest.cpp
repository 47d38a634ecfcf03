/*
 * Drives the physics layer through a real Engine, one fixed step per frame, and compares the
 * results with closed formulas or exact journal lines. The fixture loads an empty scene, its
 * helpers put balls and slabs there, and steps() raises the step number before running each frame.
 * Recorders on the objects turn contact callbacks into text stamped with that number, all in one
 * shared journal that tests filter by the reporting object's name. Tests that check what follows
 * an event clear the journal first, so that only later lines are compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace engine;

namespace {

constexpr float kStep = Time::kFixedDeltaTime;
constexpr float kGravity = 9.81f;

/// Where semi-implicit Euler puts a body falling from rest after `n` steps: v_k = k·g·h, y_n = Σ v_k·h.
float fallenAfter(int n, float gravityScale) {
    // The sum 1 + 2 + ... + n is n(n+1)/2. With a step of 0.02, 50 steps at scale 1 give 9.81 *
    // 0.0004 * 1275 = about 5.003, slightly more than the 4.905 of continuous motion, so the plain
    // g·t²/2 would miss the tests' tolerance.
    return gravityScale * kGravity * kStep * kStep * static_cast<float>(n * (n + 1)) / 2.0f;
}

RigidBodySettings gravityScaled(float scale, std::optional<float> mass = std::nullopt) {
    RigidBodySettings settings;
    settings.gravityScale = scale;
    // An empty optional leaves the mass to be worked out from the colliders, which the force test
    // relies on.
    settings.mass = mass;
    return settings;
}

ColliderSettings onLayer(PhysicsLayer layer) {
    ColliderSettings settings;
    settings.layer = layer;
    return settings;
}

/// One line per contact callback: "step phase self>other".
struct ContactJournal {
    int step = 0;  ///< the physics step now running, counted by the fixture
    std::vector<std::string> lines;
    // Filled together with `lines`, so equal indexes describe the same callback until a test
    // clears only one of them. Each copy still points to the other object and must not be followed
    // after that object is gone.
    std::vector<Contact> contacts;
};

/// Writes every contact callback into the journal; optional hooks act inside the callbacks.
class ContactRecorder : public Component {
  public:
    explicit ContactRecorder(ContactJournal& journal) : journal_(journal) {}
    void onContactEnter(const Contact& contact) override {
        note("enter", contact);
        // The line is written before the hook runs, so the journal keeps the callback whatever the
        // hook moves or destroys.
        if (onEnter) onEnter(contact);
    }
    void onContactStay(const Contact& contact) override { note("stay", contact); }
    void onContactExit(const Contact& contact) override {
        note("exit", contact);
        if (onExit) onExit(contact);
    }

    std::function<void(const Contact&)> onEnter;
    std::function<void(const Contact&)> onExit;

  private:
    void note(const char* phase, const Contact& contact) {
        // Gives lines such as "3 enter Ball>Ground(Ground)". The number comes first so that
        // std::stoi can read the step back, and the space and '>' around the reporter's name are
        // what linesOf() searches for.
        journal_.lines.push_back(std::to_string(journal_.step) + " " + phase + " " + gameObject().name() +
                                 ">" + contact.other->name() + "(" + std::string(contact.otherTag) + ")");
        journal_.contacts.push_back(contact);
    }
    ContactJournal& journal_;
};

struct PhysicsFixture : ::testing::Test {
    ContactJournal journal;  // outlives the engine, whose teardown may still report
    Engine engine{1};

    void SetUp() override {
        engine.scenes().registerScene(1, [](Scene&) {});
        // Scene 2 is only a destination for the tests that leave scene 1.
        engine.scenes().registerScene(2, [](Scene&) {});
        engine.scenes().loadScene(1);
        // loadScene() leaves the switch pending; applying it here gives scene() an active scene
        // before any frame has run.
        engine.scenes().applyPendingLoad();
    }
    Scene& scene() { return engine.scenes().activeScene(); }
    PhysicsWorld& world() { return scene().physics(); }

    /// Frames of exactly one fixed step each.
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before the frame, so callbacks of the first frame carry 1, and after steps()
            // returns this is the number of the last step run.
            ++journal.step;
            engine.frame(kStep);
        }
    }

    GameObject& ball(Vec2 position, RigidBodySettings settings = {}, float radius = 0.25f) {
        GameObject& object = scene().create("Ball");
        object.setTag("Ball");
        object.setPosition(position);
        object.addComponent<RigidBody>(settings);
        object.addComponent<CircleCollider>(radius, onLayer(PhysicsLayer::Ball));
        object.addComponent<ContactRecorder>(journal);
        return object;
    }
    /// A static slab whose top face is at `top`.
    GameObject& slab(const std::string& name, float top, PhysicsLayer layer, ColliderSettings settings = {}) {
        GameObject& object = scene().create(name);
        object.setTag(name);
        // The box is 1 high and centred on the object, so its centre lies half a unit below the
        // top: a top of -4.8 puts it at -5.3.
        object.setPosition({0.0f, top - 0.5f});
        // The layer argument wins over a layer already set in `settings`.
        settings.layer = layer;
        // No RigidBody is added, which makes the slab static. It reaches 10 units to each side of
        // the object.
        object.addComponent<BoxCollider>(Vec2{20.0f, 1.0f}, settings);
        object.addComponent<ContactRecorder>(journal);
        return object;
    }
    // The object must carry a RigidBody, because the lookup result is dereferenced unchecked.
    static RigidBody& body(GameObject& object) { return *object.getComponent<RigidBody>(); }
    std::vector<std::string> linesOf(const std::string& self) const {
        std::vector<std::string> found;
        for (const std::string& line : journal.lines) {
            // Matches the reporter only: "6 exit Ground>Ball(Ball)" is not a line of Ball, since
            // there the name follows '>' and not a space.
            if (line.find(" " + self + ">") != std::string::npos) found.push_back(line);
        }
        return found;
    }
};

}  // namespace

TEST_F(PhysicsFixture, BodyFallsAsTheIntegratorSaysScaledByItsGravityScale) {
    for (const float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        GameObject& object = ball({0.0f, 10.0f}, gravityScaled(scale));
        steps(50);
        EXPECT_NEAR(object.position().y, 10.0f - fallenAfter(50, scale), 1e-3f);
        // Velocity grows by scale * g * h each step, so after 50 steps, one second, it is -9.81 at
        // scale 1 and -4.905 at scale 0.5.
        EXPECT_NEAR(body(object).velocity().y, -scale * kGravity * 50 * kStep, 1e-3f);
        EXPECT_EQ(object.position().x, 0.0f);
        object.destroy();
    }
}

TEST_F(PhysicsFixture, KinematicBodyIgnoresGravityAndForcesAndKeepsItsVelocityUntilSwitchedBack) {
    GameObject& object = ball({0.0f, 0.0f});
    RigidBody& rb = body(object);
    rb.setKinematic(true);
    rb.setVelocity({1.0f, 2.0f});
    rb.addForce({0.0f, 1000.0f});
    rb.addImpulse({0.0f, 1000.0f});
    steps(10);
    // Ten steps of 0.02 at velocity (1, 2) move the body by (0.2, 0.4); any share of the force,
    // the impulse or gravity would show in y.
    EXPECT_NEAR(object.position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(object.position().y, 0.4f, 1e-5f);
    EXPECT_EQ(rb.velocity(), (Vec2{1.0f, 2.0f}));

    rb.setKinematic(false);
    rb.setVelocity({});
    steps(1);
    // One step of gravity alone gives -0.1962, so the force added while kinematic was dropped and
    // not saved for later.
    EXPECT_NEAR(rb.velocity().y, -kGravity * kStep, 1e-5f);
}

TEST_F(PhysicsFixture, ForceActsForOneStepAndImpulseAtOnceByTheirFormulas) {
    struct Case {
        const char* name;
        RigidBodySettings settings;
        float expectedMass;
    };
    const float radius = 0.25f;
    // Without an explicit mass the circle's area counts: 3.14159 * 0.0625 = about 0.196. The
    // impulse of 3 then gives a speed of about 15.3, against 1.5 for mass 2.
    for (const Case& c : {Case{"explicit mass", gravityScaled(0.0f, 2.0f), 2.0f},
                          Case{"mass from density 1", gravityScaled(0.0f), 3.14159265f * radius * radius}}) {
        SCOPED_TRACE(c.name);
        GameObject& object = ball({0.0f, 0.0f}, c.settings, radius);
        RigidBody& rb = body(object);
        EXPECT_NEAR(rb.mass(), c.expectedMass, 1e-4f);

        rb.addImpulse({3.0f, 0.0f});
        EXPECT_NEAR(rb.velocity().x, 3.0f / c.expectedMass, 1e-4f) << "an impulse needs no step";

        rb.addForce({0.0f, 10.0f});
        EXPECT_EQ(rb.velocity().y, 0.0f) << "a force waits for the step";
        steps(1);
        EXPECT_NEAR(rb.velocity().y, 10.0f * kStep / c.expectedMass, 1e-4f);
        steps(3);
        EXPECT_NEAR(rb.velocity().y, 10.0f * kStep / c.expectedMass, 1e-4f) << "it acts for one step only";
        object.destroy();
        // Destruction waits for the end of a frame. Without this step the next ball, made at the
        // origin, would share its first step with the old body, which has drifted only 4 * 0.02 *
        // 1.5 = 0.12 away.
        steps(1);
    }
}

TEST_F(PhysicsFixture, ExplicitMassSurvivesKinematicSwitchAndNewColliders) {
    GameObject& object = ball({0.0f, 0.0f}, gravityScaled(0.0f, 2.0f));
    RigidBody& rb = body(object);
    rb.setKinematic(true);
    rb.setKinematic(false);
    // A 3 by 3 box would raise a mass taken from colliders to more than 9; the impulse of 2 giving
    // a speed of exactly 1 shows that the explicit 2 still holds.
    object.addComponent<BoxCollider>(Vec2{3.0f, 3.0f});
    rb.addImpulse({2.0f, 0.0f});
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
    // Zero withdraws the explicit mass, so both colliders count again: 9 for the box plus about
    // 0.196 for the circle.
    rb.setMass(0.0f);
    EXPECT_NEAR(rb.mass(), 9.0f + 3.14159265f * 0.25f * 0.25f, 1e-3f) << "back to the colliders' mass";
}

TEST_F(PhysicsFixture, ContactEntersOnceStaysEachLaterStepAndExitsOnce) {
    slab("Ground", 0.0f, PhysicsLayer::Ground);
    // Two fixtures touching the ground together still make one touch.
    GameObject& crate = scene().create("Crate");
    crate.setPosition({0.0f, 0.6f});
    crate.addComponent<RigidBody>();
    crate.addComponent<BoxCollider>(Vec2{0.5f, 0.5f}).setOffset({-0.5f, 0.0f});
    crate.addComponent<BoxCollider>(Vec2{0.5f, 0.5f}).setOffset({0.5f, 0.0f});
    crate.addComponent<ContactRecorder>(journal);

    steps(40);
    const std::vector<std::string> crateLines = linesOf("Crate");
    ASSERT_FALSE(crateLines.empty());
    // The landing step is read from the first line and not assumed. From there exactly one stay is
    // required for each step up to 40, so a second line from the other box would fail the
    // comparison.
    const int enterStep = std::stoi(crateLines.front());
    std::vector<std::string> expected{std::to_string(enterStep) + " enter Crate>Ground(Ground)"};
    for (int s = enterStep + 1; s <= 40; ++s)
        expected.push_back(std::to_string(s) + " stay Crate>Ground(Ground)");
    EXPECT_EQ(crateLines, expected);
    EXPECT_EQ(linesOf("Ground").size(), expected.size()) << "the ground hears the same touch";

    // Both sides record the first touch, in an order the test leaves open; the crate's entry is
    // the one whose other object is the ground.
    const Contact& seenByCrate =
        journal.contacts.front().other->name() == "Ground" ? journal.contacts[0] : journal.contacts[1];
    EXPECT_NEAR(seenByCrate.normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(seenByCrate.normal.y, -1.0f, 1e-4f) << "from the crate towards the ground";
    EXPECT_NEAR(seenByCrate.point.y, 0.0f, 0.02f);

    journal.lines.clear();
    crate.setPosition({0.0f, 5.0f});
    steps(3);
    // Three steps follow the move, so the exit must carry the first of them: 41 when the last is
    // 43. From height 5 the crate falls only about 0.02 in that time and cannot touch again.
    EXPECT_EQ(linesOf("Crate"),
              (std::vector<std::string>{std::to_string(journal.step - 2) + " exit Crate>Ground(Ground)"}));
    EXPECT_EQ(linesOf("Ground").size(), 1u);
}

TEST_F(PhysicsFixture, TriggerReportsEnterAndExitAndStopsNothing) {
    GameObject& gate = scene().create("Gate");
    gate.setTag("Gate");
    gate.addComponent<BoxCollider>(Vec2{2.0f, 0.2f}).setTrigger(true);
    gate.addComponent<ContactRecorder>(journal);
    // The ball's lower edge starts at 0.25, above the gate's top at 0.1, so the enter comes from
    // movement. At 0.1 per step it ends at -1.5, well below the gate.
    GameObject& object = ball({0.0f, 0.5f}, gravityScaled(0.0f));
    body(object).setVelocity({0.0f, -5.0f});

    steps(20);
    const std::vector<std::string> lines = linesOf("Ball");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.front().find("enter Ball>Gate(Gate)"), std::string::npos);
    EXPECT_NE(lines.back().find("exit Ball>Gate(Gate)"), std::string::npos);
    EXPECT_EQ(body(object).velocity().y, -5.0f);
    EXPECT_NEAR(object.position().y, 0.5f - 20 * 5.0f * kStep, 1e-4f);
}

TEST_F(PhysicsFixture, BallLayerPassesThroughThePlatformAndStopsOnTheGround) {
    GameObject& ground = slab("Ground", -4.8f, PhysicsLayer::Ground);
    // Fills the space from -4.8 to -3.8, right on top of the ground, so the ball resting at -4.55
    // lies wholly inside the platform.
    slab("Platform", -3.8f, PhysicsLayer::Platform);
    GameObject& player = scene().create("Player");
    player.setPosition({2.0f, -3.0f});
    player.addComponent<RigidBody>().setFixedRotation(true);
    player.addComponent<BoxCollider>(Vec2{0.5f, 1.0f}, onLayer(PhysicsLayer::Player));
    GameObject& object = ball({0.0f, 0.0f});
    // Changed after the colliders exist, as a scene builder may.
    world().setLayersCollide(PhysicsLayer::Ball, PhysicsLayer::Platform, false);
    world().setLayersCollide(PhysicsLayer::Ground, PhysicsLayer::Player, false);
    // Asks with the layers in the opposite order to the call that set them: the rule holds for the
    // pair, whichever comes first.
    EXPECT_FALSE(world().layersCollide(PhysicsLayer::Platform, PhysicsLayer::Ball));
    EXPECT_TRUE(world().layersCollide(PhysicsLayer::Ball, PhysicsLayer::Ground));

    // Three seconds, while the ball needs about one to fall 4.55, which leaves time to settle.
    steps(150);
    EXPECT_NEAR(object.position().y, -4.8f + 0.25f, 0.02f) << "resting on the ground";
    EXPECT_NEAR(player.position().y, -3.8f + 0.5f, 0.02f) << "standing on the platform";
    for (const std::string& line : linesOf("Ball"))
        EXPECT_EQ(line.find("Platform"), std::string::npos) << line;
    EXPECT_FALSE(linesOf("Ball").empty());
    (void)ground;
}

TEST_F(PhysicsFixture, MovingAnObjectTeleportsItsBody) {
    GameObject& object = ball({0.0f, 0.0f}, gravityScaled(0.0f));
    body(object).setVelocity({1.0f, 0.0f});
    steps(1);
    object.setPosition({5.0f, 5.0f});
    steps(1);
    // The step after the teleport continues from the new place: 5 + 1 * 0.02.
    EXPECT_NEAR(object.position().x, 5.0f + kStep, 1e-5f);
    EXPECT_EQ(object.position().y, 5.0f);
    EXPECT_EQ(body(object).velocity(), (Vec2{1.0f, 0.0f})) << "a teleport keeps the velocity";

    // A static collider follows its object too: the ground moved under a falling ball catches it.
    GameObject& ground = slab("Ground", 0.0f, PhysicsLayer::Ground);
    ground.setPosition({100.0f, -0.5f});
    GameObject& falling = ball({0.0f, 1.0f});
    // Nothing is below the ball yet, so it drops about 0.22 to 0.78, still clear of the place
    // where the ground returns.
    steps(10);
    ground.setPosition({0.0f, -0.5f});
    steps(100);
    EXPECT_NEAR(falling.position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsFixture, RunningByMovingTheObjectKeepsTheTouchWithTheFloor) {
    slab("Platform", 0.0f, PhysicsLayer::Platform);
    GameObject& runner = scene().create("Runner");
    runner.setPosition({0.0f, 0.5f});
    runner.addComponent<RigidBody>().setFixedRotation(true);
    runner.addComponent<BoxCollider>(Vec2{0.5f, 1.0f});
    runner.addComponent<ContactRecorder>(journal);
    steps(5);
    for (int i = 0; i < 60; ++i) {
        // Each move is a teleport of the body, yet it must not break the touch into an exit and a
        // new enter.
        runner.setPosition(runner.position() + Vec2{0.05f, 0.0f});
        steps(1);
    }
    const std::vector<std::string> lines = linesOf("Runner");
    // The runner starts with its lower edge exactly on the floor, so it reports from step 1: one
    // enter and 64 stays over 5 + 60 steps.
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_NE(lines.front().find("enter"), std::string::npos);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("stay"), std::string::npos) << lines[i];
    EXPECT_NEAR(runner.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(runner.position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, BodyTurnsTheObjectAndWritesItsRotationInDegrees) {
    GameObject& object = ball({0.0f, 0.0f}, gravityScaled(0.0f));
    object.setRotation(30.0f);
    body(object).setAngularVelocity(90.0f);
    steps(50);
    // Fifty steps make one second, so 90 degrees per second are added to the 30 set on the object.
    EXPECT_NEAR(object.rotation(), 120.0f, 0.01f);
    EXPECT_NEAR(body(object).angularVelocity(), 90.0f, 1e-3f);
}

TEST_F(PhysicsFixture, TimeScaleZeroFreezesPhysics) {
    GameObject& object = ball({0.0f, 0.0f});
    steps(1);
    const Vec2 before = object.position();
    engine.setTimeScale(0.0f);
    // The frames still run and journal.step still rises, but no physics step moves the ball, hence
    // the exact comparison.
    steps(30);
    EXPECT_EQ(object.position(), before);
    engine.setTimeScale(1.0f);
    steps(1);
    EXPECT_LT(object.position().y, before.y);
}

TEST_F(PhysicsFixture, DisabledObjectLeavesTheSimulationAndItsTouchesEnd) {
    slab("Ground", 0.0f, PhysicsLayer::Ground);
    GameObject& object = ball({0.0f, 0.25f});
    steps(5);
    ASSERT_FALSE(linesOf("Ball").empty());
    journal.lines.clear();

    object.setActive(false);
    const Vec2 held = object.position();
    steps(5);
    EXPECT_EQ(object.position(), held);
    EXPECT_TRUE(linesOf("Ball").empty()) << "an inactive object hears nothing";
    // The ground hears the exit in the first step after the switch, number 6 when the last is 10.
    EXPECT_EQ(linesOf("Ground"),
              (std::vector<std::string>{std::to_string(journal.step - 4) + " exit Ground>Ball(Ball)"}));

    journal.lines.clear();
    object.setActive(true);
    steps(1);
    // Switching on again starts a new touch, so the line is an enter and not a stay.
    EXPECT_EQ(linesOf("Ball"),
              (std::vector<std::string>{std::to_string(journal.step) + " enter Ball>Ground(Ground)"}));
}

TEST_F(PhysicsFixture, CallbacksMayMoveSwitchDisableAndDestroyBodiesDuringDispatch) {
    GameObject& ground = slab("Ground", 0.0f, PhysicsLayer::Ground);
    GameObject& wall = slab("Wall", 0.0f, PhysicsLayer::Wall);
    GameObject& object = ball({0.0f, 0.3f});
    bool refused = false;
    // Runs once for each slab, as both fill the same space. The second enter must still arrive
    // although the first call has already moved the ball to height 3; otherwise one slab would
    // survive.
    object.getComponent<ContactRecorder>()->onEnter = [&](const Contact& contact) {
        RigidBody& rb = body(object);
        rb.setKinematic(true);
        // A kinematic body keeps its velocity, so the falling speed must be cleared for the ball
        // to stay at exactly 3 through the remaining steps.
        rb.setVelocity({});
        rb.setPosition({0.0f, 3.0f});
        contact.other->setActive(false);
        contact.other->destroy();
        object.addComponent<BoxCollider>(Vec2{0.1f, 0.1f});
        try {
            world().step(kStep);
        } catch (const std::logic_error&) {
            refused = true;
        }
    };
    steps(10);
    EXPECT_TRUE(refused) << "a step inside a step is refused";
    EXPECT_EQ(scene().find("Ground"), nullptr);
    EXPECT_EQ(scene().find("Wall"), nullptr);
    EXPECT_TRUE(body(object).isKinematic());
    EXPECT_EQ(object.position(), (Vec2{0.0f, 3.0f}));
    (void)ground;
    (void)wall;
}

TEST_F(PhysicsFixture, DestroyedBodyGivesItsPartnerOneExitWhileStillAlive) {
    // Created first and far below, so it touches nothing and can only disappear through the ball's
    // exit hook.
    GameObject& marker = slab("Marker", -50.0f, PhysicsLayer::Default);
    GameObject& ground = slab("Ground", 0.0f, PhysicsLayer::Ground);
    GameObject& object = ball({0.0f, 0.25f});
    // The exit arrives during teardown; what it destroys then, an earlier object too, is torn down as well.
    object.getComponent<ContactRecorder>()->onExit = [&](const Contact& contact) {
        EXPECT_EQ(contact.other, &ground);
        marker.destroy();
    };
    steps(3);
    journal.lines.clear();
    journal.contacts.clear();

    ground.destroy();
    steps(1);  // destruction waits for the end of the frame: the touch lasts through this frame's step
    const std::string step = std::to_string(journal.step);
    EXPECT_EQ(linesOf("Ball"), (std::vector<std::string>{step + " stay Ball>Ground(Ground)",
                                                         step + " exit Ball>Ground(Ground)"}));
    steps(5);
    EXPECT_EQ(linesOf("Ball").size(), 2u) << "nothing more about the ground";
    // This includes the stay of the frame in which it was destroyed: the ball still hears that
    // one, the ground does not.
    EXPECT_TRUE(linesOf("Ground").empty()) << "a destroyed object hears nothing";
    EXPECT_EQ(scene().find("Marker"), nullptr);
}

TEST_F(PhysicsFixture, SceneLoadTearsDownTouchingBodiesQuietly) {
    slab("Ground", 0.0f, PhysicsLayer::Ground);
    ball({0.0f, 0.25f});
    steps(3);
    journal.lines.clear();
    engine.scenes().loadScene(2);
    steps(1);
    // Rules out exits only; stays from the last frame or an empty journal pass as well.
    for (const std::string& line : journal.lines) EXPECT_EQ(line.find("exit"), std::string::npos) << line;
}

TEST_F(PhysicsFixture, BodyOfAnObjectMovedToAnotherSceneIsDroppedWithItsWorld) {
    GameObject& keeper = ball({0.0f, 0.0f});
    keeper.surviveSceneLoads();
    engine.scenes().loadScene(2);
    steps(3);
    const Vec2 held = keeper.position();
    steps(3);
    EXPECT_EQ(keeper.position(), held) << "its body went with the old scene's world";
    // The component outlives its body and then reports zero velocity.
    EXPECT_EQ(body(keeper).velocity(), Vec2{});
    // Tears down an object whose body is already gone; the frame that follows carries it out.
    keeper.destroy();
    steps(1);
}
