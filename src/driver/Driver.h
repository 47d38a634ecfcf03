#pragma once

#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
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
        std::function<void()> afterFrame{};                       ///< optional: runs after each frame
    };

    Driver(engine::Engine& engine, engine::PreferenceStore& store, Hooks hooks);

    /// Reads commands until `quit` or the end of the input.
    void run(std::istream& in, std::ostream& out);
    /// One command; the answer always carries "ok", "frame" and "scene".
    nlohmann::json handle(const nlohmann::json& command);
    bool finished() const { return finished_; }

  private:
    using Json = nlohmann::json;

    Json step(const Json& command);
    void resize(const Json& command);
    Json until(const Json& command);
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
    bool finished_ = false;
};
