/*
 * Drives the UI through synthetic SDL events and through the Ui calls that act on named objects,
 * then checks callbacks, reported states and the pixels a headless software renderer produced. The
 * fixture builds an engine, a renderer, a scene and a root canvas before each test body, and the
 * tests add their controls to that canvas through UiFactory. Input takes effect as soon as an
 * event is handled, while tweens, glides and object removal need engine frames to be run, and
 * pixels need a draw before they are read. Many pixel tests draw the same scene several times and
 * compare the first, directly drawn screen with a later one copied from the shape cache. Element
 * positions are canvas units with y pointing up, whereas mouse points and read pixels are screen
 * pixels with y pointing down; at 1920 × 1080 one unit is one pixel.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/JumpButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ScrollSnapRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/TweenSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiFactory.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// The step that frames() advances the engine by, in seconds, so 90 frames stand for 1.5 s.
constexpr float kFrame = 1.0f / 60.0f;

/// One scene with a canvas, drawn on a headless 1920 × 1080 software screen.
struct UiFixture : ::testing::Test {
    Engine engine{1};
    // Set by SetUp to an object that lives in the scene. Loading a scene again leaves this
    // pointing at the old one's canvas.
    GameObject* canvas = nullptr;

    // The order matters: the renderer is attached before anything is laid out, the scene is
    // registered before it is loaded, and the pending load is applied by hand so that an active
    // scene exists for the canvas without a frame having been run.
    void SetUp() override {
        engine.log().setEcho(false);
        engine.attachRenderer(Renderer::headless({1920, 1080}, ArtManifest{}, engine.log()));
        engine.scenes().registerScene(0, [](Scene&) {});
        engine.scenes().loadScene(0);
        engine.scenes().applyPendingLoad();
        canvas = &UiFactory::canvas(scene(), "Canvas").object;
    }
    // Asked for anew on each call, so it follows a scene change where a stored reference would
    // not.
    Scene& scene() { return engine.scenes().activeScene(); }
    Ui& ui() { return engine.ui(); }
    // Draws the UI alone and moves no time forward: tweens and glides stay where they are, so two
    // calls in a row show the same scene held still.
    void draw() {
        engine.renderer().beginFrame();
        ui().draw(engine.renderer().draws(), &engine.renderer().textures());
    }
    // Runs whole engine frames of kFrame each, which is what moves glides, typing pauses and the
    // removal of destroyed objects along.
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
    // The result is in screen pixels at the current screen size, ready to be passed to mouse() or
    // click(). The frame is dereferenced unchecked, so the object has to be one the UI can lay
    // out.
    Vec2 centerOf(const GameObject& object) { return ui().frameOf(object)->screenCenter(); }

    // SDL_Event is a union, so the member filled in has to be the one that belongs to the type:
    // motion for a move, button for the rest. Coordinates are cut to whole pixels, 467.5 becoming
    // 467. The result is what the UI answered for the event.
    bool mouse(Uint32 type, Vec2 at) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = static_cast<Sint32>(at.x);
            event.motion.y = static_cast<Sint32>(at.y);
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(at.x);
            event.button.y = static_cast<Sint32>(at.y);
        }
        return ui().handleEvent(event);
    }
    // Press and release at one point with no motion and no frame between them, so nothing can take
    // it for a drag.
    void click(Vec2 at) {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
    }
    // Sends a key press without modifiers and without a release; pressKey further down is the
    // variant that can carry Shift.
    void key(SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        ui().handleEvent(event);
    }
    // The event holds its text in a fixed array, and SDL_strlcpy cuts what does not fit and still
    // ends it with a null. Longer text therefore has to be sent in several calls.
    void typeKeys(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        ui().handleEvent(event);
    }
    /// A button that counts its clicks.
    Button& countingButton(GameObject& parent, const std::string& name, int& clicks, Vec2 at, Vec2 size) {
        // The name doubles as the caption. The position is an offset of the button's centre from
        // its parent's centre, in canvas units with y up.
        auto made = UiFactory::button(parent, name, name);
        made.rect.place(Anchor::kCenter, at, size);
        // The counter is captured by reference, so the caller's variable has to live as long as
        // the button can still be clicked.
        made.part.addListener([&clicks] { ++clicks; });
        return made.part;
    }
    // Reads the whole screen back for a single pixel, as 0xAARRGGBB. That is fine for a few
    // probes; loops over large areas take one snapshot and use pixelOf instead.
    Uint32 pixelAt(Vec2 at) {
        const SdlSurface pixels = engine.renderer().readPixels();
        // The pitch is the length of a row in bytes and may include padding, so the row is found
        // with byte arithmetic before the pointer is read as 32-bit pixels.
        const auto* row = static_cast<const Uint8*>(pixels->pixels) + static_cast<int>(at.y) * pixels->pitch;
        return reinterpret_cast<const Uint32*>(row)[static_cast<int>(at.x)];
    }
};

/// Green, yellow and blue stripes to draw see-through things over: a wrong alpha shows against them.
void loadStripes(TextureCache& textures, const std::string& key) {
    // The later rectangles paint over the green one, which gives bands, in picture units, of
    // yellow from 0 to 10, green to 20, blue to 30 and green again to 40.
    textures.loadFromBytes(
        key, R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)"
             R"(<rect width="40" height="40" fill="#20c040"/><rect width="10" height="40" fill="#f0e010"/>)"
             R"(<rect x="20" width="10" height="40" fill="#3050ff"/></svg>)");
}

// Looks into a snapshot already taken, so it is cheap enough for full-screen loops. Nothing checks
// the bounds: x and y have to lie on the surface.
Uint32 pixelOf(const SdlSurface& pixels, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch)[x];
}

/// The most a colour channel of a pixel differs between two screens over `area`.
int mostApart(const SdlSurface& a, const SdlSurface& b, SDL_Rect area) {
    // Starting from 0 means an empty area reports no difference, so the caller has to pass one
    // that really covers what is compared.
    int most = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            // The shifts pick blue, green and red; alpha, at bit 24, is left out. Both channels
            // become int before they are subtracted, since unsigned values would wrap around when
            // the second is larger: 0xF0 against 0xFA has to give 10.
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((pixelOf(a, x, y) >> shift) & 0xFF) -
                                               int((pixelOf(b, x, y) >> shift) & 0xFF)));
        }
    }
    return most;
}

void expectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(actual.size.x, expected.size.x, 0.01f);
    EXPECT_NEAR(actual.size.y, expected.size.y, 0.01f);
}

}  // namespace

// Checks the mapping from canvas units to pixels by laying out four elements once and measuring
// them at three screen sizes.
TEST_F(UiFixture, AnchoredLayoutMapsCanvasUnitsToPixelsAtEveryScreenSize) {
    auto centred = UiFactory::group(*canvas, "Centred");
    // On a 1920 × 1080 screen the centre moves from (960, 540) to (1160, 600), as y points up in
    // canvas units and down on screen. Taking off half the size gives the expected corner (960,
    // 550).
    centred.rect.place(Anchor::kCenter, {200.0f, -60.0f}, {400.0f, 100.0f});
    auto corner = UiFactory::group(*canvas, "Corner");
    corner.rect.place(Anchor::kTopLeft, {50.0f, -30.0f}, {200.0f, 80.0f});
    auto filled = UiFactory::group(*canvas, "Filled");
    // The two pairs are the margins kept at opposite sides, so 1920 − 200 by 1080 − 100 leaves
    // 1720 × 980.
    filled.rect.stretch({100.0f, 50.0f}, {100.0f, 50.0f});
    // A child of a stretched parent, anchored to its right edge and scaled by its own transform.
    auto badge = UiFactory::group(filled.object, "Badge");
    badge.rect.place(Anchor::kRight, {-10.0f, 0.0f}, {100.0f, 100.0f});
    // The scale works about the pivot, here the right edge. That edge stands at 100 + 1720 − 10 =
    // 1810, and the halved width of 50 puts the left side at 1760; around the middle at 540 the
    // height spans 515 to 565.
    badge.object.local().scale = {0.5f, 0.5f};

    // Expected rectangles are in screen pixels, each given as its top left corner and its size.
    struct Case {
        int width, height;
        UiRect centred, corner, filled, badge;
    };
    // For the square screen the centred element works out as (960 + 200) × 0.5 = 580 across and
    // (960 + 60) × 0.5 = 510 down for its centre, and with a size of 200 × 50 its corner lands at
    // (480, 485).
    const Case cases[] = {
        {1920,
         1080,
         {{960, 550}, {400, 100}},
         {{50, 30}, {200, 80}},
         {{100, 50}, {1720, 980}},
         {{1760, 515}, {50, 50}}},
        // 2/3 of every length at 1280 × 720.
        {1280,
         720,
         {{640, 366.667f}, {266.667f, 66.667f}},
         {{33.333f, 20}, {133.333f, 53.333f}},
         {{66.667f, 33.333f}, {1146.667f, 653.333f}},
         {{1173.333f, 343.333f}, {33.333f, 33.333f}}},
        // A square screen keeps the width's scale (0.5); the canvas grows to 1920 × 1920 units and the
        // corner element still sits in the screen's corner.
        {960,
         960,
         {{480, 485}, {200, 50}},
         {{25, 15}, {100, 40}},
         {{50, 25}, {860, 910}},
         {{880, 467.5f}, {25, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Nothing but the screen size changes between the cases, so the frames asked for next have
        // to be worked out from the new size rather than from the one the elements were made at.
        ui().setScreenSize(c.width, c.height);
        expectRect(ui().frameOf(centred.object)->screenBounds(), c.centred);
        expectRect(ui().frameOf(corner.object)->screenBounds(), c.corner);
        expectRect(ui().frameOf(filled.object)->screenBounds(), c.filled);
        expectRect(ui().frameOf(badge.object)->screenBounds(), c.badge);
    }
}

// Lower spans 760 to 1160 across and Upper 860 to 1260, both from 440 to 640 down, which decides
// what each clicked point hits.
TEST_F(UiFixture, ClickReachesOnlyTheTopmostControlAndNeedsPressAndReleaseOnIt) {
    int lower = 0;
    int upper = 0;
    countingButton(*canvas, "Lower", lower, {0, 0}, {400, 200});
    countingButton(*canvas, "Upper", upper, {100, 0}, {400, 200});

    click({1000, 540});  // where both overlap: the later sibling is drawn on top
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
    click({800, 540});  // only the lower one is there
    EXPECT_EQ(lower, 1);

    // Pressed on one, released on the other: neither clicks.
    mouse(SDL_MOUSEBUTTONDOWN, {800, 540});
    // The point 1150 is still inside Lower's rectangle, but Upper lies on top there. The release
    // therefore counts as happening on Upper, and Lower gets no click although the pointer stayed
    // within its bounds.
    mouse(SDL_MOUSEMOTION, {1150, 540});
    mouse(SDL_MOUSEBUTTONUP, {1150, 540});
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 1);
}

// tap() answers nullopt when the control was pressed and otherwise a reason as text. Each obstacle
// is put up, checked and taken away again before the next, so that every refusal has one cause.
TEST_F(UiFixture, TapRefusesHiddenCoveredAndNonInteractableControls) {
    int clicks = 0;
    Button& target = countingButton(*canvas, "PracticePlayBtn", clicks, {0, 0}, {400, 110});
    EXPECT_EQ(ui().tap(target.gameObject()), std::nullopt);
    EXPECT_EQ(clicks, 1);

    target.setInteractable(false);
    EXPECT_EQ(ui().tap(target.gameObject()), "not interactable");
    // The raw mouse path gives no reason, so the unchanged counter is the evidence that it refuses
    // the disabled button as well.
    click(centerOf(target.gameObject()));
    EXPECT_EQ(clicks, 1);
    target.setInteractable(true);

    // A raycast-blocking panel over the button takes the pointer; one that lets it through does not.
    auto cover = UiFactory::panel(*canvas, "msgBoxPanel");
    // The panel is narrower than the button, 300 against 400, and leaves 50 pixels free at either
    // side. The tap is refused all the same, because the button's centre is covered.
    cover.rect.place(Anchor::kCenter, {0, 0}, {300, 300});
    EXPECT_EQ(ui().tap(target.gameObject()), "covered by msgBoxPanel");
    click(centerOf(target.gameObject()));
    EXPECT_EQ(clicks, 1);
    // The panel stays visible and in front; it merely stops taking part in the search for what
    // lies under the pointer.
    cover.part.setRaycastTarget(false);
    EXPECT_EQ(ui().tap(target.gameObject()), std::nullopt);
    EXPECT_EQ(clicks, 2);
    cover.object.setActive(false);

    // An overlay canvas of a higher sort order covers every element of the scene's canvas.
    auto overlay = UiFactory::canvas(scene(), "Overlays", 10);
    auto loading = UiFactory::panel(overlay.object, "loadingBoxPanel");
    loading.rect.stretch();
    EXPECT_EQ(ui().tap(target.gameObject()), "covered by loadingBoxPanel");
    overlay.object.setActive(false);

    // Hidden: inactive, scaled to nothing, off screen, or fully transparent.
    target.gameObject().setActive(false);
    EXPECT_EQ(ui().tap(target.gameObject()), "hidden");
    target.gameObject().setActive(true);
    // A scale of zero leaves the button active but with no area to press.
    target.gameObject().local().scale = {0, 0};
    EXPECT_EQ(ui().tap(target.gameObject()), "hidden");
    target.gameObject().local().scale = {1, 1};
    // Shifted by 3000 units, the centre lies at 3960 pixels on a screen 1920 wide.
    target.rectTransform().setAnchoredPosition({3000, 0});
    EXPECT_EQ(ui().tap(target.gameObject()), "hidden");
    target.rectTransform().setAnchoredPosition({0, 0});
    target.gameObject().getComponent<Image>()->setColor({255, 255, 255, 0});
    EXPECT_EQ(ui().tap(target.gameObject()), "hidden");
    // Still the two clicks from the successful taps: none of the refused ones reached the
    // listener.
    EXPECT_EQ(clicks, 2);
}

// Follows the rasteriser's counter across draws, so that a change which needs new pixels adds one
// and any other adds none.
TEST_F(UiFixture, TextIsRasterisedOnlyWhenWhatShapesItsPixelsChanges) {
    // The three escaped bytes are the UTF-8 form of U+20A6, the naira sign that is looked up in
    // the font further down.
    auto price = UiFactory::text(*canvas, "priceOriText", "\xE2\x82\xA6 2500", 60.0f);
    price.rect.place(Anchor::kCenter, {0, 0}, {600, 120});
    const TextRasterizer& rasterizer = ui().textRasterizer();

    draw();
    const std::size_t first = rasterizer.rasterizations();
    EXPECT_EQ(first, 1u);
    draw();
    // The colour changes between two draws on purpose: it does not shape the glyphs, so the count
    // has to stay where it was.
    price.part.setColor({255, 0, 0, 255});
    draw();
    EXPECT_EQ(rasterizer.rasterizations(), first);  // same string, size, wrap: the texture is reused

    price.part.setText("\xE2\x82\xA6 3000");
    draw();
    EXPECT_EQ(rasterizer.rasterizations(), first + 1);
    price.part.setFontSize(70.0f);
    draw();
    EXPECT_EQ(rasterizer.rasterizations(), first + 2);

    // The naira sign is a real glyph of the font, and it paints pixels.
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(TextRasterizer::kRegularFont, 40);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x20A6));
    TTF_CloseFont(font);
    TTF_Quit();
    // The sign now stands alone and centred, so that lit pixels around the middle can come from
    // nothing else.
    price.part.setText("\xE2\x82\xA6");
    price.part.setColor({255, 255, 255, 255});
    draw();
    const UiRect bounds = ui().frameOf(price.object)->screenBounds();
    int lit = 0;
    // Walks 60 pixels along the middle row. The mask drops alpha, so a pixel counts as lit once it
    // has some colour; asking for more than 5 leaves room for the gaps between the strokes.
    for (float x = bounds.center().x - 30; x < bounds.center().x + 30; x += 1.0f) {
        if ((pixelAt({x, bounds.center().y}) & 0x00FFFFFF) != 0) ++lit;
    }
    EXPECT_GT(lit, 5);
}

// Compares the text as the UI draws it with the same raster copied by hand in the ink's colour,
// over stripes that would show up a wrong alpha.
TEST_F(UiFixture, AnInkedTextAndItsShadowLandAsTheWhiteRasterTintedWould) {
    loadStripes(engine.renderer().textures(), "under");
    auto under = UiFactory::image(*canvas, "Under", "under");
    under.rect.place(Anchor::kTopLeft, {0, 0}, {900, 400});
    // The picture is square and the rectangle is not; without this the stripes would not be
    // stretched over the whole of it.
    under.part.setPreserveAspect(false);
    // The alpha of 230 lets some of the stripes through, which makes the blending part of the
    // comparison.
    constexpr Color kInk{200, 40, 90, 230};
    auto label = UiFactory::text(*canvas, "Label", "Local Deals 15 % OFF", 60.0f, kInk, TextAlign::TopLeft);
    label.rect.place(Anchor::kTopLeft, {200, -200}, {700, 100});
    label.part.setShadow(true);
    label.part.setWrap(false);

    // The comma operator fixes the order: the frame is drawn first and read back second.
    const SdlSurface inked = (draw(), engine.renderer().readPixels());
    // Taken after the draw, since that is what made the raster for this label.
    const TextRasterizer::Raster white = ui().textRasterizer().lastRaster(label.part);
    ASSERT_NE(white.texture, nullptr);
    // The same frame drawn with the white raster tinted by the renderer, as every renderer but the
    // software one draws it.
    label.object.setActive(false);
    // With the label hidden, this frame holds the stripes alone, and the shadow and the text are
    // then laid over them by hand.
    draw();
    label.object.setActive(true);
    // The colour mod multiplies white texels by the tone, which turns them into the tone, and the
    // alpha mod scales their coverage. Both stay set on the texture, so they are set anew for each
    // copy; otherwise the ink would be drawn with the shadow's values.
    const auto copyTinted = [&](float x, float y, Color tone) {
        const SDL_FRect target{x, y, white.size.x, white.size.y};
        SDL_SetTextureColorMod(white.texture, tone.r, tone.g, tone.b);
        SDL_SetTextureAlphaMod(white.texture, tone.a);
        engine.renderer().draws().copy(white.texture, nullptr, &target);
    };
    // The shadow goes first because the text has to cover it. Its offsets of 1.5 and 3 are rounded
    // to whole pixels, so it starts at (202, 203), and its alpha is 126.5 cut to 126.
    copyTinted(std::round(200.0f + 1.5f), std::round(200.0f + 3.0f), {0, 0, 0, 126});  // 230 × 0.55
    copyTinted(200.0f, 200.0f, kInk);
    const SdlSurface tinted = engine.renderer().readPixels();

    int lit = 0;
    for (int y = 190; y < 300; ++y) {
        for (int x = 190; x < 900; ++x) {
            const Uint32 pixel = pixelOf(inked, x, y);
            if ((pixel & 0xFFFFFF) == 0xC8285Au || ((pixel >> 16) & 0xFF) > 150) ++lit;
        }
    }
    EXPECT_GT(lit, 100) << "the text shows in its ink";
    // A tinted copy and a plain one blend through different paths, rounding apart by two levels at most.
    EXPECT_LE(mostApart(inked, tinted, {190, 190, 710, 110}), 2);
}

// The rectangle spans 860 to 1060 pixels, and a line that does not fit spills over its sides
// because it is centred.
TEST_F(UiFixture, AShrinkingTextTooWideForItsRectIsDrawnSmallerInsideIt) {
    auto counter = UiFactory::text(*canvas, "GoldCoinsTxt", "1.234568E+07", 60.0f);
    counter.rect.place(Anchor::kCenter, {0, 0}, {200, 120});
    counter.part.setWrap(false);
    counter.part.setColor({255, 255, 255, 255});
    const UiRect bounds = ui().frameOf(counter.object)->screenBounds();
    // Counts lit pixels in a strip from 60 to 2 pixels left of the rectangle, on every second row.
    // The 2 pixels left out keep a soft glyph edge on the border from counting.
    const auto litOutside = [&] {
        int lit = 0;
        for (float x = bounds.min.x - 60; x < bounds.min.x - 2; x += 1.0f) {
            for (float y = bounds.min.y; y < bounds.max().y; y += 2.0f)
                if ((pixelAt({x, y}) & 0x00FFFFFF) != 0) ++lit;
        }
        return lit;
    };
    draw();
    // Without this check the zero expected after shrinking would prove nothing, as a line that
    // fitted from the start would give it too.
    ASSERT_GT(litOutside(), 0) << "the line is wider than its rect";

    counter.part.setShrinkToFit(true);
    draw();
    EXPECT_EQ(litOutside(), 0);
    // Read after the first fitted draw, so that whatever finding the size cost is already in it
    // and the next draw can be held to no change.
    const std::size_t drawn = ui().textRasterizer().rasterizations();
    draw();
    EXPECT_EQ(ui().textRasterizer().rasterizations(), drawn) << "fitting does not rasterise every frame";
}

// Compares the height that is computed without drawing against that of a real raster. The text has
// a blank line between its paragraphs, which has to count in both.
TEST_F(UiFixture, AWrappedHeightIsTheHeightOfTheBlockAWrappingTextDraws) {
    TextRasterizer& rasterizer = ui().textRasterizer();
    TextRasterizer::Layout layout;
    layout.text =
        "Coins are kept by the game server.\n\nThey buy footballers, balls, backgrounds and boosters.";
    layout.pixelSize = 32;
    layout.wrapWidth = 300;
    // A bare Text serves as the owner the raster is made for; the layout, not this object,
    // supplies the string and the sizes.
    const Text owner;
    const float drawn = rasterizer.rasterFor(owner, engine.renderer().sdl(), layout).size.y;
    // The height has already been copied into drawn, so the raster can be let go. This has to
    // happen while the local owner still exists.
    rasterizer.forget(owner);
    // The comparison is exact, with no tolerance: code that reserves space by the computed height
    // relies on the drawn block filling just that.
    EXPECT_EQ(rasterizer.wrappedHeight(layout.text, 32, false, 300), drawn);
    EXPECT_GT(drawn, rasterizer.wrappedHeight(layout.text, 32, false, 3000))
        << "narrower wraps into more lines";
    // Empty text takes no height at all, not that of one empty line.
    EXPECT_EQ(rasterizer.wrappedHeight("", 32, false, 300), 0.0f);
}

// The real text has to stay readable through the field itself, while the tree, the description and
// the drawn Text component show bullets.
TEST_F(UiFixture, PasswordFieldNeverShowsItsTextInTheTreeOrOnScreen) {
    auto password = UiFactory::inputField(*canvas, "PasswordField", "Password", ContentType::Password);
    password.rect.place(Anchor::kCenter, {0, 0}, {700, 96});
    ASSERT_EQ(ui().typeText(password.object, "s3cret pass", true), std::nullopt);
    draw();

    EXPECT_EQ(password.part.text(), "s3cret pass");
    const std::string bullets = [] {
        // One bullet, U+2022 in UTF-8, for each of the 11 characters of the password, the space
        // included.
        std::string b;
        for (int i = 0; i < 11; ++i) b += "\xE2\x80\xA2";
        return b;
    }();
    EXPECT_EQ(ui().describe(password.object).text, bullets);
    EXPECT_EQ(password.part.textComponent()->text(), bullets);
    // Walks the whole scene rather than the field alone, so that a copy of the password in a child
    // object would be found too. An entry without text counts as empty.
    for (const TreeEntry& entry : ui().tree(scene())) {
        EXPECT_EQ(entry.text.value_or("").find("s3cret"), std::string::npos) << entry.name;
    }
}

// Records both kinds of callback in order, first for text set in one go, then for keys pressed one
// by one.
TEST_F(UiFixture, InputFieldReportsEveryChangeAndTheEndOfEachEdit) {
    auto name = UiFactory::inputField(*canvas, "UsernameField", "User name");
    name.rect.place(Anchor::kCenter, {0, 100}, {700, 96});
    auto phone = UiFactory::inputField(*canvas, "PhoneField", "Phone", ContentType::IntegerNumber);
    phone.rect.place(Anchor::kCenter, {0, -100}, {700, 96});
    phone.part.setCharacterLimit(6);
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    name.part.addValueChangedListener([&](const std::string& text) { changes.push_back(text); });
    name.part.addEndEditListener([&](const std::string& text) { ends.push_back(text); });

    // The driver's type: one change, one end of edit.
    ASSERT_EQ(ui().typeText(name.object, "zelda", true), std::nullopt);
    EXPECT_EQ(changes, std::vector<std::string>{"zelda"});
    EXPECT_EQ(ends, std::vector<std::string>{"zelda"});
    EXPECT_FALSE(name.part.focused());

    // A person: click, type, backspace, Enter.
    changes.clear();
    ends.clear();
    click(centerOf(name.object));
    ASSERT_TRUE(name.part.focused());
    // The expected result has the mark behind the name, so the click before it left the caret at
    // the end of the text.
    typeKeys("!");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    // Typing and deleting report changes but no end: that comes with Enter.
    EXPECT_TRUE(ends.empty());
    key(SDLK_RETURN);
    EXPECT_EQ(changes, (std::vector<std::string>{"zelda!", "zelda", "zeld"}));
    EXPECT_EQ(ends, std::vector<std::string>{"zeld"});

    // Leaving the field open, then clicking another field, ends the first edit.
    ASSERT_EQ(ui().typeText(name.object, "link", false), std::nullopt);
    EXPECT_TRUE(name.part.focused());
    click(centerOf(phone.object));
    EXPECT_EQ(ends.back(), "link");
    EXPECT_TRUE(phone.part.focused());

    // The content type and the limit filter what is typed.
    typeKeys("08a0-12345");
    EXPECT_EQ(phone.part.text(), "080123");
}

// Options are counted from 0, so index 2 is March and 3 lies past the end. Choosing the option
// already chosen succeeds without an event, and a bad index gives a reason and changes nothing.
TEST_F(UiFixture, DropdownSelectsThroughTheDriverAndThroughItsOpenList) {
    auto month = UiFactory::dropdown(*canvas, "MonthDD", {"January", "February", "March"});
    month.rect.place(Anchor::kCenter, {0, 200}, {400, 96});
    std::vector<int> picked;
    month.part.addValueChangedListener([&](int index) { picked.push_back(index); });

    ASSERT_EQ(ui().select(month.object, 2), std::nullopt);
    ASSERT_EQ(ui().select(month.object, 2), std::nullopt);  // no change, no event
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(ui().describe(month.object).text, "March");
    EXPECT_EQ(ui().select(month.object, 3), "no option 3");

    ASSERT_EQ(ui().tap(month.object), std::nullopt);
    // An open list is an object in the scene, named after its dropdown with "List" added, and its
    // rows are named by their index.
    GameObject* row = scene().find("MonthDDList/Option(1)");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(ui().isVisible(*row));
    ASSERT_EQ(ui().tap(*row), std::nullopt);
    EXPECT_EQ(picked, (std::vector<int>{2, 1}));
    EXPECT_EQ(month.part.captionText()->text(), "February");
    // The list is looked for only after a frame has run; the choice itself and its event were
    // already there before it.
    frames(1);
    EXPECT_EQ(scene().find("MonthDDList"), nullptr);

    // A click beside the open list closes it without choosing.
    ASSERT_EQ(ui().tap(month.object), std::nullopt);
    // Far from the dropdown, which spans 760 to 1160 pixels across, and from its list.
    click({100, 1000});
    EXPECT_FALSE(month.part.expanded());
    EXPECT_EQ(picked.size(), 2u);
}

// The viewport is 300 units high and the content 600, so the offset can go from 0 to 300.
TEST_F(UiFixture, ScrollAreaScrollsByWheelAndDragWithoutClickingAndCutsItsRows) {
    auto area = UiFactory::scrollArea(*canvas, "LeaderboardScroll");
    area.rect.place(Anchor::kCenter, {0, 0}, {800, 300});
    RectTransform& content = *area.part.content();
    content.setSizeDelta({0, 60 * 10});
    int clicks = 0;
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        auto row = UiFactory::button(content.gameObject(), "Row" + std::to_string(i), "row");
        // Anchored to both top corners with a width delta of 0, a row is as wide as the content.
        // The pivot at the top lets row i start 60 × i units down, and a height of 58 leaves a gap
        // of 2 between rows.
        row.rect.setAnchorMin(Anchor::kTopLeft);
        row.rect.setAnchorMax(Anchor::kTopRight);
        row.rect.setPivot(Anchor::kTop);
        row.rect.setAnchoredPosition({0, -60.0f * i});
        row.rect.setSizeDelta({0, 58});
        row.part.addListener([&clicks] { ++clicks; });
        rows.push_back(&row.part);
    }
    EXPECT_FLOAT_EQ(area.part.maxScrollOffset(), 300.0f);
    // Row 7 starts at 420 units, past the 300 that are on show.
    EXPECT_EQ(ui().tap(rows[7]->gameObject()), "hidden");  // below the viewport

    ui().scrollWheel(centerOf(area.object), -2.0f);  // two notches down
    EXPECT_FLOAT_EQ(area.part.scrollOffset(), 2 * ScrollArea::kWheelStep);
    // Ten more notches would run past the end, so the offset stops at 300. Row 7 then lies 120 to
    // 178 units below the top of the viewport and can be tapped.
    ui().scrollWheel(centerOf(area.object), -10.0f);
    EXPECT_FLOAT_EQ(area.part.scrollOffset(), 300.0f);
    EXPECT_EQ(ui().tap(rows[7]->gameObject()), std::nullopt);
    EXPECT_EQ(clicks, 1);

    // Dragging down by 100 px (100 canvas units at this size) from a row scrolls back without a click.
    const Vec2 start = centerOf(rows[7]->gameObject());
    // The press lands on a button, yet the movement has to become a scroll. The offset falls from
    // 300 to 200, so the whole 100 pixels count, and the counter still holds the one click from
    // the tap.
    mouse(SDL_MOUSEBUTTONDOWN, start);
    mouse(SDL_MOUSEMOTION, start + Vec2{0, 50});
    mouse(SDL_MOUSEMOTION, start + Vec2{0, 100});
    mouse(SDL_MOUSEBUTTONUP, start + Vec2{0, 100});
    EXPECT_NEAR(area.part.scrollOffset(), 200.0f, 0.01f);
    EXPECT_EQ(clicks, 1);
}

// Checks the stick through the input axis the game reads, first with the mouse, then with two
// numbered pointers at once.
TEST_F(UiFixture, JoystickDragFeedsTheAxisAndResetOrHidingZeroesIt) {
    auto controls = UiFactory::group(*canvas, "ControllerUI");
    controls.rect.stretch();
    auto stick = UiFactory::joystick(controls.object, "Joystick");
    stick.rect.place(Anchor::kBottomLeft, {100, 100}, {320, 320});
    auto jump = UiFactory::jumpButton(controls.object, "JumpBtn");
    jump.rect.place(Anchor::kBottomRight, {-100, 100}, {230, 230});
    const Input& input = engine.input();
    const Vec2 center = centerOf(stick.object);

    mouse(SDL_MOUSEBUTTONDOWN, center);
    mouse(SDL_MOUSEMOTION, center + Vec2{80, 0});  // half the 160-unit radius to the right
    EXPECT_NEAR(input.axis(Input::Axis::Horizontal), 0.5f, 0.01f);
    EXPECT_NEAR(stick.part.knob()->anchoredPosition().x, 80.0f, 0.01f);
    // The pull is cut to the length of the radius but keeps its direction: 400 of a length of
    // about 401.1 gives −0.997 across, within the tolerance of −0.99.
    mouse(SDL_MOUSEMOTION, center + Vec2{-400, -30});  // beyond the rim: full left
    EXPECT_NEAR(input.axis(Input::Axis::Horizontal), -0.99f, 0.01f);
    mouse(SDL_MOUSEBUTTONUP, center + Vec2{-400, -30});
    // Letting go has to give exactly 0, not merely something small, and bring the knob back to the
    // middle.
    EXPECT_EQ(input.axis(Input::Axis::Horizontal), 0.0f);
    EXPECT_EQ(stick.part.knob()->anchoredPosition(), Vec2{});

    ui().pointerDown(7, center);
    ui().pointerMove(7, center + Vec2{160, 0});
    EXPECT_NEAR(input.axis(Input::Axis::Horizontal), 1.0f, 0.01f);
    // The reset happens while pointer 7 is still down. The axis drops to 0 at once, and the next
    // move of the same pointer drives the stick again.
    stick.part.resetJoystick();
    EXPECT_EQ(input.axis(Input::Axis::Horizontal), 0.0f);
    ui().pointerMove(7, center + Vec2{-160, 0});
    // A different pointer number, so the button is held while the stick keeps its own pointer;
    // both are checked after the same frame.
    ui().pointerDown(8, centerOf(jump.object));  // a second finger on the jump button
    engine.frame(kFrame);
    EXPECT_TRUE(input.button(Input::Button::Jump));
    EXPECT_NEAR(input.axis(Input::Axis::Horizontal), -1.0f, 0.01f);

    // Both pointers are still down here and no release ever comes, so hiding the parent has to let
    // go of the axis and the button by itself.
    controls.object.setActive(false);  // the game's controls hidden at game over
    engine.frame(kFrame);
    EXPECT_EQ(input.axis(Input::Axis::Horizontal), 0.0f);
    EXPECT_FALSE(input.button(Input::Button::Jump));
}

// Steps the engine by 0.1 s at a time, so that the expected scale can be worked out for each
// frame.
TEST_F(UiFixture, TweenGrowsScaleOverItsTimeInScaledTimeAndCompletesOnce) {
    auto popUp = UiFactory::panel(*canvas, "GameOverPopUp");
    popUp.object.local().scale = {0, 0};
    int completed = 0;
    TweenOptions options;
    options.onComplete = [&completed] { ++completed; };
    engine.tweens().scale(popUp.object, {1, 1}, 0.3f, options);

    // After three steps the 0.3 s are up. The fourth runs past the end, to show that the scale
    // stays at 1 and that the callback is not called a second time.
    const float expected[] = {0.1f / 0.3f, 0.2f / 0.3f, 1.0f, 1.0f};
    for (float value : expected) {
        engine.frame(0.1f);
        EXPECT_NEAR(popUp.object.local().scale.x, value, 1e-4f);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(engine.tweens().isTweening(popUp.object));

    // Eased, and frozen while the time scale is 0 unless it runs on unscaled time.
    popUp.object.local().scale = {0, 0};
    TweenOptions eased;
    eased.ease = Ease::OutBack;
    engine.tweens().scale(popUp.object, {1, 1}, 0.3f, eased);
    auto spinner = UiFactory::spinner(*canvas, "Spinner");
    TweenOptions unscaled;
    unscaled.unscaledTime = true;
    engine.tweens().rotateBy(spinner.object, -360.0f, 2.0f, unscaled);
    engine.frame(0.1f);
    EXPECT_NEAR(popUp.object.local().scale.x, applyEase(Ease::OutBack, 1.0f / 3.0f), 1e-4f);
    // A linear tween would stand at 0.333 after a third of its time, so this shows that the easing
    // was really applied.
    EXPECT_GT(popUp.object.local().scale.x, 0.5f);
    // From here scaled time stands still: the pop-up keeps its value through two more frames,
    // while the spinner on unscaled time goes on.
    engine.setTimeScale(0.0f);
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_NEAR(popUp.object.local().scale.x, applyEase(Ease::OutBack, 1.0f / 3.0f), 1e-4f);
    // A turn of 360 degrees in 2 s is 180 per second, and three frames of 0.1 s make 54. The two
    // frames run at time scale 0 are included.
    EXPECT_NEAR(spinner.object.local().rotation, -54.0f, 1e-3f);
}

// One tween repeats without end and starts over each time, the other goes there and back once.
TEST_F(UiFixture, RepeatingTweensRestartOrTurnBack) {
    auto spinner = UiFactory::spinner(*canvas, "LoadingSpinner");
    TweenOptions forever;
    // A negative count stands for no end, which is why the spinner is still tweening at the bottom
    // of the test.
    forever.repeats = -1;
    engine.tweens().rotateBy(spinner.object, -360.0f, 2.0f, forever);
    auto badge = UiFactory::group(*canvas, "Badge");
    TweenOptions pingPong;
    // One repeat means one further run after the first. As it runs backwards, the whole trip takes
    // 2 s: at 1.5 s the badge is back at 50 and at 2.4 s it rests at 0.
    pingPong.repeats = 1;
    pingPong.loop = TweenLoop::PingPong;
    engine.tweens().moveAnchored(badge.object, {100, 0}, 1.0f, pingPong);

    for (int i = 0; i < 5; ++i) engine.frame(0.3f);  // 1.5 s
    EXPECT_NEAR(spinner.object.local().rotation, -270.0f, 1e-2f);
    EXPECT_NEAR(badge.rect.anchoredPosition().x, 50.0f, 1e-3f);  // on its way back
    for (int i = 0; i < 3; ++i) engine.frame(0.3f);  // 2.4 s: the turn restarted from its start angle
    // The second turn began at 2.0 s, so 0.4 s of it gives −72 degrees; a tween that kept adding
    // up would stand at −432.
    EXPECT_NEAR(spinner.object.local().rotation, -72.0f, 1e-2f);
    EXPECT_NEAR(badge.rect.anchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_FALSE(engine.tweens().isTweening(badge.object));
    EXPECT_TRUE(engine.tweens().isTweening(spinner.object));
}

// Covers the three ways a tween can end early: cancelled, its object destroyed, or its scene
// replaced.
TEST_F(UiFixture, CancelledAndDestroyedTweensStopSafely) {
    auto popUp = UiFactory::panel(*canvas, "PopUp");
    popUp.object.local().scale = {0, 0};
    int completed = 0;
    TweenOptions options;
    options.onComplete = [&completed] { ++completed; };
    engine.tweens().scale(popUp.object, {1, 1}, 0.3f, options);
    engine.frame(0.1f);
    engine.tweens().cancel(popUp.object);
    // Long enough for the cancelled tween to have finished. The scale stays at the third it had
    // reached, neither put back nor completed, and the callback is not called.
    engine.frame(0.3f);
    EXPECT_NEAR(popUp.object.local().scale.x, 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(completed, 0);

    // Tweens of an object destroyed now, or freed with the scene, never touch it again.
    engine.tweens().scale(popUp.object, {2, 2}, 0.3f, options);
    auto other = UiFactory::panel(*canvas, "Other");
    engine.tweens().moveAnchored(other.object, {0, 300}, 1.0f, options);
    popUp.object.destroy();
    engine.frame(0.1f);
    // From here on popUp, other and the fixture's canvas belong to the replaced scene. The test
    // therefore reads nothing but its own counter afterwards.
    engine.scenes().loadScene(0);
    engine.frame(0.1f);
    engine.frame(0.5f);
    EXPECT_EQ(completed, 0);
}

// Probes single pixels whose colour follows from the geometry: the button spans 760 to 1160 by 480
// to 600, the scroll area 0 to 200 both ways.
TEST_F(UiFixture, DrawsRoundedShapesAndClipsToScrollAreas) {
    auto button = UiFactory::button(*canvas, "PlayBtn", "PLAY");
    button.rect.place(Anchor::kCenter, {0, 0}, {400, 120});
    auto area = UiFactory::scrollArea(*canvas, "Area");
    area.rect.place(Anchor::kTopLeft, {0, 0}, {200, 200});
    area.part.content()->setSizeDelta({0, 400});
    auto tall = UiFactory::panel(area.part.content()->gameObject(), "Tall", {255, 0, 0, 255}, 0.0f);
    // Without shadow and outline the panel is plain red up to its edge, so the probed pixels are
    // not mixed with another colour.
    tall.part.style().shadowSize = 0.0f;
    tall.part.style().outlineWidth = 0.0f;
    // Twice the size of the area in both directions, so that the panel would reach the pixel at
    // (300, 100) if nothing cut it.
    tall.rect.place(Anchor::kTopLeft, {0, 0}, {400, 400});
    draw();

    // The theme's accent put together in the screen's 0xAARRGGBB order, fully opaque.
    const Uint32 gold =
        0xFF000000 | (UiTheme::kAccent.r << 16) | (UiTheme::kAccent.g << 8) | UiTheme::kAccent.b;
    EXPECT_EQ(pixelAt({820, 500}), gold);             // inside the button, clear of its caption
    EXPECT_NE(pixelAt({761, 481}), gold);             // the rounded corner leaves the very corner out
    EXPECT_EQ(pixelAt({100, 100}), 0xFFFF0000u);      // inside the scroll area
    EXPECT_EQ(pixelAt({300, 100}) & 0x00FF0000, 0u);  // the red content is cut at the area's edge
}

// An opaque cover over the whole screen lets the UI skip what lies below it. The count of
// rasterised texts shows the skipping, the pixels show that the result is right.
TEST_F(UiFixture, NothingUnderAnOpaqueFullScreenCoverIsDrawnAndWhatFollowsItIs) {
    auto under = UiFactory::text(*canvas, "Under", "under the cover", 60.0f);
    under.rect.place(Anchor::kCenter, {0, 0}, {600, 120});
    // The higher sort order puts this canvas, and so the cover, above the fixture's own canvas
    // with the text.
    GameObject& top = UiFactory::canvas(scene(), "Top", 5).object;
    auto cover = UiFactory::panel(top, "Cover", {0, 0, 255, 255}, 0.0f);
    cover.part.style().shadowSize = 0.0f;
    cover.part.style().outlineWidth = 0.0f;
    cover.rect.stretch();
    // Comes after the cover in the same canvas, so it is drawn on top of it and must not be
    // skipped along with the text.
    auto above = UiFactory::panel(top, "Above", {0, 255, 0, 255}, 0.0f);
    above.part.style().shadowSize = 0.0f;
    above.rect.place(Anchor::kTopLeft, {0, 0}, {100, 100});
    const TextRasterizer& rasterizer = ui().textRasterizer();

    draw();
    // Asked after draw(), which is what looks for a cover; a change to the panel shows in the
    // answer once it has been drawn.
    EXPECT_TRUE(ui().hidesWorld());
    EXPECT_EQ(rasterizer.rasterizations(), 0u) << "the hidden text is not even rasterised";
    EXPECT_EQ(pixelAt({960, 540}), 0xFF0000FFu);
    EXPECT_EQ(pixelAt({50, 50}), 0xFF00FF00u);

    // What lets anything through is no cover: a see-through fill, a rounded one, one short of an edge.
    const auto uncovers = [&](const char* what, const std::function<void()>& change,
                              const std::function<void()>& undo) {
        change();
        draw();
        EXPECT_FALSE(ui().hidesWorld()) << what;
        undo();
    };
    uncovers(
        "see-through",
        [&] {
            // One step below opaque is already enough to let something through.
            cover.part.setColor({0, 0, 255, 254});
        },
        [&] {
            cover.part.setColor({0, 0, 255, 255});
        });
    uncovers(
        "rounded", [&] { cover.part.style().cornerRadius = 8.0f; },
        [&] { cover.part.style().cornerRadius = 0.0f; });
    uncovers(
        "short of an edge",
        [&] {
            // Leaves a strip of one unit open along one side of the screen.
            cover.rect.stretch({0, 0}, {1, 0});
        },
        [&] { cover.rect.stretch(); });
    // The three uncovered draws share one raster, as the text itself did not change between them.
    EXPECT_EQ(rasterizer.rasterizations(), 1u) << "drawn once something let it through";
    cover.object.setActive(false);
    draw();
    EXPECT_FALSE(ui().hidesWorld());
}

// A shape that looks the same in successive draws is kept as a texture and copied from then on.
// The copy has to match the direct drawing and to follow the element when it moves.
TEST_F(UiFixture, PanelsThatHoldStillAreCopiedLookingAsWhenDrawnAndFollowTheirElement) {
    auto panel = UiFactory::panel(*canvas, "Panel", {40, 90, 160, 230}, 36.0f);
    panel.rect.place(Anchor::kTopLeft, {200, -150}, {420, 180});
    // Shadow, outline and rounded corners give the panel soft, half transparent edges, which is
    // where a copy would differ first.
    panel.part.style().shadowSize = 24.0f;
    panel.part.style().outlineWidth = 4.0f;
    panel.part.style().outlineColor = {250, 250, 250, 200};
    // Each call is one more draw, so the number of calls decides whether the panel is drawn
    // directly, kept or copied.
    const auto snapshot = [&] {
        draw();
        return engine.renderer().readPixels();
    };
    const auto channelsApart = [](Uint32 a, Uint32 b) {
        int most = 0;
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        return most;
    };
    const auto pixel = [](const SdlSurface& pixels, int x, int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                               y * pixels->pitch)[x];
    };
    const SdlSurface drawn = snapshot();  // drawn triangle by triangle
    snapshot();                           // the same again: kept
    const SdlSurface copied = snapshot();
    // Blending rounds a little differently in a copy; nothing shows.
    for (int y = 100; y < 400; ++y) {
        for (int x = 150; x < 700; ++x)
            ASSERT_LE(channelsApart(pixel(drawn, x, y), pixel(copied, x, y)), 3) << x << "," << y;
    }

    // Moved, the kept panel lands at its element's new place.
    panel.rect.place(Anchor::kTopLeft, {700, -150}, {420, 180});
    const SdlSurface moved = snapshot();
    // Every seventh pixel both ways is enough to notice a wrong place, and it spares the test the
    // full comparison made above.
    for (int y = 100; y < 400; y += 7) {
        for (int x = 150; x < 700; x += 7)
            ASSERT_LE(channelsApart(pixel(drawn, x, y), pixel(moved, x + 500, y)), 3);
    }
}

TEST_F(UiFixture, APictureInARoundedShapeIsKeptLookingAsWhenDrawnOverWhatIsUnderIt) {
    // Stripes under a picture whose right half is see-through: a changed soft edge or alpha would show
    // against them.
    loadStripes(engine.renderer().textures(), "under");
    // The left half is opaque, the right half is white at 0.4 and a dark band runs across both, so
    // one picture holds solid, see-through and sharply changing parts.
    engine.renderer().textures().loadFromBytes(
        "ad/9",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40" viewBox="0 0 60 40">)"
        R"(<rect width="30" height="40" fill="#e04020"/><rect x="30" width="30" height="40")"
        R"( fill="#ffffff" fill-opacity="0.4"/><rect y="15" width="60" height="10" fill="#101080"/></svg>)");
    auto under = UiFactory::image(*canvas, "Under", "under");
    under.rect.place(Anchor::kTopLeft, {100, -100}, {500, 400});
    under.part.setPreserveAspect(false);
    auto picture = UiFactory::image(*canvas, "canvasAd", "ad/9");
    // At 420 × 280 the rectangle has the picture's own proportions of 3 to 2, so the picture
    // reaches all four rounded corners.
    picture.rect.place(Anchor::kTopLeft, {150, -150}, {420, 280});
    picture.part.style().cornerRadius = 40.0f;
    picture.part.setColor({230, 240, 255, 220});

    const SdlSurface drawn = (draw(), engine.renderer().readPixels());  // drawn triangle by triangle
    // Read after the first draw, so that the stripes or anything else kept by then does not count
    // towards the one new shape expected.
    const std::size_t keptBefore = ui().keptShapes();
    draw();  // held still: kept
    const SdlSurface copied = (draw(), engine.renderer().readPixels());
    EXPECT_EQ(ui().keptShapes(), keptBefore + 1);
    // A copy's blending divides by 256 rather than 255, two levels at most; an edge with another alpha would
    // stand tens of levels apart against the stripes.
    EXPECT_LE(mostApart(drawn, copied, {140, 140, 440, 300}), 2);
    ui().releaseRenderer();
}

// Goes through both ways of keeping an opaque panel and tells them apart by how many pixels were
// kept.
TEST_F(UiFixture, OpaquePanelsAreKeptLookingAsWhenDrawnOverWhatIsUnderThem) {
    loadStripes(engine.renderer().textures(), "under");
    auto under = UiFactory::image(*canvas, "Under", "under");
    under.rect.place(Anchor::kTopLeft, {0, 0}, {1000, 600});
    under.part.setPreserveAspect(false);
    // With a faint outline the middle is one colour and filled, with a wide one it holds outline and body
    // and the whole shape blends: either way the kept shape lands as drawn. A filled middle is not kept,
    // only the rim around it.
    struct Case {
        float outlineWidth;
        Color outlineColor;
        // True when only the rim is to be kept. That has to cost less than half of the panel's
        // 280000 pixels, while the whole shape with its shadow costs more than the panel itself.
        bool rimOnly;
    };
    for (const Case& shape :
         {Case{2.0f, {255, 255, 255, 60}, true}, Case{20.0f, {250, 200, 40, 255}, false}}) {
        auto panel = UiFactory::panel(*canvas, "Panel", {22, 29, 46, 255}, 36.0f);
        panel.rect.place(Anchor::kTopLeft, {100, -100}, {700, 400});
        panel.part.style().outlineWidth = shape.outlineWidth;
        panel.part.style().outlineColor = shape.outlineColor;
        const SdlSurface drawn = (draw(), engine.renderer().readPixels());
        // Both counters are read again in each pass, so that what the first panel left in the
        // cache does not count for the second.
        const std::size_t keptBefore = ui().keptShapes();
        const std::size_t pixelsBefore = ui().keptShapePixels();
        draw();
        const SdlSurface copied = (draw(), engine.renderer().readPixels());
        EXPECT_EQ(ui().keptShapes(), keptBefore + 1) << shape.outlineWidth;
        const std::size_t panelPixels = 700 * 400;
        const std::size_t keptPixels = ui().keptShapePixels() - pixelsBefore;
        if (shape.rimOnly)
            EXPECT_LT(keptPixels, panelPixels / 2);
        else
            EXPECT_GT(keptPixels, panelPixels);
        // The panel spans 100..800 × 100..500 pixels. Its middle lands exactly as drawn; its shadow and soft
        // edge, blended into a clear texture and blended again, within a few levels.
        EXPECT_EQ(mostApart(drawn, copied, {140, 140, 620, 320}), 0) << shape.outlineWidth;
        // Reaches 40 pixels beyond the panel on all sides to take in the shadow.
        EXPECT_LE(mostApart(drawn, copied, {60, 60, 780, 480}), 6) << shape.outlineWidth;
        // The old panel has to be gone before the next pass, which puts its own in the same place;
        // the frame completes the removal.
        panel.object.destroy();
        frames(1);
    }
    ui().releaseRenderer();
}

// What lies wholly behind an opaque panel need not be drawn. The test compares such a frame with
// one where nothing may be left out.
TEST_F(UiFixture, WhatAnOpaquePanelHidesIsLeftOutWithoutASeam) {
    loadStripes(engine.renderer().textures(), "under");
    auto under = UiFactory::image(*canvas, "Under", "under");
    under.rect.stretch();
    under.part.setPreserveAspect(false);
    // One image wholly under the panel, one reaching out of it, then a see-through cover and the panel.
    for (const auto& [name, at] :
         {std::pair{"Hidden", Vec2{700, -400}}, std::pair{"Peeking", Vec2{150, -400}}}) {
        auto image = UiFactory::image(*canvas, name, "under");
        image.rect.place(Anchor::kTopLeft, at, {300, 200});
    }
    auto cover = UiFactory::panel(*canvas, "Cover", {6, 10, 22, 175}, 0.0f);
    cover.rect.stretch();
    cover.part.style().shadowSize = 0.0f;
    cover.part.style().outlineWidth = 0.0f;
    auto panel = UiFactory::panel(cover.object, "Panel", {240, 244, 250, 255}, 40.0f);
    panel.rect.place(Anchor::kCenter, {0, 0}, {1200, 700});

    // Drawn around the panel's middle, the frame is the one drawn whole under a panel a hair see-through.
    frames(3);
    const SdlSurface around = (draw(), engine.renderer().readPixels());
    // At 254 the panel no longer counts as opaque, so everything under it has to be drawn. Its own
    // look changes by a level or so, which the tolerance takes up.
    panel.part.setColor({240, 244, 250, 254});
    frames(3);
    const SdlSurface whole = (draw(), engine.renderer().readPixels());
    // Compares the whole screen, because a seam could appear anywhere along the border between
    // what was drawn and what was left out.
    EXPECT_LE(mostApart(around, whole, {0, 0, 1920, 1080}), 2);
    ui().releaseRenderer();
}

// Needs sprites from a manifest, so it writes one into a temporary folder and draws to a renderer
// of its own instead of the engine's.
TEST_F(UiFixture, SlicedSpritesKeepTheirEdgesAndLoadedPicturesDrawByKey) {
    // Red, green and blue bands of 10 pixels; only the green middle may stretch.
    TempFolder art;
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the manifest and the pictures are read.
    std::ofstream(art / "bands.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10" viewBox="0 0 30 10">)"
           R"(<rect x="0" width="10" height="10" fill="#ff0000"/><rect x="10" width="10" height="10" fill="#00ff00"/>)"
           R"(<rect x="20" width="10" height="10" fill="#0000ff"/></svg>)";
    std::ofstream(art / "manifest.toml")
        << "[sprites]\n\"bands\" = { file = \"bands.svg\", size = [30, 10] }\n";
    const auto screen = Renderer::headless(
        {1920, 1080}, ArtManifest::load(art / "manifest.toml", engine.log()), engine.log());
    // Loaded under a key that the manifest does not have, to show that an image finds such a
    // picture by its key alone.
    screen->textures().loadFromBytes(
        "ad/7", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
                R"(<rect width="8" height="8" fill="#ff0000"/></svg>)");

    auto sliced = UiFactory::image(*canvas, "Sliced", "bands");
    sliced.rect.place(Anchor::kTopLeft, {0, 0}, {300, 50});
    sliced.part.setPreserveAspect(false);
    // Keeps 10 pixels at the left and right as they are and none at the top and bottom. On an
    // element 300 wide that leaves 280 pixels for the green middle to fill.
    sliced.part.setSlice({10, 10, 0, 0});
    auto picture = UiFactory::image(*canvas, "canvasAd", "ad/7");
    picture.rect.place(Anchor::kTopLeft, {400, 0}, {100, 100});
    // Drawn patch by patch first, then (held still) copied from the shape cache: the same either way.
    for (int frame = 0; frame < 3; ++frame) {
        ui().draw(screen->draws(), &screen->textures());
        const SdlSurface pixels = screen->readPixels();
        const auto at = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                   y * pixels->pitch)[x];
        };
        // Column 4 lies in the left border, 150 in the stretched middle and 295 in the right
        // border, which runs from 290 to 300.
        EXPECT_EQ(at(4, 25), 0xFFFF0000u) << frame;
        EXPECT_EQ(at(150, 25), 0xFF00FF00u) << frame;
        EXPECT_EQ(at(295, 25), 0xFF0000FFu) << frame;
        EXPECT_EQ(at(450, 50), 0xFFFF0000u) << frame;
    }
    // The screen is local to this test and goes away at its end, so the UI has to let go of what
    // it made with that renderer first.
    ui().releaseRenderer();
}

// The borders of 10 and 10 use up the whole picture of 20, but the element is 25 wide, so 5
// columns in the middle have no part of the picture of their own.
TEST_F(UiFixture, BordersThatMeetInThePictureLeaveNoGapWhereTheScreenHasRoomBetweenThem) {
    // Red and blue halves of 10 pixels each, sliced where they meet: nothing of the picture is left to
    // stretch, yet the element is wider than both borders.
    TempFolder art;
    std::ofstream(art / "halves.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
           R"(<rect x="0" width="10" height="10" fill="#ff0000"/><rect x="10" width="10" height="10" fill="#0000ff"/></svg>)";
    std::ofstream(art / "manifest.toml")
        << "[sprites]\n\"halves\" = { file = \"halves.svg\", size = [20, 10] }\n";
    const auto screen = Renderer::headless(
        {1920, 1080}, ArtManifest::load(art / "manifest.toml", engine.log()), engine.log());
    auto sliced = UiFactory::image(*canvas, "Sliced", "halves");
    sliced.rect.place(Anchor::kTopLeft, {0, 0}, {25, 40});
    sliced.part.setPreserveAspect(false);
    sliced.part.setSlice({10, 10, 0, 0});
    for (int frame = 0; frame < 3; ++frame) {  // patch by patch, then from the shape cache
        // Starts from a fresh screen each time; otherwise a gap could be hidden by what the
        // previous frame had left there.
        screen->beginFrame();
        ui().draw(screen->draws(), &screen->textures());
        const SdlSurface pixels = screen->readPixels();
        // Checks each column of the element along row 20, halfway down its height of 40. A column
        // nothing was drawn to would read as black.
        for (int x = 0; x < 25; ++x) {
            const Uint32 pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                                 20 * pixels->pitch)[x];
            EXPECT_NE(pixel & 0x00FFFFFF, 0u) << "column " << x << ", frame " << frame;
        }
    }
    ui().releaseRenderer();
}

// Measures the caption's width in lit pixels at full and at half scale, with the scale set on the
// parent and not on the text.
TEST_F(UiFixture, TextsScaleWithTheElementThatHoldsThemAboutItsPivot) {
    auto holder = UiFactory::group(*canvas, "Holder");
    holder.rect.place(Anchor::kCenter, {0, 0}, {900, 200});
    auto caption = UiFactory::text(holder.object, "Caption", "MMMMMMMM", 90.0f);
    caption.rect.stretch();
    // Draws and returns the first and last column with a lit pixel, or −1 for both if there is
    // none. The rows 440 to 640 are those of the holder, and one lit pixel settles a column, hence
    // the break.
    const auto litColumns = [&] {
        draw();
        const SdlSurface pixels = engine.renderer().readPixels();
        int first = -1, last = -1;
        for (int x = 0; x < 1920; ++x) {
            for (int y = 440; y < 640; ++y) {
                const Uint32 pixel = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch)[x];
                if ((pixel & 0x00FFFFFF) == 0) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
        return std::pair{first, last};
    };
    const auto [fullFirst, fullLast] = litColumns();
    // Makes sure that some text was found, as −1 and −1 would otherwise pass for a very narrow
    // one.
    ASSERT_GE(fullFirst, 0);
    holder.object.local().scale = {0.5f, 0.5f};
    const auto [halfFirst, halfLast] = litColumns();
    // Half the width, give or take the pixels that glyph shapes and soft edges round to at the
    // smaller size. The check after it compares the middles, which stay in place because the
    // holder's pivot is its centre.
    EXPECT_NEAR(halfLast - halfFirst, (fullLast - fullFirst) / 2.0, 3.0);
    EXPECT_NEAR((halfFirst + halfLast) / 2.0, (fullFirst + fullLast) / 2.0, 2.0) << "centred as before";
}

/// A paged view 1200 wide (the viewport 960 between its page buttons) over `pages` pages, each with a
/// button "Card<i>" that counts its clicks.
struct PagedViewFixture : UiFixture {
    // Null until build() has run, as is group; a test has to call it before any other helper of
    // this fixture.
    ScrollSnapRect* view = nullptr;
    GameObject* group = nullptr;
    std::vector<Button*> cards;
    // One counter shared by all the cards, so it tells how often a card was clicked but not which.
    int cardClicks = 0;

    // Lays out the pages side by side and runs one frame, after which the view stands at its
    // starting page with its dots made.
    void build(int pages, int startingPage = 0) {
        auto made = UiFactory::pagedView(*canvas, "Shelf");
        made.rect.place(Anchor::kCenter, {0, 0}, {1200, 500});
        // Set before the first frame, which is when the view goes to that page without gliding.
        made.part.startingPage = startingPage;
        view = &made.part;
        group = &made.object;
        // The content has to be exactly as wide as its pages together: three pages of 960 make
        // 2880 units.
        view->content()->setSizeDelta({960.0f * pages, 0.0f});
        for (int i = 0; i < pages; ++i) {
            auto card = UiFactory::button(view->content()->gameObject(), "Card" + std::to_string(i), "card");
            // A card 400 wide placed 280 into its page leaves 280 on the other side too, so it
            // sits in the page's middle.
            card.rect.place(Anchor::kLeft, {960.0f * i + 280.0f, 0}, {400, 300});
            card.part.addListener([this] { ++cardClicks; });
            cards.push_back(&card.part);
        }
        frames(1);
    }
    // The content moves to the left as later pages come into view, so the sign is turned around:
    // page i rests at 960 × i.
    float scrolled() { return -view->content()->anchoredPosition().x; }
    // The name has to exist below the view, as the result of the search is dereferenced unchecked.
    GameObject& child(const char* name) { return *group->find(name); }
    // Lets 1.5 s pass, which is enough for the glides in these tests to come to rest.
    void settle() { frames(90); }
    /// A mouse drag across the viewport's middle, `dx` pixels, taking `frameCount` frames.
    void drag(float dx, int frameCount) {
        const Vec2 from = centerOf(view->gameObject()) + Vec2{0, 180};
        mouse(SDL_MOUSEBUTTONDOWN, from);
        // Counting from 1 puts the last motion at the full distance. One frame per motion gives
        // the drag its speed: 300 pixels in 40 frames are 7.5 per frame, 150 in 6 frames are 25.
        for (int i = 1; i <= frameCount; ++i) {
            mouse(SDL_MOUSEMOTION, from + Vec2{dx * i / frameCount, 0});
            frames(1);
        }
        mouse(SDL_MOUSEBUTTONUP, from + Vec2{dx, 0});
    }
};

// Follows the page number, the offset, the dots and the page buttons through a walk from the
// middle page to the last and back to the first.
TEST_F(PagedViewFixture, ButtonsAndDotsFollowThePageAndTheRowGlidesToIt) {
    build(3, 1);
    EXPECT_EQ(view->pageCount(), 3);
    EXPECT_FLOAT_EQ(scrolled(), 960.0f) << "the starting page is shown at once";
    ASSERT_EQ(view->pageDots().size(), 3u);
    EXPECT_EQ(view->pageDots()[1]->color(), UiTheme::kAccent);
    EXPECT_NE(view->pageDots()[0]->color(), UiTheme::kAccent);
    // The card of page 0 is active but scrolled out of the viewport.
    EXPECT_EQ(ui().tap(cards[0]->gameObject()), "hidden");

    EXPECT_EQ(ui().tap(child("nextScreen")), std::nullopt);
    // The page number changes with the tap itself, while the content takes frames to get there;
    // that is why the offset is compared only later.
    EXPECT_EQ(view->currentPage(), 2);
    frames(3);
    EXPECT_GT(scrolled(), 960.0f);
    EXPECT_LT(scrolled(), 1920.0f) << "it glides rather than jumps";
    settle();
    EXPECT_FLOAT_EQ(scrolled(), 1920.0f);
    EXPECT_FALSE(view->gliding());
    EXPECT_EQ(view->pageDots()[2]->color(), UiTheme::kAccent);
    EXPECT_EQ(ui().tap(child("nextScreen")), "not interactable") << "the last page has no next";

    // Two taps with no frame between them turn two pages, from 2 to 0, so the second does not have
    // to wait for the first glide.
    ui().tap(child("previousScreen"));
    ui().tap(child("previousScreen"));
    settle();
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_FLOAT_EQ(scrolled(), 0.0f);
    EXPECT_EQ(ui().tap(child("previousScreen")), "not interactable");
    EXPECT_EQ(ui().tap(cards[0]->gameObject()), std::nullopt);
    EXPECT_EQ(cardClicks, 1);
}

// The cases run one after another on the same view, so each starts from the page the one before
// ended on: 0, 0, 1, 2, 1, 1 and at last 2. Reordering them changes what they expect.
TEST_F(PagedViewFixture, ADragSnapsToTheNearestPageAndAQuickSwipeTurnsOne) {
    build(3);
    struct Case {
        const char* what;
        float dx;  // pixels, negative to the left
        int frames;
        // The page expected once the view has come to rest, not how many pages were turned.
        int page;
    };
    const Case cases[] = {
        {"a slow short drag springs back", -300, 40, 0},
        {"a slow drag past half a page snaps on", -600, 40, 1},
        {"a quick swipe turns one page", -150, 6, 2},
        {"a quick swipe back turns one page back", 150, 6, 1},
        {"a quick swipe shorter than the threshold springs back", 60, 6, 1},
        {"a drag far past the end stops at the last page", -4000, 40, 2},
    };
    for (const Case& c : cases) {
        drag(c.dx, c.frames);
        settle();
        EXPECT_EQ(view->currentPage(), c.page) << c.what;
        // Checks the offset besides the page number, so a view that names the right page but rests
        // between two pages would fail.
        EXPECT_FLOAT_EQ(scrolled(), 960.0f * c.page) << c.what;
    }
    EXPECT_EQ(cardClicks, 0) << "a drag that starts on a card does not click it";
}

// A notch down counts like the right arrow and a notch up like the left one. Pages are counted as
// soon as the input is handled, so no frames are needed between the steps.
TEST_F(PagedViewFixture, ArrowKeysAndTheWheelTurnPagesOnlyWhileTheViewIsOnShowAndUncovered) {
    build(2);
    key(SDLK_RIGHT);
    EXPECT_EQ(view->currentPage(), 1);
    key(SDLK_LEFT);
    EXPECT_EQ(view->currentPage(), 0);
    ui().scrollWheel(centerOf(view->gameObject()), -1.0f);
    EXPECT_EQ(view->currentPage(), 1);
    ui().scrollWheel(centerOf(view->gameObject()), 1.0f);
    EXPECT_EQ(view->currentPage(), 0);

    auto cover = UiFactory::panel(*canvas, "ConfirmPanel");
    cover.rect.stretch();
    key(SDLK_RIGHT);
    EXPECT_EQ(view->currentPage(), 0) << "a panel over the view keeps the keys";
    // The cover goes before the view is hidden, so that the second refusal can only come from the
    // view itself.
    cover.object.setActive(false);
    group->setActive(false);
    key(SDLK_RIGHT);
    EXPECT_EQ(view->currentPage(), 0) << "a hidden view takes no keys";
}

TEST_F(PagedViewFixture, OnePageShowsNoPageControls) {
    build(1);
    EXPECT_FALSE(child("previousScreen").activeSelf());
    EXPECT_FALSE(child("nextScreen").activeSelf());
    EXPECT_FALSE(child("PageDots").activeSelf());
    // False means that no view took the key: with a single page there is nowhere to turn to.
    EXPECT_FALSE(ui().arrowKey(1));
}

namespace {

// Works on any Ui and sets the modifiers, which Shift with Tab needs. As in the fixture's key(),
// no release follows.
void pressKey(Ui& ui, SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    ui.handleEvent(event);
}

// Sends the text an input method is still putting together. It is a different event from committed
// text, which goes through typeKeys, and its buffer is cut in the same way.
void compose(Ui& ui, const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof(event.edit.text));
    ui.handleEvent(event);
}

}  // namespace

// Uses a word with a two-byte letter, so that a caret moving by bytes would stop inside it and
// spoil the text.
TEST_F(UiFixture, TheCaretMovesByCharactersAndEditsHappenWhereItStands) {
    auto field = UiFactory::inputField(*canvas, "NameField", "Name");
    field.rect.place(Anchor::kCenter, {0, 0}, {700, 96});
    click(centerOf(field.object));
    typeKeys("naïve");
    for (int i = 0; i < 3; ++i) pressKey(ui(), SDLK_LEFT);
    pressKey(ui(), SDLK_BACKSPACE);  // the "a" before "ïve"
    EXPECT_EQ(field.part.text(), "nïve");
    pressKey(ui(), SDLK_DELETE);  // the two-byte "ï"
    EXPECT_EQ(field.part.text(), "nve");
    // Goes in between "n" and "ve", where the deletions left the caret, and moves the caret past
    // what was typed.
    typeKeys("aï");
    EXPECT_EQ(field.part.text(), "naïve");
    pressKey(ui(), SDLK_HOME);
    pressKey(ui(), SDLK_BACKSPACE);  // nothing before the start
    // Removes the "n" behind the caret, as the Backspace before it had nothing to remove. The
    // Right key after End is without effect as well.
    pressKey(ui(), SDLK_DELETE);
    pressKey(ui(), SDLK_END);
    pressKey(ui(), SDLK_RIGHT);
    typeKeys("!");
    EXPECT_EQ(field.part.text(), "aïve!");

    // A click puts the caret at the clicked character.
    draw();
    // The rectangle of the child that shows the text. It belongs to the layout and not to the
    // string, so it can be used again for the clicks after later edits.
    const UiRect text =
        ui().frameOf(field.object.find("Text")->getComponent<Text>()->gameObject())->screenBounds();
    click({text.min.x + 1.0f, text.center().y});
    typeKeys("<");
    EXPECT_EQ(field.part.text(), "<aïve!");
    // A click right of the text puts it at the end, in a password field too, after edits that
    // changed the text without the click measuring it anew.
    draw();
    click({text.max().x - 1.0f, text.center().y});
    typeKeys(">");
    EXPECT_EQ(field.part.text(), "<aïve!>");
    field.part.setContentType(ContentType::Password);
    draw();
    // The field now shows bullets, whose widths differ from those of the letters. The Backspace
    // has to remove the ">" at the end, which shows that the caret was placed there.
    click({text.max().x - 1.0f, text.center().y});
    pressKey(ui(), SDLK_BACKSPACE);
    EXPECT_EQ(field.part.text(), "<aïve!");
}

// The 56 characters typed do not fit into a field 400 wide, so the Text component holds just a
// part of them, chosen anew at a draw to contain the caret.
TEST_F(UiFixture, ALongTextShowsThePartAroundTheCaret) {
    auto field = UiFactory::inputField(*canvas, "AddressField", "Address");
    field.rect.place(Anchor::kCenter, {0, 0}, {400, 96});
    click(centerOf(field.object));
    typeKeys("start-of-a-very-long-address-");  // one text event holds 31 bytes
    typeKeys("that-cannot-fit-in-view-end");
    draw();
    const Text& shown = *field.part.textComponent();
    EXPECT_EQ(shown.text().find("start"), std::string::npos);
    EXPECT_NE(shown.text().find("end"), std::string::npos) << shown.text();
    pressKey(ui(), SDLK_HOME);
    draw();
    // A search from the back limited to position 0 finds the word only at the very beginning, so
    // this checks that the shown part starts with it.
    EXPECT_EQ(shown.text().rfind("start", 0), 0u) << shown.text();
    EXPECT_EQ(shown.text().find("end"), std::string::npos);
}

// Composed text shows at the caret but is not part of the field's text until it is committed, and
// no change is reported before then.
TEST_F(UiFixture, TextBeingComposedShowsWithoutBeingTypedUntilItIsCommitted) {
    auto field = UiFactory::inputField(*canvas, "NameField", "Name");
    field.rect.place(Anchor::kCenter, {0, 0}, {700, 96});
    std::vector<std::string> changes;
    field.part.addValueChangedListener([&](const std::string& text) { changes.push_back(text); });
    click(centerOf(field.object));
    typeKeys("ab");
    // Puts the caret between "a" and "b", so that the place of the composed text can be checked
    // and not just its presence.
    pressKey(ui(), SDLK_LEFT);
    compose(ui(), "\xE3\x81\xAB");   // に
    pressKey(ui(), SDLK_BACKSPACE);  // belongs to the input method while it composes
    EXPECT_EQ(field.part.text(), "ab");
    EXPECT_EQ(field.part.composition(), "\xE3\x81\xAB");
    EXPECT_FALSE(field.part.placeholder()->enabled());
    draw();
    // The literal is split because a hex escape takes in all hex digits that follow it, and "b" is
    // one. Written in one piece, the last byte and the letter would run together.
    EXPECT_EQ(field.part.textComponent()->text(),
              "a\xE3\x81\xAB"
              "b");
    typeKeys("\xE6\x97\xA5");  // 日 commits
    EXPECT_EQ(field.part.text(),
              "a\xE6\x97\xA5"
              "b");
    EXPECT_TRUE(field.part.composition().empty());
    // One change for the typed "ab" and one for the commit; the composing and the Backspace during
    // it left no trace.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab",
                                                 "a\xE6\x97\xA5"
                                                 "b"}));
}

// Records the order of callbacks across three fields that can be reached and one that is inactive,
// which Tab has to pass over.
TEST_F(UiFixture, TabMovesBetweenTheFieldsAPersonCanReachAndEnterSubmits) {
    auto first = UiFactory::inputField(*canvas, "First", "First");
    first.rect.place(Anchor::kCenter, {0, 200}, {700, 96});
    auto hidden = UiFactory::inputField(*canvas, "Hidden", "Hidden");
    hidden.rect.place(Anchor::kCenter, {0, 100}, {700, 96});
    hidden.object.setActive(false);
    auto second = UiFactory::inputField(*canvas, "Second", "Second");
    second.rect.place(Anchor::kCenter, {0, 0}, {700, 96});
    auto third = UiFactory::inputField(*canvas, "Third", "Third");
    third.rect.place(Anchor::kCenter, {0, -200}, {700, 96});
    std::vector<std::string> events;
    for (auto* field : {&first.part, &second.part, &third.part}) {
        const std::string name = field->gameObject().name();
        // The name is captured by value because it is gone after this pass of the loop, while the
        // list of events outlives the fields' use of it and is shared.
        field->addEndEditListener([&events, name](const std::string&) { events.push_back(name + " end"); });
        field->addSubmitListener([&events, name] { events.push_back(name + " submit"); });
    }

    click(centerOf(first.object));
    pressKey(ui(), SDLK_TAB);
    EXPECT_TRUE(second.part.focused());
    pressKey(ui(), SDLK_TAB);
    EXPECT_TRUE(third.part.focused());
    pressKey(ui(), SDLK_TAB);
    EXPECT_TRUE(first.part.focused()) << "round to the first";
    pressKey(ui(), SDLK_TAB, KMOD_LSHIFT);
    EXPECT_TRUE(third.part.focused());
    pressKey(ui(), SDLK_ESCAPE);
    EXPECT_FALSE(third.part.focused());
    // Leaving by Tab or by Escape ends an edit but does not submit it: five ends and no submit.
    EXPECT_EQ(events,
              (std::vector<std::string>{"First end", "Second end", "Third end", "First end", "Third end"}));

    events.clear();
    click(centerOf(second.object));
    pressKey(ui(), SDLK_RETURN);
    // The end of the edit comes before the submit, so a submit listener can rely on what the end
    // listener has stored.
    EXPECT_EQ(events, (std::vector<std::string>{"Second end", "Second submit"}));

    // A field under a modal layer cannot be reached.
    auto cover = UiFactory::panel(*canvas, "Cover");
    // Covers the third field, which spans 692 to 788 pixels down, and stops at 640, short of the
    // second field's lower edge at 588. Tab from the second field therefore goes on to the first.
    cover.rect.place(Anchor::kCenter, {0, -200}, {900, 200});
    click(centerOf(second.object));
    pressKey(ui(), SDLK_TAB);
    EXPECT_TRUE(first.part.focused());
}

// The order of the focus is the field, the years, then the months. The years start at 1901, so an
// option's index is its year less 1901.
TEST_F(UiFixture, ADropdownTakesTheKeyboardFromTabAndChoosesWithArrowsEnterAndTyping) {
    auto name = UiFactory::inputField(*canvas, "Name", "Name");
    name.rect.place(Anchor::kCenter, {0, 300}, {700, 96});
    std::vector<std::string> years;
    for (int year = 1901; year <= 2026; ++year) years.push_back(std::to_string(year));
    auto year = UiFactory::dropdown(*canvas, "YearDD", years);
    year.rect.place(Anchor::kCenter, {0, 150}, {400, 96});
    auto month = UiFactory::dropdown(*canvas, "MonthDD", {"Jan", "Feb", "Mar", "Jun", "Jul"});
    month.rect.place(Anchor::kCenter, {0, 0}, {400, 96});
    std::vector<int> picked;
    year.part.addValueChangedListener([&](int index) { picked.push_back(index); });

    click(centerOf(name.object));
    pressKey(ui(), SDLK_TAB);
    EXPECT_TRUE(year.part.focused());
    // This call reports input fields only, so it is null although the keyboard now belongs to the
    // dropdown.
    EXPECT_EQ(ui().focusedField(), nullptr) << "the field's edit ended";
    pressKey(ui(), SDLK_TAB);
    EXPECT_TRUE(month.part.focused());
    pressKey(ui(), SDLK_TAB, KMOD_LSHIFT);
    ASSERT_TRUE(year.part.focused());

    pressKey(ui(), SDLK_DOWN);
    pressKey(ui(), SDLK_UP);
    pressKey(ui(), SDLK_UP);  // already at the first option: nothing changes
    EXPECT_EQ(picked, (std::vector<int>{1, 0}));

    // Digits typed in quick succession spell a year; after a pause they start again.
    for (SDL_Keycode digit : {SDLK_1, SDLK_9, SDLK_9, SDLK_0}) pressKey(ui(), digit);
    EXPECT_EQ(year.part.shownOption(), "1990");
    // The 1.5 s are longer than the pause that ends a typed search. Without them the next digits
    // would be added to "1990" and match nothing.
    frames(90);
    // One of the zeros comes from the number pad, which has key codes of its own and has to count
    // as the same digit.
    for (SDL_Keycode digit : {SDLK_2, SDLK_KP_0, SDLK_0, SDLK_7}) pressKey(ui(), digit);
    EXPECT_EQ(year.part.shownOption(), "2007");

    // Enter opens the list at the selection, Escape closes the list only, a second Escape the focus.
    pressKey(ui(), SDLK_RETURN);
    ASSERT_TRUE(year.part.expanded());
    // Option 106 is 2007. It lies far down a list of 126, so it can only be in view if the list
    // was scrolled to it on opening.
    EXPECT_TRUE(ui().isVisible(*scene().find("YearDDList/Option(106)")));
    pressKey(ui(), SDLK_DOWN);
    EXPECT_TRUE(year.part.expanded()) << "the open list follows the arrows";
    EXPECT_EQ(year.part.shownOption(), "2008");
    pressKey(ui(), SDLK_ESCAPE);
    EXPECT_FALSE(year.part.expanded());
    EXPECT_TRUE(year.part.focused());
    pressKey(ui(), SDLK_ESCAPE);
    EXPECT_FALSE(year.part.focused());

    // Letters find an option by its name; Tab from an open list closes it.
    click(centerOf(month.object));
    ASSERT_TRUE(month.part.expanded());
    EXPECT_TRUE(month.part.focused());
    // "j" fits Jan, Jun and Jul, and "ju" still fits two; only all three letters together name
    // Jul. Letters taken one at a time would not find it.
    pressKey(ui(), SDLK_j);
    pressKey(ui(), SDLK_u);
    pressKey(ui(), SDLK_l);
    EXPECT_EQ(month.part.shownOption(), "Jul");
    // The months are last in the order, so leaving them goes round to the name field, and the list
    // is closed on the way.
    pressKey(ui(), SDLK_TAB);
    EXPECT_FALSE(month.part.expanded());
    EXPECT_TRUE(name.part.focused());
}

// The first option counts as nothing chosen yet. The list then opens at the likely option, here
// 105 or 2006, without selecting it.
TEST_F(UiFixture, ADropdownStillOnItsFirstOptionOpensAtTheLikelyOne) {
    std::vector<std::string> years;
    for (int year = 1901; year <= 2026; ++year) years.push_back(std::to_string(year));
    auto year = UiFactory::dropdown(*canvas, "YearDD", years);
    year.rect.place(Anchor::kCenter, {0, 150}, {400, 96});
    year.part.setLikelyOption(105);

    ASSERT_EQ(ui().tap(year.object), std::nullopt);
    EXPECT_TRUE(ui().isVisible(*scene().find("YearDDList/Option(105)")));
    EXPECT_FALSE(ui().isVisible(*scene().find("YearDDList/Option(0)")));
    EXPECT_EQ(year.part.shownOption(), "1901") << "the selection stays";
    year.part.hide();

    // Once a year is chosen, the list opens there.
    year.part.setValue(10);
    ASSERT_EQ(ui().tap(year.object), std::nullopt);
    EXPECT_TRUE(ui().isVisible(*scene().find("YearDDList/Option(10)")));
    EXPECT_FALSE(ui().isVisible(*scene().find("YearDDList/Option(105)")));
}

// The letters are stored in reading order but drawn from right to left, so the start of the string
// is at the right end of the word.
TEST_F(UiFixture, ARightToLeftNameInAFieldTakesItsCaretFromTheRight) {
    auto name = UiFactory::inputField(*canvas, "Name", "Name");
    name.rect.place(Anchor::kCenter, {0, 0}, {900, 96});
    // Four Hebrew letters of two bytes each, so the string is 8 bytes long, and the caret at its
    // end is expected at 8 and not at 4.
    const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    ASSERT_EQ(ui().typeText(name.object, shalom, false), std::nullopt);
    draw();
    const UiRect text = ui().frameOf(*scene().find("Name/Text"))->screenBounds();
    // The width of the drawn word, not of its rectangle. It is there only after a draw, and the
    // right end of the word is the rectangle's left side plus this width.
    const float width = ui().textRasterizer().lastRaster(*name.part.textComponent()).size.x;
    // Keeps the two clicked points well apart; in a very narrow raster they could fall on the same
    // letter.
    ASSERT_GT(width, 20.0f);

    // The first letter is drawn at the right end of the word, the last at the left.
    click({text.min.x + width - 2.0f, text.center().y});
    EXPECT_EQ(name.part.caret(), 0u);
    click({text.min.x + 1.0f, text.center().y});
    EXPECT_EQ(name.part.caret(), shalom.size());
}

TEST_F(UiFixture, AControlWithADisabledSpriteShowsItOnlyWhileItCannotBePressed) {
    auto tab = UiFactory::image(*canvas, "Tab", "ui/tab");
    // The button is added to an object that already has an image, and that image is the one whose
    // sprite it exchanges.
    auto& button = tab.object.addComponent<Button>();
    button.setDisabledSprite("ui/tab_active");
    frames(1);
    EXPECT_EQ(tab.part.sprite(), "ui/tab");
    button.setInteractable(false);
    // Checked without a frame in between: the sprite changes together with the state. Going back
    // has to restore the sprite the image had before, so that one must not be lost in the
    // exchange.
    EXPECT_EQ(tab.part.sprite(), "ui/tab_active");
    button.setInteractable(true);
    EXPECT_EQ(tab.part.sprite(), "ui/tab");
}
