#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>

#include "app/DeviceInput.h"
#include "driver/Driver.h"
#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PreferenceStoreRecovery.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "scenes/SceneRegistry.h"
#include "state/SuperSecured.h"

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kBesideTheWindow = std::launch::deferred;  // a page without threads
#else
constexpr std::launch kBesideTheWindow = std::launch::async;
#endif

struct OpenedStore {
    std::unique_ptr<engine::PreferenceStore> store;
    std::string deviceId;
};

std::uint64_t seedFor(const CommandLine& line) { return line.seed ? *line.seed : std::random_device{}(); }

bool isArrowPress(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN &&
           (event.key.keysym.sym == SDLK_LEFT || event.key.keysym.sym == SDLK_RIGHT);
}

}  // namespace

GameApp::GameApp(const CommandLine& line) : line_(line), settings_(Settings::load(line)) {
    if (line_.drive) {
        // Driven runs are silent, and headless unless a real window is asked for.
        if (!line_.window) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    engine_ = std::make_unique<engine::Engine>(
        seedFor(line_), line_.drive ? engine::LinkOpener::Mode::Record : engine::LinkOpener::Mode::Open);
    engine::Engine& engine = *engine_;
    // The sounds are made while the window, the store and the scene are set up; the tune first, as it is
    // the longest to make and the home menu plays it at once.
    std::vector<std::string> sounds = engine::ClipLibrary::names();
    std::stable_partition(sounds.begin(), sounds.end(),
                          [](const std::string& name) { return name == "music"; });
    engine.audio().prepareClips(sounds);
    engine.log().setEcho(true);
    engine.log().write("shipped files from " + engine::installRoot().string());
    // The store is opened and its key made while SDL opens the window, the longest step of the start.
    auto storeOpened = std::async(kBesideTheWindow, [this, &engine] {
        OpenedStore opened;
        opened.store =
            engine::openPreferenceStoreRecovering(settings_.dataDir / "preferences.sqlite", engine.log());
        engine::DeviceIdSources deviceSources;
        deviceSources.fallbackFile = settings_.dataDir / "device-id";
        opened.deviceId = engine::deviceIdentifier(settings_.table.getString("device.id", ""), deviceSources);
        SuperSecured::configure(*opened.store, opened.deviceId, settings_.table.getString("prefs.salt", ""),
                                settings_.table.getString("prefs.iv", ""), engine.log());
        return opened;
    });

    engine::ArtManifest art = engine::ArtManifest::load(engine::assetPath("art/manifest.toml"), engine.log());
    const engine::ScreenSize size{settings_.table.getInt("window.width", 1280),
                                  settings_.table.getInt("window.height", 720)};
    engine::WindowOptions window;
    window.width = size.width;
    window.height = size.height;
    // Driven runs draw in software into a window of the dummy video driver, which can be resized.
    window.fullscreen = !line_.drive && settings_.table.getBool("window.fullscreen", false);
    window.renderer = line_.drive
                          ? engine::RendererChoice::Software
                          : engine::rendererChoiceNamed(settings_.table.getString("window.renderer", "auto"))
                                .value_or(engine::RendererChoice::Auto);
    engine.attachRenderer(engine::Renderer::openWindow(window, std::move(art), engine.log()));
#ifdef __EMSCRIPTEN__
    // The page rasterises a picture faster than it reads a kept raster back from IndexedDB, which it
    // would do whole at every start, so rasters kept by an earlier version go. Its sound device is opened
    // once the first frame is shown: the browser takes long to make one, and sound waits for the person's
    // first gesture anyway.
    std::error_code ignored;
    std::filesystem::remove_all(settings_.dataDir / "rasters", ignored);
#else
    // A restart then shows its first frame without rasterising the pictures again.
    engine.renderer().textures().keepRastersIn(settings_.dataDir / "rasters");
    engine.audio().openDevice();
#endif
    // The first start shows its first frame without waiting for the stadium to be rasterised; a driven
    // run takes it in its next frame, so that what it sees does not depend on how busy the machine is.
    engine.renderer().textures().makeLargeArt(line_.drive ? engine::LargeArt::NextFrame
                                                          : engine::LargeArt::WhenReady);
    OpenedStore opened = storeOpened.get();
    store_ = std::move(opened.store);
    const std::string& deviceId = opened.deviceId;

    GameSettings gameSettings = GameSettings::fromTable(settings_.table);
    gameSettings.deviceId = deviceId;
    registerScenes(engine, gameSettings);
    openFirstScene(engine, line_.startScene.value_or(0));
}

GameApp::~GameApp() {
    // Components save the store when they go; the engine goes before the store it writes to.
    engine_.reset();
    store_.reset();
}

int GameApp::run() { return line_.drive ? runDriven() : runWindow(); }

void GameApp::renderFrame() {
    engine::Renderer& renderer = engine_->renderer();
    renderer.beginFrame();
    if (!engine_->ui().hidesWorld()) renderer.renderWorld();
    engine_->ui().draw(renderer.draws(), &renderer.textures());
}

bool GameApp::presentFrame() {
    // A scene built in this frame shows once it has started; until then the window keeps the last picture.
    if (engine_->sceneLoadedInLastFrame()) return false;
    renderFrame();
    return engine_->renderer().present();
}

void GameApp::takeScreenSize() {
    // The scene's field follows on its next frame (FieldFollower); the interface lays itself out now.
    engine_->ui().setScreenSize(engine_->renderer().width(), engine_->renderer().height());
}

Driver::Hooks GameApp::driverHooks() {
    return {[this] { renderFrame(); },
            [this](const std::string& path) { return engine_->renderer().screenshot(path); },
            [this](int width, int height) {
                if (!engine_->renderer().resizeWindow({width, height})) return false;
                takeScreenSize();
                return true;
            }};
}

int GameApp::runDriven() {
    DeviceInput devices(engine_->input());
    Driver::Hooks hooks = driverHooks();
    if (line_.window) {
        // Each frame takes what the window received and shows itself, as a played one does.
        hooks.beforeFrame = [this, &devices] { handleEvents(devices); };
        hooks.afterFrame = [this] { return presentFrame(); };
    }
    Driver driver(*engine_, *store_, std::move(hooks));
    driver.run(std::cin, std::cout);
    return 0;
}

void GameApp::handleEvents(DeviceInput& devices) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            engine_->requestQuit();
        else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            engine_->renderer().renderTargetsLost();
            engine_->ui().renderTargetsLost();
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window system lost the picture, or never had it.
                    engine_->renderer().showAgain();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine_->notifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine_->notifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    engine_->notifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    engine_->renderer().showAgain();
                    engine_->notifyPause(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    engine_->renderer().handleResize();
                    takeScreenSize();
                    break;
                default:
                    break;
            }
        } else if ((engine_->ui().focusedControl() || isArrowPress(event)) &&
                   engine_->ui().handleEvent(event)) {
            // Keys for a focused control, and arrows that turn a page on show, do not also move the
            // footballer.
        } else if (!devices.handle(event)) {
            engine_->ui().handleEvent(event);
        }
    }
}
