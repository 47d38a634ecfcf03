// One world frame at 1280 × 720 in the software renderer — a background, a footballer, a ball and ten
// obstacles — against SDL drawing the same textures at the same rectangles.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

/// The game scene's sprites through the engine, with the rectangles they land on for the bare loop.
struct WorldFrame {
    Engine engine{1};
    // Kept in the order of the add calls, which BareSdlFrame follows without sorting. The
    // background must therefore be added first; the other sprites do not overlap, so their order
    // does not show.
    std::vector<std::pair<TextureHandle, SDL_FRect>> drawn;

    WorldFrame() {
        engine.log().setEcho(false);
        engine.attachRenderer(Renderer::headless(
            {1280, 720}, ArtManifest::load(KEEPUP_SOURCE_ROOT "/assets/art/manifest.toml", engine.log()),
            engine.log()));
        engine.scenes().registerScene(1, [](Scene&) {});
        engine.scenes().loadScene(1);
        engine.scenes().applyPendingLoad();
        Scene& scene = engine.scenes().activeScene();
        // The camera and its size come before the first add, which reads the active camera's view
        // to work out the screen rectangles.
        Camera& camera = scene.create("Main Camera").addComponent<Camera>();
        camera.setOrthographicSize(5.0f);
        const float width = camera.halfWidth();

        add(scene, "background/1", {0, 0}, {2 * width, 10}, -10);
        add(scene, "footballer1/run/1", {-2, -3.1f}, {1.6f, 1.6f}, 5);
        add(scene, "ball/classic", {0.5f, 1.0f}, {0.7f, 0.7f}, 6);
        for (int i = 0; i < 10; ++i) {
            // i from 0 to 4 names sky/1 to sky/5, and i from 5 to 9 names ground/1 to ground/5.
            const std::string name =
                i < 5 ? "obstacle/sky/" + std::to_string(i + 1) : "obstacle/ground/" + std::to_string(i - 4);
            add(scene, name, {-7.0f + 1.5f * i, i < 5 ? 3.0f : -4.0f}, {0.9f, i < 5 ? 0.9f : 1.35f}, 4);
        }
        // Rasterise everything once, so both loops draw the same ready textures.
        frame();
    }
    // Records each sprite twice: as a scene object for the engine to draw, and as a texture with
    // its screen rectangle for the bare loop. A later change to the object would not reach the
    // rectangle.
    void add(Scene& scene, const std::string& sprite, Vec2 position, Vec2 size, int order) {
        GameObject& object = scene.create(sprite);
        object.setPosition(position);
        auto& picture = object.addComponent<SpriteRenderer>(sprite);
        picture.setSize(size);
        picture.setSortingOrder(order);
        const View view = engine.renderer().world().activeCamera()->view();
        const Vec2 centre = view.toScreen(position);
        // At 72 pixels a unit, for example, the footballer's 1.6 units give 115.2, asked for as
        // 115 pixels.
        const float scale = view.pixelsPerUnit();
        // The raster the engine copies pixel for pixel, at the whole pixels it lands on.
        const PixelSize shown{static_cast<int>(std::lround(size.x * scale)),
                              static_cast<int>(std::lround(size.y * scale))};
        const TextureHandle texture = engine.renderer().textures().sprite(sprite, shown);
        const auto w = static_cast<float>(texture->width);
        const auto h = static_cast<float>(texture->height);
        // The rectangle has the texture's own size, so SDL copies it without scaling. A 115 pixel
        // wide texture centred at x = 496 starts at 438.5, rounded to 439.
        drawn.push_back({texture, {std::round(centre.x - w / 2), std::round(centre.y - h / 2), w, h}});
    }
    void frame() {
        engine.renderer().beginFrame();
        engine.renderer().renderWorld();
        engine.renderer().drawPending();
        // SDL may queue draw calls; the flush makes it carry them out within the measured
        // iteration. Nothing is presented in either loop.
        SDL_RenderFlush(engine.renderer().sdl());
    }
};

void EngineWorldFrame(benchmark::State& state) {
    WorldFrame world;
    for (auto _ : state) world.frame();
}
BENCHMARK(EngineWorldFrame)->Unit(benchmark::kMicrosecond);

void BareSdlFrame(benchmark::State& state) {
    // Built before the timed loop, so loading and rasterising are not measured, and the renderer
    // is set up just as for EngineWorldFrame.
    WorldFrame world;
    SDL_Renderer* renderer = world.engine.renderer().sdl();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 49, 77, 121, 255);
        SDL_RenderClear(renderer);
        for (const auto& [texture, rect] : world.drawn)
            SDL_RenderCopyF(renderer, texture->sdl(), nullptr, &rect);
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BareSdlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter([](const RatioReporter& times) {
        const double ours = times.microseconds("EngineWorldFrame");
        // Both names must match the registered benchmarks. A frame at 60 Hz lasts about 16667 us,
        // so 1000 us prints as 6.0%.
        if (const double ratio = times.ratio("EngineWorldFrame", "BareSdlFrame"); ratio > 0)
            std::printf("world frame: %.1f us, %.2fx bare SDL, %.1f%% of a 60 Hz frame\n", ours, ratio,
                        100.0 * ours / (1e6 / 60.0));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
