#pragma once

#include <cstdint>
#include <memory>

#include "engine/Time.h"
#include "engine/platform/LinkMode.h"

namespace engine {

class AudioSystem;
class DebugLog;
class HttpClient;
class Input;
class LinkOpener;
class Random;
class Reachability;
class Renderer;
class SceneManager;
class TaskScheduler;
class TimerQueue;
class TweenSystem;
class Ui;

/// The engine's context: clocks, scenes, timers, tasks and services. Components reach it through their
/// object; nothing in the engine keeps a global instance.
///
/// One frame: starts → fixed steps (fixedUpdate, physics, contacts) → updates → timers → tasks → tweens →
/// end of frame (destruction, scene load). Rendering is asked for separately by the main loop.
class Engine {
  public:
    /// `links` Record keeps opened links instead of handing them to the desktop (automation runs).
    explicit Engine(std::uint64_t randomSeed, LinkMode links = LinkMode::Open);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame that lasted `realSeconds` of real time.
    void frame(float realSeconds);
    /// Runs one frame whose game time is given rather than taken from the time scale: a recorded frame
    /// played again exactly as it ran.
    void replayFrame(float realSeconds, float gameSeconds);

    /// Where the game clock and the physics step stand between two frames. A replay resumes from the point
    /// its recording started at, since both decide when steps fall and how the clock's floats round.
    struct ClockPoint {
        double time = 0.0;
        double fixedAccumulator = 0.0;
    };
    ClockPoint clockPoint() const { return {time_.time, fixedAccumulator_}; }
    void resumeClock(const ClockPoint& point);
    /// Focus and pause notifications from the system, delivered between frames.
    void notifyFocus(bool hasFocus);
    void notifyPause(bool paused);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
    TaskScheduler& tasks() { return *tasks_; }
    TimerQueue& timers() { return *timers_; }
    SceneManager& scenes() { return *scenes_; }
    DebugLog& log() { return *log_; }
    Input& input() { return *input_; }
    HttpClient& http() { return *http_; }
    Random& random() { return *random_; }
    LinkOpener& links() { return *links_; }
    Reachability& reachability() { return *reachability_; }
    /// The drawing target, attached once by the app before scenes are built; logic-only runs have none.
    void attachRenderer(std::unique_ptr<Renderer> renderer);
    bool hasRenderer() const { return renderer_ != nullptr; }
    Renderer& renderer() { return *renderer_; }
    /// Always there; silent until `audio().openDevice()`.
    AudioSystem& audio() { return *audio_; }
    /// The canvases, their input routing and the driver's view of them; drawn by the app after the world.
    Ui& ui() { return *ui_; }
    TweenSystem& tweens() { return *tweens_; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Withdraws a quit request, where the platform does not let an app end itself (a browser page).
    void withdrawQuit() { quitRequested_ = false; }
    void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setKeepScreenAwake(bool awake) { keepScreenAwake_ = awake; }
    bool keepScreenAwake() const { return keepScreenAwake_; }
    /// Whether the last frame ended by building a new scene. Its components have not started yet, so
    /// drawing that frame would show the scene as built rather than as its start sets it up.
    bool sceneLoadedInLastFrame() const { return sceneLoadedInLastFrame_; }

  private:
    template <typename Call>
    void forEachActiveComponent(Call&& call);
    void runFrame();
    void runStarts();
    void runFixedSteps();
    void endFrame();

    Time time_;
    double fixedAccumulator_ = 0.0;
    std::unique_ptr<DebugLog> log_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<LinkOpener> links_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<TaskScheduler> tasks_;
    std::unique_ptr<TimerQueue> timers_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Ui> ui_;  // after the renderer: its text textures go first
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<SceneManager> scenes_;  // last: its objects' teardown still uses tasks and timers
    bool quitRequested_ = false;
    bool sceneLoadedInLastFrame_ = false;
    int targetFrameRate_ = 60;
    bool keepScreenAwake_ = false;
};

}  // namespace engine
