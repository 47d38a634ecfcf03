#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "scenes/GameSettings.h"
#include "support/TempFolder.h"

/// A real engine with a headless renderer, the game's scenes and a preference store in a fresh temporary
/// folder; every static of the game starts as in a new run.
class GameSceneFixture : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    /// Builds the home scene's managers, then loads `scene`.
    void start(int scene = 1, int screenWidth = 1280, int screenHeight = 720, std::uint64_t seed = 7);
    void frames(int count);
    void seconds(float duration) { frames(static_cast<int>(duration * 60.0f + 0.5f)); }
    /// Frames of 1/60 s with a real pause after each, so that answers from a peer on a loaded machine
    /// arrive meanwhile.
    void run(float gameSeconds);
    bool runUntil(const std::function<bool()>& condition, float maxGameSeconds);
    /// Runs frames until the game state is `state` or `maxSeconds` pass; true when reached.
    bool runUntilState(const char* state, float maxSeconds);
    engine::Scene& scene() { return engine->scenes().activeScene(); }
    engine::GameObject& object(const std::string& name);
    void store(const std::string& key, const std::string& value);

    engine::DebugLog log;  ///< the stored values' lines, outliving every engine of the test
    /// The addresses the home scene hands to its managers; set before `start`.
    GameSettings settings;
    /// Links are recorded unless a test hands them to the desktop; set before `start`.
    engine::LinkMode links = engine::LinkMode::Record;
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::Engine> engine;
};
