#pragma once

// The app stood up for benchmarks of whole frames, and its drawing of a frame.

#include <SDL.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "scenes/SceneRegistry.h"
#include "state/SuperSecured.h"
#include "support/GameStatics.h"
#include "support/TempFolder.h"

namespace bench_app {

/// A run of the app at 1280 × 720 in the software renderer: a fresh preference store in a temporary folder
/// holding `stored`, every scene registered and the home scene loaded.
struct BenchApp {
    TempFolder folder;
    engine::DebugLog log;
    std::unique_ptr<engine::PreferenceStore> preferences;
    std::unique_ptr<engine::Engine> engine;

    explicit BenchApp(std::initializer_list<std::pair<const char*, int>> stored) {
        preferences = engine::PreferenceStore::open(folder / "preferences.sqlite");
        log.setEcho(false);
        SuperSecured::configure(*preferences, "bench-device", "kU9#pL2x", "Qm7$wE4rT1yZ8nB3", log);
        resetGameStatics();
        for (const auto& [key, value] : stored) SuperSecured::Set(key, value);

        engine = std::make_unique<engine::Engine>(7, engine::LinkOpener::Mode::Record);
        engine->log().setEcho(false);
        engine->attachRenderer(engine::Renderer::headless(
            {1280, 720}, engine::ArtManifest::load(engine::assetPath("art/manifest.toml"), engine->log()),
            engine->log()));
        registerScenes(*engine);
        engine->scenes().loadScene(0);
        engine->scenes().applyPendingLoad();
    }
    ~BenchApp() {
        engine.reset();
        resetGameStatics();
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;
};

/// The app's drawing of one frame: the world, then the interface, drawn whether or not it is the picture of
/// the frame before, and flushed so that the pixels are drawn.
void drawFrame(engine::Engine& engine) {
    engine::Renderer& renderer = engine.renderer();
    renderer.beginFrame();
    if (!engine.ui().hidesWorld()) renderer.renderWorld();
    engine.ui().draw(renderer.draws(), &renderer.textures());
    renderer.drawPending();
    SDL_RenderFlush(renderer.sdl());
}

/// The home menu as a player who has accepted the terms and logged in sees it, after two seconds without a
/// network (so that every run draws the same frame).
struct HomeMenu {
    BenchApp app{{{"tnc", 1}, {"login", 1}}};

    HomeMenu() {
        app.engine->http().setNetworkReachable(false);
        for (int i = 0; i < 120; ++i) {
            app.engine->frame(1.0f / 60.0f);
            drawFrame(*app.engine);
        }
    }
};

}  // namespace bench_app

using bench_app::BenchApp;
using bench_app::drawFrame;
using bench_app::HomeMenu;
