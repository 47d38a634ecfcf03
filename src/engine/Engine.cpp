/*
 * Owns the engine's subsystems and drives them one frame at a time. Two entry points set the
 * clocks, one from real time and one from given times, and then share the same sequence of
 * polling, starts, fixed steps, updates, timers, tasks and tweens. Component callbacks go to the
 * persistent scene first and then the active one. Removing destroyed objects and changing scenes
 * wait until the frame's end, after the other work.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/TaskScheduler.h"
#include "engine/TimerQueue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TweenSystem.h"
#include "engine/ui/Ui.h"

namespace engine {

Engine::Engine(std::uint64_t randomSeed, LinkMode links)
    : log_(std::make_unique<DebugLog>()),
      input_(std::make_unique<Input>()),
      http_(std::make_unique<HttpClient>()),
      random_(std::make_unique<Random>(randomSeed)),
      links_(std::make_unique<LinkOpener>(*log_, links)),
      reachability_(std::make_unique<Reachability>()),
      tasks_(std::make_unique<TaskScheduler>(time_)),
      timers_(std::make_unique<TimerQueue>(time_)),
      audio_(std::make_unique<AudioSystem>(time_, *log_)),
      ui_(std::make_unique<Ui>(*log_)),
      tweens_(std::make_unique<TweenSystem>(time_)),
      scenes_(std::make_unique<SceneManager>(*this)) {
    // Rethrowing is the only way to get at the exception behind the pointer; it is caught again
    // here, so a failed task is logged without ending the frame.
    tasks_->setFailureSink([this](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            log_->write(std::string("task failed: ") + error.what());
        } catch (...) {
            log_->write("task failed");
        }
    });
}

template <typename Call>
void Engine::forEachActiveComponent(Call&& call) {
    // The callable is passed on as an lvalue both times because it is used twice.
    scenes_->persistentScene().forEachActiveComponent(call);
    scenes_->activeScene().forEachActiveComponent(call);
}

Engine::~Engine() = default;

void Engine::attachRenderer(std::unique_ptr<Renderer> renderer) {
    // Drawables and cameras join the draw list as they are enabled, so a second renderer would miss them.
    if (renderer_) throw std::logic_error("the engine already has a renderer");
    renderer_ = std::move(renderer);
    // The interface lays itself out for this screen from the start, before anything is drawn.
    ui_->setScreenSize(renderer_->width(), renderer_->height());
}

void Engine::frame(float realSeconds) {
    realSeconds = std::max(0.0f, realSeconds);
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    // The cap comes before the scale, so a long stall cannot flood the game with time, yet a scale
    // of 2 can still give twice the cap. The unscaled clock receives the full duration.
    time_.deltaTime = std::min(realSeconds, Time::kMaxDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    runFrame();
}

// Game time is taken as given, without cap or time scale, so the caller decides exactly how far
// the game clock moves.
void Engine::replayFrame(float realSeconds, float gameSeconds) {
    time_.unscaledDeltaTime = std::max(0.0f, realSeconds);
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.deltaTime = std::max(0.0f, gameSeconds);
    time_.time += time_.deltaTime;
    runFrame();
}

// The accumulator is restored with the time because it holds the part of a fixed step already
// elapsed; without it, later physics steps would fall in different frames.
void Engine::resumeClock(const ClockPoint& point) {
    time_.time = point.time;
    fixedAccumulator_ = point.fixedAccumulator;
}

// The order matters: input and finished requests are taken in before component code runs, and
// starts come before fixed steps and updates. Timers, tasks and tweens then act on what the
// updates left behind.
void Engine::runFrame() {
    ++time_.frameCount;
    input_->beginFrame();
    http_->poll();
    links_->poll();
    runStarts();
    runFixedSteps();
    forEachActiveComponent([](Component& component) { component.update(); });
    timers_->runDue();
    tasks_->resumeReady();
    tweens_->step();
    endFrame();
}

void Engine::runStarts() {
    forEachActiveComponent([](Component& component) {
        if (!component.started_) {
            // Set before the call, so a start that throws is not repeated.
            component.started_ = true;
            component.start();
        }
    });
}

void Engine::runFixedSteps() {
    // The remainder carries over between frames: with steps of 0.02 s, a frame of 0.05 s makes two
    // and leaves 0.01 s for the next. A frame may make no step at all.
    fixedAccumulator_ += time_.deltaTime;
    // The tolerance absorbs rounding, so 0.02 s of frames always make one step.
    while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-6) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        forEachActiveComponent([](Component& component) { component.fixedUpdate(); });
        // Both scenes' fixedUpdate calls are finished before either world steps, so forces set
        // there count in this step.
        for (Scene* scene : {&scenes_->persistentScene(), &scenes_->activeScene()}) {
            if (scene->hasPhysics()) scene->physics().step(Time::kFixedDeltaTime);
        }
    }
}

void Engine::endFrame() {
    // Destroyed objects go before the pending load is applied, while the scene they belong to is
    // still the active one.
    scenes_->persistentScene().removeDestroyed();
    scenes_->activeScene().removeDestroyed();
    sceneLoadedInLastFrame_ = scenes_->applyPendingLoad();
}

void Engine::notifyFocus(bool hasFocus) {
    // Runs the callbacks immediately, without waiting for the next frame.
    forEachActiveComponent([hasFocus](Component& component) { component.onApplicationFocus(hasFocus); });
}

void Engine::notifyPause(bool paused) {
    forEachActiveComponent([paused](Component& component) { component.onApplicationPause(paused); });
}

}  // namespace engine
