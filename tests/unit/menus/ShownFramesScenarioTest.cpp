#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlHandles.h"
#include "engine/ui/Ui.h"
#include "support/GameSceneFixture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

/// The game played as the window's loop plays it, every frame's screen checked against the frame drawn in
/// full: a frame left unshown must have been the picture on screen already, and the pixels left undrawn in
/// a frame shown must have been its own.
class ShownFramesScenario : public GameSceneFixture {
  protected:
    void play(int count) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            if (engine->sceneLoadedInLastFrame()) continue;
            engine::Renderer& renderer = engine->renderer();
            renderer.beginFrame();
            if (!engine->ui().hidesWorld()) renderer.renderWorld();
            engine->ui().draw(renderer.draws(), &renderer.textures());
            if (renderer.present())
                ++shown;
            else
                ++left;
            const engine::SdlSurface onScreen = screen();
            renderer.redrawFrame();
            const engine::SdlSurface drawn = screen();
            ASSERT_EQ(std::memcmp(onScreen->pixels, drawn->pixels,
                                  static_cast<std::size_t>(drawn->pitch) * kHeight),
                      0)
                << "frame " << engine->time().frameCount << " left the screen out of date";
        }
    }
    engine::SdlSurface screen() {
        engine::SdlSurface pixels(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_RenderReadPixels(engine->renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                             pixels->pitch);
        return pixels;
    }
    void tap(const std::string& name) {
        const auto refused = engine->ui().tap(object(name));
        ASSERT_FALSE(refused) << name << ": " << *refused;
    }

    int shown = 0;
    int left = 0;
};

TEST_F(ShownFramesScenario, EveryFrameLeftUnshownWasThePictureOnScreenAlready) {
    store("tnc", "1");
    store("login", "1");
    start(0, kWidth, kHeight);
    engine->reachability().setOverride(false);
    play(90);
    tap("StoreBtn");
    play(60);
    engine->ui().pressNamedKey("Right", false);
    play(60);
    // The back key closes the offline message over the shop, then the shop.
    engine->input().pressBack();
    play(30);
    engine->input().pressBack();
    play(60);
    tap("PracticePlayBtn");
    play(120);
    engine->input().setAxis(engine::Input::Source::Driver, engine::Input::Axis::Horizontal, 1.0f);
    play(60);
    EXPECT_GT(left, 100);  // the menus hold still most of the time
    EXPECT_GT(shown, 60);  // and play moves
}

}  // namespace
