/*
 * Checks when a rendered frame reaches the screen and how much of it is drawn, by driving a small
 * scene on a headless 200x100 screen and reading pixels back. Each round advances the engine,
 * records draw calls and presents them; presenting reports whether anything was shown. Most tests
 * first run frames until one is not shown, so a later result comes from their own change alone.
 * Painting the screen magenta directly through SDL then tells pixels that were drawn from pixels
 * left untouched. The last two tests work on the recorded calls themselves, one reading the
 * frame's pixels and one comparing two records.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/DrawCalls.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiFactory.h"
#include "support/HeadlessScreen.h"

using namespace engine;

namespace {

// The colours are laid out as 0xAARRGGBB, matching the ARGB8888 surfaces they are compared with.
// Nothing in the scene is magenta, so finding it means that pixel was not drawn since
// paintScreen().
constexpr float kFrame = 1.0f / 60.0f;
constexpr Uint32 kRed = 0xFFFF0000;
constexpr Uint32 kBlue = 0xFF0000FF;
constexpr Uint32 kMagenta = 0xFFFF00FF;
constexpr Uint32 kGreen = 0xFF00FF00;

// The rectangle fills the whole viewBox, so a pixel sampled inside the sprite has exactly this
// colour. The fill is pasted in unescaped and must be a valid SVG colour.
std::string square(const char* fill) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)") +
           R"(<rect x="0" y="0" width="10" height="10" fill=")" + fill + R"("/></svg>)";
}

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to 32-bit
// pixels. Needs a format of four bytes a pixel and coordinates inside the surface; neither is
// checked.
Uint32 pixelAt(const SDL_Surface& surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch)[x];
}

// Compares pixel by pixel rather than whole rows of memory, since a pitch may include padding
// bytes that mean nothing. Surfaces of different sizes count as different.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
        }
    }
    return true;
}

/// The headless screen: a still white backdrop over a green background, a red ball at the centre
/// (10 pixels a unit), and over them a badge with a label.
struct ShownFrames : HeadlessScreen {
    // Borrowed pointers to objects made through the scene; they hold only while a test leaves
    // those objects alive.
    SpriteRenderer* backdrop = nullptr;
    SpriteRenderer* ball = nullptr;
    GameObject* badge = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        write("red.svg", square("#ff0000"));
        write("blue.svg", square("#0000ff"));
        write("white.svg", square("#ffffff"));
        write("manifest.toml", R"(
[sprites]
"red" = { file = "red.svg", size = [10, 10] }
"blue" = { file = "blue.svg", size = [10, 10] }
"white" = { file = "white.svg", size = [10, 10] }
)");
        openScreen();
        // At 10 pixels a unit, 6x4 units centred at -6 cover x 10 to 70 and y 30 to 70, so pixel
        // (20, 50) lies on the backdrop. The sprite is white so that a colour set on it later
        // shows unaltered.
        backdrop = &scene().create("Backdrop").addComponent<SpriteRenderer>("white");
        backdrop->setSize({6.0f, 4.0f});
        backdrop->setStill(true);
        backdrop->gameObject().setPosition({-6.0f, 0.0f});
        ball = &scene().create("Ball").addComponent<SpriteRenderer>("red");
        ball->setSize({2.0f, 2.0f});
        ball->setSortingOrder(1);
        GameObject& canvas = UiFactory::canvas(scene(), "Canvas").object;
        auto panel = UiFactory::panel(canvas, "Badge", {40, 40, 200, 255});
        panel.rect.setAnchoredPosition({600.0f, 300.0f});
        panel.rect.setSizeDelta({300.0f, 200.0f});
        badge = &panel.object;
        label = &UiFactory::text(*badge, "Label", "one").part;
        engine.frame(kFrame);
    }
    /// A frame as the window's loop makes it; true when it was shown.
    bool showFrame() {
        // The order matters: the engine advances first, then a new record begins, and the world
        // goes in before the UI so that the badge lies on top.
        engine.frame(kFrame);
        renderer().beginFrame();
        if (!engine.ui().hidesWorld()) renderer().renderWorld();
        engine.ui().draw(renderer().draws(), &renderer().textures());
        return renderer().present();
    }
    /// Shows frames until one is not shown: the pictures' rasters at their shown sizes and the kept shapes
    /// are made in the first frames. True when that happens within a few frames.
    bool settle() {
        // The frame that ends the loop has been recorded like the others but not presented. If all
        // five are shown, the scene never came to rest and the caller's assertion fails.
        for (int i = 0; i < 5; ++i) {
            if (!showFrame()) return true;
        }
        return false;
    }
    /// What the screen holds now, without drawing what is pending.
    SdlSurface screen() {
        // Reads through SDL directly instead of renderer().readPixels(), which would give the
        // frame rather than what the screen was left with. The size must match the 200x100 screen,
        // as the whole target is read.
        SdlSurface pixels(SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_RenderReadPixels(renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                             pixels->pitch);
        return pixels;
    }
    /// Paints the screen behind the engine's back, so that a frame left undrawn shows.
    void paintScreen() {
        SDL_SetRenderDrawColor(renderer().sdl(), 255, 0, 255, 255);
        SDL_RenderClear(renderer().sdl());
        // SDL may batch commands, so the clear is pushed out at once.
        SDL_RenderFlush(renderer().sdl());
    }
};

TEST_F(ShownFrames, AStillScreenIsShownOnceThenNeitherDrawnNorPresentedWhileReadsStillSeeItsPicture) {
    ASSERT_TRUE(showFrame());
    ASSERT_TRUE(settle());
    const std::size_t shown = renderer().presentedFrames();
    paintScreen();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(showFrame());
    EXPECT_EQ(renderer().presentedFrames(), shown);
    EXPECT_EQ(pixelAt(*screen(), 100, 50), kMagenta);
    // A screenshot reads the frame itself, whatever the screen was left holding.
    EXPECT_EQ(pixelAt(*renderer().readPixels(), 100, 50), kRed);
}

TEST_F(ShownFrames, EveryKindOfChangeShowsTheNextFrame) {
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes pile up: each round starts from the scene the earlier ones left, and the check
    // after the loop relies on the backdrop's new colour still being there.
    const Change changes[] = {
        {"a moved sprite",
         [&] {
             ball->gameObject().setPosition({0.5f, 0.0f});
         }},
        {"another sprite", [&] { ball->setSprite("blue"); }},
        {"a changed text", [&] { label->setText("two"); }},
        {"a tween step",
         [&] {
             engine.tweens().scale(*badge, {1.5f, 1.5f}, 0.02f);
         }},
        {"a colour change",
         [&] {
             badge->getComponent<Image>()->setColor({200, 40, 40, 255});
         }},
        // The still layer is drawn again into the same texture: the screen's calls differ only by the
        // texture's pixels.
        {"a texture drawn anew at its size",
         [&] {
             backdrop->setColor({0, 0, 255, 255});
         }},
        {"a resize", [&] { renderer().handleResize(); }},
        {"an expose", [&] { renderer().showAgain(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(settle());
        change.make();
        EXPECT_TRUE(showFrame());
        // Taken before redrawFrame(), which draws over the screen. A partly drawn frame must look
        // the same as a full one.
        const SdlSurface shown = screen();
        renderer().redrawFrame();
        EXPECT_TRUE(samePixels(*shown, *screen())) << "the screen differs from the frame drawn in full";
    }
    EXPECT_EQ(pixelAt(*screen(), 20, 50), kBlue);  // the backdrop's new colour, through the still layer
    EXPECT_GE(renderer().world().stillLayerDraws(), 2u);
}

TEST_F(ShownFrames, OnlyTheAreaWhereTheCallsDifferIsDrawnAgain) {
    ASSERT_TRUE(settle());
    paintScreen();
    // The ball is 20 pixels wide and moves from x 90-110 to 100-120. So 110 is covered only now,
    // 95 only before, and (150, 90) lies outside both places.
    ball->gameObject().setPosition({1.0f, 0.0f});
    ASSERT_TRUE(showFrame());
    const SdlSurface shown = screen();
    EXPECT_EQ(pixelAt(*shown, 110, 50), kRed);      // where the ball is now
    EXPECT_EQ(pixelAt(*shown, 95, 50), kGreen);     // and the background where it was
    EXPECT_EQ(pixelAt(*shown, 150, 90), kMagenta);  // nothing changed here: not drawn
    renderer().redrawFrame();
    EXPECT_EQ(pixelAt(*screen(), 150, 90), kGreen);
}

TEST_F(ShownFrames, ATextureThatGoesWhileAFrameDrawsFromItIsDrawnFirst) {
    ASSERT_TRUE(settle());  // the frame that is not shown stays pending
    ball->gameObject().setPosition({0.5f, 0.0f});
    ASSERT_TRUE(settle());
    paintScreen();
    // The ball's only raster goes: the calls that draw it are drawn before it does.
    renderer().textures().release("red");
    // No frame runs after this, so the blue sprite is not recorded yet and both reads must still
    // find the red ball, which now spans x 95 to 115.
    ball->setSprite("blue");
    EXPECT_EQ(pixelAt(*screen(), 105, 50), kRed);
    EXPECT_EQ(pixelAt(*renderer().readPixels(), 105, 50), kRed);
}

TEST_F(ShownFrames, ACallRecordedBeforeItsTextureIsDrawnIntoShowsTheTextureAsItWas) {
    SDL_Renderer* sdl = renderer().sdl();
    const SdlTexture layer(
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 200, 100));
    DrawCalls& draws = renderer().draws();
    // The clear takes its colour from the SDL renderer's state and fills whichever target is set
    // at that moment.
    const auto fill = [&](Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(sdl, r, g, b, 255);
        draws.clear();
    };
    renderer().beginFrame();
    draws.setTarget(layer.get());
    fill(0, 0, 255);
    draws.setTarget(nullptr);
    const SDL_FRect left{0, 0, 100, 100};
    // Copies the whole layer into the left half while it is blue; the right half gets it after it
    // turns red. Were both copies drawn only at the end, from the layer's last contents, pixel
    // (50, 50) would be red too.
    draws.copy(layer.get(), nullptr, &left);
    draws.setTarget(layer.get());
    fill(255, 0, 0);
    draws.setTarget(nullptr);
    const SDL_FRect right{100, 0, 100, 100};
    draws.copy(layer.get(), nullptr, &right);
    const SdlSurface drawn = renderer().readPixels();
    EXPECT_EQ(pixelAt(*drawn, 50, 50), kBlue);
    EXPECT_EQ(pixelAt(*drawn, 150, 50), kRed);
}

TEST_F(ShownFrames, RecordsDifferByEveryStateThatDecidesAPixel) {
    SDL_Renderer* sdl = renderer().sdl();
    SDL_Texture* picture = renderer().textures().sprite("red")->sdl();
    FrameRecord first;
    FrameRecord second;
    const SDL_FRect at{10, 10, 20, 20};
    // Draw state lives on the renderer and the texture and outlasts a recording, so every setting
    // is put back before the one change is applied. The same three calls follow each time, leaving
    // that change as the only difference.
    const auto record = [&](FrameRecord& into, const std::function<void()>& before) {
        into.restart(200, 100);
        DrawCalls draws(sdl, into);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        before();
        draws.clear();
        draws.fillRect(&at);
        draws.copy(picture, nullptr, &at);
    };
    const SDL_Rect clip{0, 0, 50, 50};
    // The clip case holds the 10 to 30 square entirely, so the records must differ by the state
    // itself, even where the fill and copy come out alike. In the pixel case the temporary surface
    // lives until the call ends, and 200 * 4 is its row length in bytes.
    const std::pair<const char*, std::function<void()>> states[] = {
        {"draw colour", [&] { SDL_SetRenderDrawColor(sdl, 1, 0, 0, 255); }},
        {"draw blend mode", [&] { SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE); }},
        {"clip", [&] { SDL_RenderSetClipRect(sdl, &clip); }},
        {"texture colour", [&] { SDL_SetTextureColorMod(picture, 255, 254, 255); }},
        {"texture alpha", [&] { SDL_SetTextureAlphaMod(picture, 128); }},
        {"texture blend mode", [&] { SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_ADD); }},
        {"texture pixels", [&] { DrawCalls::updatePixels(picture, nullptr, screen()->pixels, 200 * 4); }},
    };
    // Two recordings with no change must be equal, or the inequalities below would prove nothing.
    record(first, [] {});
    record(second, [] {});
    EXPECT_TRUE(first == second);
    for (const auto& [what, change] : states) {
        SCOPED_TRACE(what);
        record(first, [] {});
        record(second, change);
        EXPECT_FALSE(first == second);
    }
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
}

}  // namespace
