/*
 * Drives a whole Engine frame by frame and checks the order of component callbacks, when
 * destruction and scene loads take effect, and how timers, fixed steps and tasks follow scaled
 * time. Object lookup and seeded random draws are covered at the end. Many tests add Recorder
 * components that append to one journal, which the test clears before the part it wants to
 * compare. The fixture loads scene 0 before each test, and frames() then moves time on in steps of
 * 1/60 s, so results depend on frame counts and not on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/Random.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// Records every callback it receives into a shared journal.
class Recorder : public Component {
  public:
    // The journal is held by reference and must outlive the component, since callbacks still
    // arrive during teardown.
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

  private:
    // Entries read label:callback, so a component labelled "a" that wakes adds "a:awake".
    void note(const char* what) { journal_.push_back(label_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string label_;
};

struct EngineFixture : ::testing::Test {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
    Engine engine{1};

    // loadScene only requests the load. Applying it here makes scene 0 active before the test body
    // runs, without spending a frame that would shift the counts in the tests.
    void SetUp() override {
        engine.scenes().registerScene(0, [](Scene& scene) { scene.create("Home"); });
        engine.scenes().registerScene(1, [](Scene& scene) { scene.create("Game"); });
        engine.scenes().loadScene(0);
        engine.scenes().applyPendingLoad();
    }
    // Looked up on every call because a scene load replaces the active scene; a stored reference
    // would still name the old one.
    Scene& scene() { return engine.scenes().activeScene(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
};

}  // namespace

TEST_F(EngineFixture, BuilderWiresObjectsBeforeAnyoneWakesThenStartPrecedesFirstUpdate) {
    {
        // While this object lives, added components are held back from waking. The closing brace
        // ends it, and only then do awake and enable run, object by object in creation order, so
        // one object's awake can rely on the others being in place.
        Scene::Construction construction(scene());
        scene().create("A").addComponent<Recorder>(journal, "a");
        scene().create("B").addComponent<Recorder>(journal, "b");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    journal.clear();
    frames(2);
    // Both starts come before either update, and the second frame adds updates only, as start runs
    // once.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:update",
                                                 "b:update"}));
}

TEST_F(EngineFixture, DeactivationReachesActiveChildrenAndAwakeWaitsForFirstActivation) {
    GameObject& parent = scene().create("Parent");
    GameObject& child = scene().create("Child", &parent);
    GameObject& hidden = scene().create("Hidden", &parent);
    // Switched off before its component is added; otherwise addComponent would wake the component
    // at once, as it does for the child below.
    hidden.setActive(false);
    child.addComponent<Recorder>(journal, "child");
    hidden.addComponent<Recorder>(journal, "hidden");
    EXPECT_EQ(journal, (std::vector<std::string>{"child:awake", "child:enable"}));

    journal.clear();
    parent.setActive(false);
    // The hidden object was already inactive, so switching off the parent changes nothing for it
    // and it gets no second disable.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:disable"}));
    EXPECT_FALSE(child.activeInHierarchy());

    journal.clear();
    parent.setActive(true);
    hidden.setActive(true);
    // The child is enabled again without another awake. The hidden object stays off when the
    // parent returns, because its own flag is still false, and first wakes when that flag is set.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:enable", "hidden:awake", "hidden:enable"}));
}

TEST_F(EngineFixture, DestroyWaitsForTheEndOfTheFrameAndTakesChildren) {
    GameObject& parent = scene().create("Parent");
    scene().create("Child", &parent).addComponent<Recorder>(journal, "child");
    journal.clear();
    parent.destroy();
    EXPECT_EQ(scene().find("Parent"), nullptr) << "a destroyed object is no longer found";
    EXPECT_TRUE(journal.empty()) << "teardown waits for the end of the frame";
    frames(1);
    EXPECT_EQ(scene().find("Parent"), nullptr);
    EXPECT_EQ(scene().find("Child"), nullptr);
    // A whole frame ran, yet there is no start or update entry: a component whose object is
    // already marked for destruction takes no part in the frame and only gets its teardown.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:disable", "child:destroy"}));
}

TEST_F(EngineFixture, HandlesReadEmptyFromTheDestroyCallAndAfterTheObjectIsGone) {
    GameObject& parent = scene().create("Parent");
    auto& child = scene().create("Child", &parent).addComponent<Recorder>(journal, "child");
    const ObjectHandle object = child.gameObject().handle();
    // Built from the object's handle together with the component, so it reads empty as soon as the
    // object's own handle does.
    const ComponentHandle<Recorder> component(object, child);
    EXPECT_EQ(object.get(), &child.gameObject());
    EXPECT_EQ(component.get(), &child);

    // Only the parent is destroyed directly; the child's handles must empty with it, since the
    // mark reaches the whole subtree.
    parent.destroy();
    EXPECT_FALSE(object) << "empty as soon as it is destroyed, though it lives until the end of the frame";
    EXPECT_FALSE(component);
    frames(1);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(ComponentHandle<Recorder>().get(), nullptr);
}

namespace {

/// Destroys another object from its own onDestroy.
class DestroysOnDestroy : public Component {
  public:
    // The victim is held by reference, so it must still be allocated when this component's
    // onDestroy runs.
    explicit DestroysOnDestroy(GameObject& victim) : victim_(victim) {}
    void onDestroy() override { victim_.destroy(); }

  private:
    GameObject& victim_;
};

}  // namespace

// The victim was created before the object that destroys it, so a single forward pass over the
// scene would already have gone by it when it gets marked. Removal has to go on until no marked
// object is left.
TEST_F(EngineFixture, ObjectDestroyedDuringTeardownIsStillTornDown) {
    GameObject& earlier = scene().create("Earlier");
    earlier.addComponent<Recorder>(journal, "earlier");
    GameObject& later = scene().create("Later");
    later.addComponent<DestroysOnDestroy>(earlier);
    journal.clear();
    later.destroy();
    // Called directly instead of through a frame, so the journal holds teardown entries alone,
    // with no start or update mixed in.
    scene().removeDestroyed();
    EXPECT_EQ(scene().find("Earlier"), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"earlier:disable", "earlier:destroy"}));
}

TEST_F(EngineFixture, SceneLoadKeepsSurvivingObjectsAndDestroysTheRest) {
    GameObject& keeper = scene().create("Keeper");
    keeper.addComponent<Recorder>(journal, "keeper");
    // The object is later found in the persistent scene at the same address, so references such as
    // keeper stay valid across the load.
    keeper.surviveSceneLoads();
    scene().create("Local").addComponent<Recorder>(journal, "local");
    frames(1);
    journal.clear();

    engine.scenes().loadScene(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 0) << "a load waits for the end of the frame";
    EXPECT_FALSE(engine.sceneLoadedInLastFrame());
    // Within this frame the old scene is still updated, and the swap follows. That is why the
    // journal shows both updates before the local object's disable and destroy.
    frames(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_TRUE(engine.sceneLoadedInLastFrame()) << "the new scene has not started: not to be drawn yet";
    EXPECT_EQ(scene().find("Local"), nullptr);
    EXPECT_NE(scene().find("Game"), nullptr);
    EXPECT_EQ(engine.scenes().persistentScene().find("Keeper"), &keeper);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"keeper:update", "local:update", "local:disable", "local:destroy"}));
    journal.clear();
    frames(1);
    // The survivor carries on with a plain update: the load gives it no new awake, enable or
    // start.
    EXPECT_EQ(journal, (std::vector<std::string>{"keeper:update"}));
    EXPECT_FALSE(engine.sceneLoadedInLastFrame());
}

TEST_F(EngineFixture, TimersRunInScaledTimeAndHoldWhileTimeIsFrozen) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    int runs = 0;
    owner.invokeRepeating("tick", 0.2f, 0.5f, [&] { ++runs; });
    frames(11);  // 0.183 s
    EXPECT_EQ(runs, 0);
    // Thirteen frames make 0.217 s, past the first delay of 0.2 s, so the action runs once.
    frames(2);
    EXPECT_EQ(runs, 1);
    engine.setTimeScale(0.0f);
    // Two seconds' worth of frames pass at scale 0 and must add nothing to the timer.
    frames(120);
    EXPECT_EQ(runs, 1);
    engine.setTimeScale(1.0f);
    // Game time reaches 43 frames, or 0.717 s, just past the second run due at 0.2 + 0.5 = 0.7 s.
    // Had the frozen frames counted, the timer would have run several times more.
    frames(30);
    EXPECT_EQ(runs, 2);
    owner.cancelInvoke("tick");
    frames(60);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(owner.isInvoking("tick"));
}

TEST_F(EngineFixture, TimerActionMayRestartItsOwnTimer) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    int runs = 0;
    std::function<void()> tick;
    // The function captures itself by reference so that it can pass itself on. The timer left
    // pending at the end still refers to these locals, so no frame may run after the test body
    // returns.
    tick = [&] {
        ++runs;
        owner.invoke("tick", 0.25f, tick);
    };
    owner.invoke("tick", 0.25f, tick);
    // Four waits of 0.25 s take 15 frames each, 60 in all, so the fourth run has happened and a
    // fifth is not yet due.
    frames(61);  // just past 1 s
    EXPECT_EQ(runs, 4);
    // The action restarts the timer under the name of the one now firing. Clearing up the fired
    // timer must not take the new one with it.
    EXPECT_TRUE(owner.isInvoking("tick"));
}

TEST_F(EngineFixture, FixedStepsFollowGameTime) {
    struct Stepper : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    auto& stepper = scene().create("Stepper").addComponent<Stepper>();
    frames(60);
    // Sixty frames are one second of game time, so 50 steps mean a fixed step of 0.02 s; some
    // frames therefore run no step at all.
    EXPECT_EQ(stepper.steps, 50);
    engine.setTimeScale(0.0f);
    frames(60);
    EXPECT_EQ(stepper.steps, 50);
}

namespace {

// Takes one frame per pass of the loop, then hands its value to the task awaiting it. With a count
// of 0 it would finish without waiting.
Task<int> answerAfterFrames(int frameCount) {
    for (int i = 0; i < frameCount; ++i) co_await nextFrame();
    co_return 42;
}

// Both parameters are references kept across the waits, so the caller's variables must outlive the
// task.
Task<> recordSteps(std::vector<std::string>& steps, const bool& gate) {
    steps.push_back("begin");
    co_await seconds(0.5);
    steps.push_back("waited");
    // The condition is asked again as frames pass; the lambda reads the caller's flag through the
    // reference, so a later change is seen.
    co_await until([&] { return gate; });
    steps.push_back("gate");
    const int answer = co_await answerAfterFrames(2);
    steps.push_back("answer " + std::to_string(answer));
}

}  // namespace

TEST_F(EngineFixture, TaskRunsToItsFirstWaitAtOnceThenReadsTopToBottom) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    std::vector<std::string> steps;
    bool gate = false;
    const TaskHandle handle = owner.startTask(recordSteps(steps, gate));
    EXPECT_EQ(steps, std::vector<std::string>{"begin"});
    // 29 frames are 0.483 s, short of the half second; two more make 0.517 s and let the task go
    // on.
    frames(29);
    EXPECT_EQ(steps.size(), 1u);
    frames(2);
    EXPECT_EQ(steps.back(), "waited");
    frames(10);
    EXPECT_EQ(steps.back(), "waited");
    gate = true;
    frames(1);
    EXPECT_EQ(steps.back(), "gate");
    // The inner task begins in the frame that opened the gate and waits two frames, so its answer
    // arrives exactly two frames later.
    frames(2);
    EXPECT_EQ(steps.back(), "answer 42");
    EXPECT_FALSE(owner.isRunning(handle));
}

TEST_F(EngineFixture, TaskWaitsHoldWhileTimeIsFrozen) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    std::vector<std::string> steps;
    bool gate = false;
    owner.startTask(recordSteps(steps, gate));
    // The task has already run to its half-second wait inside startTask, so "begin" is recorded
    // before time freezes. The 600 frames would be ten seconds at normal scale.
    engine.setTimeScale(0.0f);
    frames(600);
    EXPECT_EQ(steps.size(), 1u);
}

TEST_F(EngineFixture, TaskStopsWhenStoppedOrWhenItsObjectIsDisabled) {
    GameObject& object = scene().create("Owner");
    Component& owner = object.addComponent<Recorder>(journal, "owner");
    int ticks = 0;
    // A coroutine lambda reaches its captures through the closure object, so the closure is a
    // named local that outlives the tasks. Starting a temporary lambda would leave the task with
    // dangling captures after its first wait.
    auto ticker = [&]() -> Task<> {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    };
    TaskHandle first = owner.startTask(ticker());
    frames(3);
    // One tick happens inside startTask and one in each of the three frames.
    EXPECT_EQ(ticks, 4);
    owner.stopTask(first);
    frames(3);
    EXPECT_EQ(ticks, 4);

    TaskHandle second = owner.startTask(ticker());
    object.setActive(false);
    frames(3);
    object.setActive(true);
    frames(3);
    // The second task adds only the tick made inside startTask, giving 5. Disabling the object
    // ends the task for good: enabling it again does not resume it.
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(owner.isRunning(second));
}

TEST_F(EngineFixture, TaskStartedEveryFrameRunsEachTimeAndEndedHandlesNameNothing) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    int begun = 0;
    int ended = 0;
    auto oneFrame = [&]() -> Task<> {
        ++begun;
        co_await nextFrame();
        ++ended;
    };
    // Far larger than the rest, so its frame takes another way to the heap.
    auto largeFrame = [&]() -> Task<> {
        // The buffer is used again after the wait, so it has to be kept in the coroutine's frame;
        // that is what makes the frame large.
        std::array<char, 8192> buffer{};
        buffer.back() = 1;
        co_await nextFrame();
        ended += buffer.back();
    };
    TaskHandle previous = owner.startTask(oneFrame());
    for (int i = 0; i < 6; ++i) {
        frames(1);
        EXPECT_FALSE(owner.isRunning(previous));
        // Started right after the previous task has ended, alternating small and large frames, so
        // the new task may take over the old one's place while a stale handle to it still exists.
        const TaskHandle next = owner.startTask(i % 2 == 0 ? oneFrame() : largeFrame());
        TaskHandle stale = previous;
        owner.stopTask(stale);  // must not reach the task that took over the ended one's place
        EXPECT_TRUE(owner.isRunning(next));
        previous = next;
    }
    frames(1);
    // The small task starts once before the loop and at i = 0, 2 and 4, so begun is 4. The three
    // large ones add 1 each to ended only, which makes 4 + 3 = 7.
    EXPECT_EQ(begun, 4);
    EXPECT_EQ(ended, 7);
    EXPECT_EQ(engine.tasks().runningCount(), 0u);
}

TEST_F(EngineFixture, TaskThatStopsItselfEndsAtItsNextWait) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    int after = 0;
    auto selfStopping = [&]() -> Task<> {
        // This runs while the task itself is executing inside startTask, so its frame cannot be
        // freed on the spot. The body continues to its next wait and is not resumed from there.
        owner.stopAllTasks();
        co_await nextFrame();
        ++after;
    };
    owner.startTask(selfStopping());
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine.tasks().runningCount(), 0u);
}

TEST_F(EngineFixture, ExceptionInATaskEndsOnlyThatTaskAndIsLogged) {
    Component& owner = scene().create("Owner").addComponent<Recorder>(journal, "owner");
    auto failing = []() -> Task<> {
        // Waiting first makes the exception arise while a frame resumes the task, not inside the
        // startTask call.
        co_await nextFrame();
        throw std::runtime_error("bad answer");
    };
    owner.startTask(failing());
    // Empties the log, so the single line expected below can only come from the failing task.
    engine.log().takeLines();
    frames(2);
    const auto lines = engine.log().takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bad answer"), std::string::npos);
    EXPECT_EQ(engine.tasks().runningCount(), 0u);
}

TEST_F(EngineFixture, FindByPathPrefersActiveObjects) {
    GameObject& first = scene().create("Panel");
    first.setActive(false);
    GameObject& second = scene().create("Panel");
    GameObject& button = scene().create("Button", &second);
    // The inactive panel was created first, so creation order alone would have found the wrong
    // one.
    EXPECT_EQ(scene().find("Panel"), &second);
    EXPECT_EQ(scene().find("Panel/Button"), &button);
    EXPECT_EQ(scene().find("Panel/Missing"), nullptr);
}

TEST(Random, SeededDrawsRepeatAndRespectTheirBounds) {
    // Both generators share a seed and must get the same calls in the same order; an extra draw
    // from one would put the pair out of step for the rest of the loop.
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int draw = a.range(2, 5);
        EXPECT_EQ(draw, b.range(2, 5));
        EXPECT_GE(draw, 2);
        // Whole-number draws leave out the upper bound, giving 2, 3 or 4 here, while the float
        // check below accepts the bound itself.
        EXPECT_LT(draw, 5);
        const float f = a.range(-1.5f, 1.5f);
        EXPECT_EQ(f, b.range(-1.5f, 1.5f));
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 1.5f);
    }
    // With equal bounds there is nothing to choose from, and the lower bound comes back.
    EXPECT_EQ(a.range(3, 3), 3);
}
