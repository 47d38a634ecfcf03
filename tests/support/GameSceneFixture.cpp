/*
 * Builds the game around a fresh store for each test and steps it by hand at 1/60 s per frame.
 * SetUp prepares the folder, preferences and statics; a test may then change settings, links or
 * stored values before start creates the engine and opens a scene. frames goes as fast as it can,
 * while run and runUntil pause in real time so that network answers can arrive.
 */
#include "support/GameSceneFixture.h"

#include <chrono>
#include <thread>

#include "engine/AssetPaths.h"
#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/ArtManifest.h"
#include "gameplay/GameManager.h"
#include "scenes/SceneRegistry.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"
#include "support/GameStatics.h"

void GameSceneFixture::SetUp() {
    folder = std::make_unique<TempFolder>();
    preferences = engine::PreferenceStore::open(*folder / "preferences.sqlite");
    log.setEcho(false);
    SuperSecured::configure(*preferences, "test-device", "kU9#pL2x", "Qm7$wE4rT1yZ8nB3", log);
    resetGameStatics();
}

void GameSceneFixture::TearDown() {
    // The engine goes first, while the preferences and the log it ran beside still exist; the
    // preferences go before the folder that holds their database file.
    engine.reset();
    resetGameStatics();
    preferences.reset();
    folder.reset();
}

void GameSceneFixture::start(int sceneIndex, int screenWidth, int screenHeight, std::uint64_t seed) {
    engine = std::make_unique<engine::Engine>(seed, links);
    engine->log().setEcho(false);
    engine->attachRenderer(engine::Renderer::headless(
        {screenWidth, screenHeight},
        engine::ArtManifest::load(engine::assetPath("art/manifest.toml"), engine->log()), engine->log()));
    // The frames here run faster than real time: requests the scene makes at once go out in its first
    // frames, whatever the time libcurl takes to load.
    engine::HttpClient::loadLibraryNow();
    // Scenes have to be registered before one can be opened, and settings is handed over here, so
    // it must be filled in by now.
    registerScenes(*engine, settings);
    openFirstScene(*engine, sceneIndex);
}

void GameSceneFixture::frames(int count) {
    for (int i = 0; i < count; ++i) engine->frame(1.0f / 60.0f);
}

void GameSceneFixture::run(float gameSeconds) {
    // Adding 0.5 rounds to the nearest frame: 1/60 s gives 1.5, cut to one frame, even if the
    // product falls slightly below 1.
    for (int i = 0; i < static_cast<int>(gameSeconds * 60.0f + 0.5f); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool GameSceneFixture::runUntil(const std::function<bool()>& condition, float maxGameSeconds) {
    // The condition is checked before each frame, so one that already holds costs none; 5 s allows
    // at most 300 frames.
    for (int i = 0; i < static_cast<int>(maxGameSeconds * 60.0f) && !condition(); ++i) run(1.0f / 60.0f);
    return condition();
}

bool GameSceneFixture::runUntilState(const char* state, float maxSeconds) {
    // Uses frames without the real pause, so it suits states reached by game time alone.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f); ++i) {
        if (std::string(GameManager::stateName(GameManager::CurrentGameState)) == state) return true;
        frames(1);
    }
    return std::string(GameManager::stateName(GameManager::CurrentGameState)) == state;
}

// The active scene wins over the persistent one when both have the name; a missing object throws,
// so callers never get null.
engine::GameObject& GameSceneFixture::object(const std::string& name) {
    engine::GameObject* found = scene().find(name);
    if (!found) found = engine->scenes().persistentScene().find(name);
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
}

void GameSceneFixture::store(const std::string& key, const std::string& value) {
    SuperSecured::Set(key, value);
}
