#pragma once

#include <memory>

#include "app/CommandLine.h"
#include "app/Settings.h"
#include "driver/Driver.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

/// The program: settings, the preference store, SDL, the engine with its scenes, and either the window's
/// main loop or the automation driver.
class DeviceInput;

class GameApp {
  public:
    explicit GameApp(const CommandLine& line);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    int run();

  private:
    int runWindow();
    int runDriven();
    void renderFrame();
    /// Shows the frame in the window, unless the window shows that very picture already; true when shown.
    bool presentFrame();
    /// Hands the window's events to the engine, the interface and the controls.
    void handleEvents(DeviceInput& devices);
    /// Lays the interface out for the renderer's present size, after the window changed size.
    void takeScreenSize();
    /// What the automation driver asks of the program: draw, screenshot, resize.
    Driver::Hooks driverHooks();

    CommandLine line_;
    Settings settings_;
    std::unique_ptr<engine::PreferenceStore> store_;
    std::unique_ptr<engine::Engine> engine_;
};
