#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

/// The automation protocol: one JSON command per line in, one JSON answer per line out. Time advances
/// only when a command says so, 1/60 s of game time per frame.
class Driver {
  public:
    /// What the driver needs from the program around it.
    struct Hooks {
        std::function<void()> renderFrame;                        ///< draw the current frame
        std::function<bool(const std::string& path)> screenshot;  ///< write it as PNG
        std::function<bool(int width, int height)> resize;        ///< size the window; false when it cannot
        std::function<void()> beforeFrame{};                      ///< optional: runs before each frame
        /// Optional: runs after each frame; true when it showed a new picture.
        std::function<bool()> afterFrame{};
    };

    Driver(engine::Engine& engine, engine::PreferenceStore& store, Hooks hooks);

    /// Reads commands until `quit` or the end of the input.
    void run(std::istream& in, std::ostream& out);
    /// One command; the answer always carries "ok", "frame" and "scene".
    nlohmann::json handle(const nlohmann::json& command);
    bool finished() const { return finished_; }

    /// For a caller that must not block (a browser page): answers a command at once, or starts one that
    /// runs frames (`step`, `until`) and answers nothing yet. `resume()` then runs one frame per call and
    /// gives the answer once the command is over; wait `pauseMs()` of real time between calls so that
    /// network answers can land, as `handle` does by sleeping.
    std::optional<nlohmann::json> begin(const nlohmann::json& command);
    /// `begin` for one line of JSON text; a line that is not JSON is answered at once.
    std::optional<nlohmann::json> beginLine(const std::string& line);
    std::optional<nlohmann::json> resume();
    double pauseMs() const;
    /// An answer as one line of text.
    static std::string dumped(const nlohmann::json& answer);

  private:
    using Json = nlohmann::json;

    /// A command that runs frames: `step` (a count, optionally paced at 60 a second) or `until` (a
    /// condition and a limit).
    struct FrameRun {
        using Clock = std::chrono::steady_clock;
        long framesLeft = 0;
        long framesRun = 0;
        long framesShown = 0;  ///< of those, the frames that showed a new picture
        double pauseMs = 0.0;  ///< real time between frames
        bool paced = false;
        std::optional<Json> condition;
        bool met = false;
        Clock::time_point started;
        Clock::time_point nextFrameAt;
        double cpuAtStart = 0.0;
    };

    /// Runs `body` for a command's answer: adds "ok", "frame" and "scene", and turns errors into answers.
    template <typename Body>
    Json answering(Body&& body);
    Json perform(const Json& command);
    Json unreadable(const Json::exception& error) const;
    void startFrames(const Json& command);
    /// One frame of the running command; true once it is over (nothing was run then).
    bool advanceFrames();
    Json framesAnswer();
    void resize(const Json& command);
    Json prefs(const Json& command);
    Json state() const;
    Json get(const Json& command) const;
    Json tree() const;
    Json tap(const Json& command);
    Json type(const Json& command);
    Json select(const Json& command);
    void pressKey(const Json& command);
    Json place(const Json& command);
    Json sounds();
    Json log();
    Json screenshot(const Json& command);

    bool conditionHolds(const Json& condition, int depth = 0) const;
    /// One frame of 1/60 s, unless the app has asked to quit.
    void advanceFrame();

    engine::Engine& engine_;
    engine::PreferenceStore& store_;
    Hooks hooks_;
    std::optional<FrameRun> running_;
    bool finished_ = false;
};
