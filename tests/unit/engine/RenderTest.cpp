/*
 * Draws small scenes on a headless screen of 200 × 100 pixels and reads the pixels back to check
 * cameras, sprites, lines, shades, textures and animation. The fixture writes a handful of
 * plain-coloured pictures and a manifest, and its helpers place sprites, draw one frame and read a
 * pixel. The view is 20 × 10 units, so a unit is 10 pixels and the world's origin lies at pixel
 * (100, 50). Frames matter as well as pictures: the texture cache and the layer of still sprites
 * decide from one frame to the next what to make again, so the number of draw() calls is part of
 * many tests.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenShade.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldRenderer.h"
#include "support/HeadlessScreen.h"

using namespace engine;

namespace {

// Colours are written as alpha, red, green, blue, the layout at() reads. Green is what the tests
// expect wherever no sprite covers the background.
constexpr Uint32 kRed = 0xFFFF0000;
constexpr Uint32 kBlue = 0xFF0000FF;
constexpr Uint32 kGreen = 0xFF00FF00;
constexpr Uint32 kMagenta = 0xFFFF00FF;

const char* const kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";
const char* const kBlueSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#0000ff"/></svg>)";
// A red square in a blue frame one tenth of its side wide.
const char* const kFramedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#0000ff"/>)"
    R"(<rect x="1" y="1" width="8" height="8" fill="#ff0000"/></svg>)";
// Red on the left half, blue on the right.
const char* const kRedThenBlue =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
    R"(<rect x="10" y="0" width="10" height="10" fill="#0000ff"/></svg>)";

/// The headless screen with a few pictures: plain, split and framed squares, a broken and a missing one.
struct RenderFixture : HeadlessScreen {
    void SetUp() override {
        write("red.svg", kRedSquare);
        write("blue.svg", kBlueSquare);
        write("split.svg", kRedThenBlue);
        write("framed.svg", kFramedSquare);
        write("broken.svg", "<svg this is not");
        // Two names share one file and size, to show that they share a texture. "missing" points
        // to a file that is not written, and "broken" to one that is no valid SVG.
        write("manifest.toml", R"(
[sprites]
"red" = { file = "red.svg", size = [10, 10] }
"red/again" = { file = "red.svg", size = [10, 10] }
"blue" = { file = "blue.svg", size = [10, 10] }
"split" = { file = "split.svg", size = [20, 10] }
"framed" = { file = "framed.svg", size = [10, 10] }
"broken" = { file = "broken.svg", size = [10, 10] }
"missing" = { file = "nowhere.svg", size = [10, 10] }
)");
        openScreen();
    }

    // The name serves both the object and its picture. Position and size are in world units; the
    // scene's object owns the component, so the reference is good only while that object lives.
    SpriteRenderer& sprite(const std::string& name, Vec2 position, Vec2 size, int order = 0) {
        GameObject& object = scene().create(name);
        object.setPosition(position);
        auto& drawn = object.addComponent<SpriteRenderer>(name);
        drawn.setSize(size);
        drawn.setSortingOrder(order);
        return drawn;
    }
    // Each call is one frame to the texture cache, so an extra draw can change which rasters
    // exist. The pixels are read without presenting the frame.
    SdlSurface draw() {
        renderer().beginFrame();
        renderer().renderWorld();
        SdlSurface pixels = renderer().readPixels();
        EXPECT_TRUE(pixels);
        return pixels;
    }
    // The pitch is in bytes, so the row is found through a byte pointer before it is read as
    // 32-bit pixels. The coordinates must lie within the surface, as nothing checks them here.
    static Uint32 at(const SdlSurface& pixels, int x, int y) {
        const auto* row = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch;
        return reinterpret_cast<const Uint32*>(row)[x];
    }
};

}  // namespace

TEST_F(RenderFixture, CameraMapsTheViewOntoTheWholeScreen) {
    EXPECT_FLOAT_EQ(camera->halfWidth(), 10.0f);
    EXPECT_FLOAT_EQ(camera->halfHeight(), 5.0f);
    struct Case {
        Vec2 world;
        Vec2 pixel;
    };
    // World y points up and screen y down: (-5, 2.5) becomes x = 100 - 5 * 10 = 50 and y = 50 -
    // 2.5 * 10 = 25.
    for (const Case& c : {Case{{10, 5}, {200, 0}}, Case{{0, 0}, {100, 50}}, Case{{-10, -5}, {0, 100}},
                          Case{{-5, 2.5f}, {50, 25}}}) {
        const Vec2 pixel = camera->worldToScreen(c.world);
        EXPECT_FLOAT_EQ(pixel.x, c.pixel.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(pixel.y, c.pixel.y) << c.world.x << "," << c.world.y;
        const Vec2 back = camera->screenToWorld(c.pixel);
        EXPECT_NEAR(back.x, c.world.x, 1e-5f);
        EXPECT_NEAR(back.y, c.world.y, 1e-5f);
    }
    // The view follows the camera's height only; x stays centred on 0.
    camera->gameObject().setPosition({3, 2});
    const Vec2 centre = camera->worldToScreen({0, 2});
    EXPECT_FLOAT_EQ(centre.x, 100.0f);
    EXPECT_FLOAT_EQ(centre.y, 50.0f);
}

TEST_F(RenderFixture, SpriteFillsExactlyItsWorldRectangleUntilItsObjectIsHidden) {
    // World x in [0, 2], y in [0, 2] → pixels x in [100, 120), y in [30, 50).
    SpriteRenderer& red = sprite("red", {1, 1}, {2, 2});
    SdlSurface pixels = draw();
    int redCount = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 100 && x < 120 && y >= 30 && y < 50;
            const Uint32 pixel = at(pixels, x, y);
            // Checking every pixel on the screen catches an edge that is off by one on any side.
            ASSERT_EQ(pixel, inside ? kRed : kGreen) << x << "," << y;
            redCount += pixel == kRed;
        }
    }
    EXPECT_EQ(redCount, 400);

    // The object's scale stretches it: twice as wide → x in [-1, 3].
    red.gameObject().local().scale = {2, 1};
    EXPECT_FLOAT_EQ(red.bounds().size.x, 4.0f);
    pixels = draw();
    // The stretched square covers pixels 90 to 129, so these samples lie just inside its edges and
    // 89 just outside.
    EXPECT_EQ(at(pixels, 91, 40), kRed);
    EXPECT_EQ(at(pixels, 128, 40), kRed);
    EXPECT_EQ(at(pixels, 89, 40), kGreen);

    red.gameObject().setActive(false);
    pixels = draw();
    EXPECT_EQ(at(pixels, 110, 40), kGreen);
}

TEST_F(RenderFixture, SortingOrderDecidesOverlapThenCreationOrder) {
    SpriteRenderer& red = sprite("red", {0, 0}, {2, 2}, 1);
    SpriteRenderer& blue = sprite("blue", {0, 0}, {2, 2}, 0);
    // The red sprite was created first, so only its higher order can put it on top.
    EXPECT_EQ(at(draw(), 100, 50), kRed);
    blue.setSortingOrder(2);
    EXPECT_EQ(at(draw(), 100, 50), kBlue);
    red.setSortingOrder(2);  // a tie: the one created later is drawn on top
    EXPECT_EQ(at(draw(), 100, 50), kBlue);
}

TEST_F(RenderFixture, FlipAndRotationTurnThePicture) {
    // The picture spans x in [-2, 2], y in [-1, 1]: red on the left, blue on the right.
    SpriteRenderer& split = sprite("split", {0, 0}, {4, 2});
    struct Case {
        bool flipX;
        float scaleX;
        float rotation;
        Vec2 redWorld;
        Vec2 blueWorld;
    };
    // A flip and a negative scale each mirror the picture, and together they cancel out. Rotation
    // is counterclockwise in degrees: at 90 the blue half moves from the right to the top.
    for (const Case& c : {Case{false, 1, 0, {-1, 0}, {1, 0}}, Case{true, 1, 0, {1, 0}, {-1, 0}},
                          Case{false, -1, 0, {1, 0}, {-1, 0}}, Case{true, -1, 0, {-1, 0}, {1, 0}},
                          Case{false, 1, 90, {0, -1}, {0, 1}}}) {
        // The same sprite serves every case, so flip, scale and rotation are all set each time and
        // nothing carries over.
        split.setFlipX(c.flipX);
        split.gameObject().local().scale = {c.scaleX, 1};
        split.gameObject().local().rotation = c.rotation;
        const SdlSurface pixels = draw();
        const Vec2 red = camera->worldToScreen(c.redWorld);
        const Vec2 blue = camera->worldToScreen(c.blueWorld);
        EXPECT_EQ(at(pixels, int(red.x), int(red.y)), kRed)
            << c.flipX << " " << c.scaleX << " " << c.rotation;
        EXPECT_EQ(at(pixels, int(blue.x), int(blue.y)), kBlue)
            << c.flipX << " " << c.scaleX << " " << c.rotation;
    }
}

TEST_F(RenderFixture, TintAndTransparencyBlendOverTheBackground) {
    SpriteRenderer& red = sprite("red", {0, 0}, {2, 2});
    red.setColor({255, 255, 255, 0});
    EXPECT_EQ(at(draw(), 100, 50), kGreen);
    red.setColor({0, 0, 0, 255});  // a black tint darkens every channel
    EXPECT_EQ(at(draw(), 100, 50), 0xFF000000u);
    red.setColor({255, 255, 255, 128});
    const Uint32 half = at(draw(), 100, 50);
    // Red at alpha 128 over green gives 255 * 128 / 255 = 128 of red and leaves 127 of green; the
    // tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 127, 2);
}

TEST_F(RenderFixture, LineIsDrawnAlongItsPointsAtItsWidth) {
    GameObject& arc = scene().create("Arc");
    auto& line = arc.addComponent<LineRenderer>();
    // On the screen the line runs along y = 50 from x = 50 to 150 and then up to y = 20. Being 10
    // pixels wide, it covers about 45 to 55 across the level part and 145 to 155 across the
    // upright.
    line.setPoints({{-5, 0}, {5, 0}, {5, 3}});
    line.setWidth(1.0f);  // 10 pixels
    line.setColor({255, 0, 0, 255});
    const SdlSurface pixels = draw();
    EXPECT_EQ(at(pixels, 100, 50), kRed);
    EXPECT_EQ(at(pixels, 60, 47), kRed);
    EXPECT_EQ(at(pixels, 100, 42), kGreen);
    EXPECT_EQ(at(pixels, 150, 25), kRed);  // the bend upwards
    EXPECT_EQ(at(pixels, 165, 25), kGreen);

    // A see-through line is equally see-through at its bend: the segments do not overlap there.
    line.setColor({255, 0, 0, 128});
    const SdlSurface faint = draw();
    EXPECT_NE(at(faint, 100, 50), kGreen);
    // Pixel (148, 48) lies where both segments meet. Blending it twice would make it redder than
    // the middle of the level part.
    EXPECT_EQ(at(faint, 148, 48), at(faint, 100, 50));
    EXPECT_EQ(at(faint, 148, 30), at(faint, 100, 50));

    // A line without points draws nothing, so the background returns.
    line.setPoints({});
    EXPECT_EQ(at(draw(), 100, 50), kGreen);
}

TEST_F(RenderFixture, TextureCacheRasterisesEachFileOnce) {
    TextureCache& textures = renderer().textures();
    const TextureHandle first = textures.sprite("red");
    ASSERT_TRUE(first);
    EXPECT_FALSE(textures.isFallback(first));
    EXPECT_EQ(first->width, 10);
    EXPECT_EQ(textures.sprite("red"), first);
    EXPECT_EQ(textures.sprite("red/again"), first);  // same file and size
    // With the file gone, the next request can succeed only from the texture already in memory.
    std::filesystem::remove(art / "red.svg");
    EXPECT_EQ(textures.sprite("red"), first);
    textures.release("red");
    EXPECT_TRUE(textures.isFallback(textures.sprite("red")));  // the file is gone now
}

TEST_F(RenderFixture, SpritesAreRasterisedAtTheSizeTheyAreShownOnceThatSizeHolds) {
    // 4 × 4 units at 10 pixels a unit: 40 × 40 pixels, x in [80, 120), y in [30, 70); the frame is 4 pixels.
    sprite("framed", {0, 0}, {4, 4});
    const TextureCache& textures = renderer().textures();
    const SdlSurface pixels = draw();  // first sight: rasterised at once at the size shown
    EXPECT_EQ(textures.shownRasterCount(), 1u);
    // Only the raster made for the size shown is counted, 40 * 40 = 1600 pixels.
    EXPECT_EQ(textures.shownPixels(), 40 * 40);
    // Sharp edges, pixel for pixel: a scaled copy would blend blue into red at the frame's inner edge.
    for (int x = 80; x < 84; ++x) EXPECT_EQ(at(pixels, x, 50), kBlue) << x;
    for (int x = 84; x < 116; ++x) ASSERT_EQ(at(pixels, x, 50), kRed) << x;
    EXPECT_EQ(at(pixels, 79, 50), kGreen);
    EXPECT_EQ(at(pixels, 120, 50), kGreen);
    draw();
    EXPECT_EQ(textures.shownRasterCount(), 1u);  // made once

    // Another size is drawn scaled from the raster there is until it holds for a second frame.
    sprite("framed", {0, 0}, {2, 2}).gameObject().setActive(true);
    // The new size is seen for the first time, so the sprite borrows the 40 × 40 raster and the
    // count stays at one.
    draw();
    EXPECT_EQ(textures.shownRasterCount(), 1u);
    draw();
    EXPECT_EQ(textures.shownRasterCount(), 2u);
}

TEST_F(RenderFixture, ASizeThatChangesEveryFrameIsRasterisedOnceAndKeptRastersStayWithinTheirBudget) {
    // A cache of its own, with room for 4800 pixels, keeps the sums below free of what the
    // screen's cache holds.
    TextureCache textures(renderer().sdl(), ArtManifest::load(art / "manifest.toml", engine.log()),
                          engine.log(), 3 * 40 * 40);
    for (int frame = 0; frame < 10; ++frame) {
        // The test marks the frames itself here; without a new frame, a size could not be seen to
        // hold from one frame to the next.
        textures.beginFrame();
        // A tween: rasterised at its first size, then drawn scaled from that raster.
        EXPECT_EQ(textures.sprite("framed", {20 + frame, 20 + frame})->width, 20);
    }
    EXPECT_EQ(textures.shownRasterCount(), 1u);

    // Made at a new size, a picture lets go of the sizes it is no longer drawn at.
    TextureHandle last;
    // Each side from 40 to 47 is asked for in two successive frames, long enough to be made. The
    // earlier sizes have to go, so only the raster 47 pixels wide is left.
    for (int side = 40; side < 48; ++side) {
        for (int frame = 0; frame < 2; ++frame) {
            textures.beginFrame();
            last = textures.sprite("framed", {side, side});
        }
    }
    EXPECT_EQ(last->width, 47);
    last.reset();  // as a sprite renderer lets go when it is gone
    textures.beginFrame();
    EXPECT_EQ(textures.shownRasterCount(), 1u);

    // Room is made before a raster is, the least recently drawn going first.
    textures.beginFrame();
    // The framed raster takes 47 * 47 = 2209 pixels and this one 1600, together 3809, so both fit
    // in 4800.
    const TextureHandle red = textures.sprite("red", {40, 40});
    EXPECT_EQ(textures.shownRasterCount(), 2u);
    textures.beginFrame();
    // Another 1600 would make 5409, so the framed raster, drawn least recently, goes first and
    // 3200 pixels remain.
    textures.sprite("blue", {40, 40});
    EXPECT_EQ(textures.shownRasterCount(), 2u);
    EXPECT_LE(textures.shownPixels(), 3 * 40 * 40);
    textures.beginFrame();
    // The same handle as before shows that the red raster is the one that stayed, not one made
    // again.
    EXPECT_EQ(textures.sprite("red", {40, 40}), red);
    EXPECT_EQ(textures.shownRasterCount(), 2u);
    // Letting a sprite go drops every raster of its file.
    textures.release("red");
    textures.release("blue");
    EXPECT_EQ(textures.shownRasterCount(), 0u);
    EXPECT_EQ(textures.shownPixels(), 0);
}

TEST_F(RenderFixture, StillSpritesAreDrawnIntoOneLayerThatIsRedrawnOnlyWhenTheyChange) {
    // It covers the whole view and lies below the ball, so it can go into the still layer.
    SpriteRenderer& background = sprite("blue", {0, 0}, {20, 10}, -1);
    background.setStill(true);
    SpriteRenderer& ball = sprite("red", {-5, 0}, {2, 2});
    const WorldRenderer& world = renderer().world();
    draw();
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        ball.gameObject().setPosition({x, 0});
        const SdlSurface pixels = draw();
        EXPECT_EQ(at(pixels, 100 + static_cast<int>(x * 10), 50), kRed) << x;
        // The ball reaches 10 pixels to each side of its centre, so 15 pixels to the left the
        // background must show, with no trace of the ball.
        EXPECT_EQ(at(pixels, 100 + static_cast<int>(x * 10) - 15, 50), kBlue) << x;
    }
    // Once rasterised at its shown size the layer holds still.
    const std::size_t settled = world.stillLayerDraws();
    draw();
    EXPECT_EQ(world.stillLayerDraws(), settled);

    // A change of the still sprite, or of the camera's background behind it, draws the layer again.
    background.setColor({0, 0, 255, 0});
    EXPECT_EQ(at(draw(), 20, 20), kGreen);
    EXPECT_EQ(world.stillLayerDraws(), settled + 1);
    camera->setBackgroundColor({255, 0, 255, 255});
    EXPECT_EQ(at(draw(), 20, 20), kMagenta);
    EXPECT_EQ(world.stillLayerDraws(), settled + 2);

    // A still sprite drawn above one that is not stays in the usual order.
    background.setColor(Color::white());
    background.setSortingOrder(1);
    // The ball stands at x = 3, pixel 130, and the blue sprite now hides it. Taken into the layer,
    // which lies beneath the moving sprites, the blue would wrongly end up under the ball.
    EXPECT_EQ(at(draw(), 130, 50), kBlue);
    EXPECT_EQ(world.stillLayerDraws(), settled + 2);
}

TEST_F(RenderFixture, ALargePictureShowsFromASmallRasterUntilItsOwnIsMadeOffTheMainThread) {
    // 80 × 40 units: an 800 × 400 raster, red left of the screen's middle and blue right of it.
    const auto background = [&] {
        SpriteRenderer& made = sprite("split", {0, 0}, {80, 40}, -1);
        made.setStill(true);
        return &made.gameObject();
    };
    GameObject* shownFirst = background();
    TextureCache& textures = renderer().textures();
    // This picture, drawn before either way of making large art is chosen, is the reference for
    // both rounds.
    const SdlSurface atOnce = draw();
    const auto pixelsOf = [](const SdlSurface& surface) {
        const auto* first = static_cast<const Uint32*>(surface->pixels);
        // Reads the surface as one run of pixels, which holds for rows without padding.
        return std::vector<Uint32>(first, first + surface->w * surface->h);
    };
    textures.keepRastersIn(art / "rasters");
    for (const LargeArt when : {LargeArt::NextFrame, LargeArt::WhenReady}) {
        SCOPED_TRACE(static_cast<int>(when));
        // The folder is cleared and the texture released, so each round has to make the large
        // raster again instead of finding the last round's.
        std::filesystem::remove_all(art / "rasters");
        textures.release("split");
        textures.makeLargeArt(when);
        // The old background is hidden and a new one made, so only one sprite asks for the picture
        // in each round.
        shownFirst->setActive(false);
        shownFirst = background();
        // The small raster scaled up blurs the edge between the halves.
        EXPECT_NE(at(draw(), 95, 50), kRed);
        EXPECT_EQ(textures.largeArtPending(), 1u);
        const std::size_t layers = renderer().world().stillLayerDraws();
        SdlSurface shown = draw();
        // Waits at least a millisecond a frame and gives up after 10000 frames, so a raster that
        // does not arrive fails the checks below instead of hanging the test.
        for (int frame = 0; frame < 10000 && textures.largeArtPending() > 0; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            shown = draw();
        }
        EXPECT_EQ(pixelsOf(shown), pixelsOf(atOnce)) << "the picture made off the main thread differs";
        // The layer may be drawn again only when the large raster takes over, not in the frames
        // spent waiting.
        EXPECT_EQ(renderer().world().stillLayerDraws(), layers + 1) << "the layer was not drawn again once";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(art / "rasters"), {}), 1);
    }
}

TEST_F(RenderFixture, AScreenShadeDarkensTheStillLayerOnceAndAMovingSpriteStaysUnshaded) {
    sprite("blue", {0, 0}, {20, 10}, -1).setStill(true);
    auto& shade = scene().create("Shade").addComponent<ScreenShade>(Color{0, 0, 0, 128});
    SpriteRenderer& ball = sprite("red", {-5, 0}, {2, 2}, 1);
    const WorldRenderer& world = renderer().world();
    draw();
    const std::size_t settled = world.stillLayerDraws();
    for (float x : {-3.0f, 3.0f}) {
        ball.gameObject().setPosition({x, 0});
        const SdlSurface pixels = draw();
        EXPECT_EQ(at(pixels, 100 + static_cast<int>(x * 10), 50), kRed) << "drawn above the shade";
        // Half-transparent black leaves 255 * 127 / 255 = 127 of the blue. Shading the kept layer
        // again in the next frame would halve it once more to about 63, which the second round
        // would catch.
        EXPECT_NEAR(int(at(pixels, 20, 20) & 0xFF), 127, 2) << "the background shows half as bright";
        EXPECT_EQ(at(pixels, 20, 20) & 0xFFFFFF00u, 0xFF000000u) << "opaque, and no red or green";
    }
    EXPECT_EQ(world.stillLayerDraws(), settled);

    shade.setColor({0, 0, 0, 0});
    EXPECT_EQ(at(draw(), 20, 20), kBlue);
    // A new shade colour counts as a change of the layer, which is therefore drawn once more.
    EXPECT_EQ(world.stillLayerDraws(), settled + 1);
}

TEST_F(RenderFixture, UnusableSpritesLogOnceAndDrawTheMagentaSquare) {
    TextureCache& textures = renderer().textures();
    for (const char* name : {"broken", "missing", "not-in-manifest"}) {
        EXPECT_TRUE(textures.isFallback(textures.sprite(name))) << name;
        // The second request must be silent; two calls together leave a single line in the log.
        textures.sprite(name);
        const auto lines = engine.log().takeLines();
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    }
    sprite("broken", {0, 0}, {2, 2});
    EXPECT_EQ(at(draw(), 100, 50), kMagenta);
}

TEST_F(RenderFixture, ManifestEntriesThatDoNotFitAreLeftOutAndLogged) {
    const ArtManifest manifest = ArtManifest::parse(R"(
[sprites]
"good" = { file = "a.svg", size = [4, 8] }
"no-size" = { file = "a.svg" }
"negative" = { file = "a.svg", size = [-4, 8] }
[animations.hero]
run = { fps = 12, frames = ["good", "good"] }
still = { fps = 0, frames = ["good"] }
[order]
balls = ["b1", "b2"]
[layout]
baseline = 248
facing = "right"
)",
                                                    "/art", "test", engine.log());
    ASSERT_TRUE(manifest.sprite("good"));
    // The file name is joined to the folder given to parse(), which need not exist, as no picture
    // is loaded here.
    EXPECT_EQ(manifest.sprite("good")->file, std::filesystem::path("/art/a.svg"));
    EXPECT_EQ(manifest.sprite("good")->height, 8);
    EXPECT_FALSE(manifest.sprite("no-size"));
    EXPECT_FALSE(manifest.sprite("negative"));
    ASSERT_TRUE(manifest.animation("hero/run"));
    EXPECT_EQ(manifest.animation("hero/run")->frames.size(), 2u);
    EXPECT_FALSE(manifest.animation("hero/still"));
    EXPECT_EQ(manifest.order("balls"), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(manifest.layoutNumber("baseline"), 248.0);
    EXPECT_EQ(manifest.layoutText("facing"), "right");
    // One line for each entry left out: the sprite without a size, the one with a negative width
    // and the animation at 0 frames a second.
    EXPECT_EQ(engine.log().takeLines().size(), 3u);

    // Text that is not valid TOML gives an empty manifest and one log line, not an exception.
    EXPECT_FALSE(ArtManifest::parse("[sprites", "/art", "bad", engine.log()).sprite("good"));
    EXPECT_EQ(engine.log().takeLines().size(), 1u);
}

TEST_F(RenderFixture, PicturesFromBytesDecodeOrAreRefused) {
    // A PNG made in memory, as an ad picture arrives.
    SdlSurface source(SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(source.get(), nullptr, kBlue);
    std::string png(4096, '\0');
    SdlRw out(SDL_RWFromMem(png.data(), static_cast<int>(png.size())));
    // The last argument leaves the stream open, so its position can still be read for the length
    // of the PNG. The buffer cannot grow; the picture must fit in 4096 bytes.
    ASSERT_EQ(IMG_SavePNG_RW(source.get(), out.get(), 0), 0);
    png.resize(static_cast<std::size_t>(SDL_RWtell(out.get())));

    TextureCache& textures = renderer().textures();
    const TextureHandle picture = textures.loadFromBytes("ad/1", png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 6);
    EXPECT_EQ(textures.picture("ad/1"), picture);
    EXPECT_FALSE(textures.loadFromBytes("ad/2", "<html>not a picture</html>"));
    EXPECT_FALSE(textures.picture("ad/2"));
    // The one line comes from the refused bytes; asking for a picture that is not there logs
    // nothing.
    EXPECT_EQ(engine.log().takeLines().size(), 1u);

    // Released from the cache, it stays drawable for whoever holds it.
    SpriteRenderer& shown = sprite("", {0, 0}, {2, 2});
    shown.setTexture(picture);
    textures.release("ad/1");
    EXPECT_FALSE(textures.picture("ad/1"));
    EXPECT_EQ(at(draw(), 100, 50), kBlue);
}

TEST_F(RenderFixture, ScreenshotWritesTheFrameAsPng) {
    sprite("red", {0, 0}, {2, 2});
    // The frame is drawn step by step instead of through draw(), so that the screenshot is taken
    // before present(), after which SDL does not promise the back buffer's contents.
    renderer().beginFrame();
    renderer().renderWorld();
    const std::string path = (art / "shot.png").string();
    ASSERT_TRUE(renderer().screenshot(path));
    renderer().present();
    SdlSurface loaded(IMG_Load(path.c_str()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->w, 200);
    EXPECT_EQ(loaded->h, 100);
    // A loaded PNG may have another pixel layout, so it is converted to the one at() expects.
    SdlSurface pixels(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    EXPECT_EQ(at(pixels, 100, 50), kRed);
    EXPECT_EQ(at(pixels, 10, 10), kGreen);

    // The folder is missing and is not created: the call returns false and logs one line.
    EXPECT_FALSE(renderer().screenshot((art / "no-such-folder" / "shot.png").string()));
    EXPECT_EQ(engine.log().takeLines().size(), 1u);
}

TEST_F(RenderFixture, SpriteWithoutASizeTakesItsPixelSizeAtAHundredPixelsAUnit) {
    SpriteRenderer& split = scene().create("Split").addComponent<SpriteRenderer>("split");
    // The picture is 20 × 10 pixels in the manifest, and 20 / 100 = 0.2 by 10 / 100 = 0.1 units.
    EXPECT_FLOAT_EQ(split.size().x, 0.2f);
    EXPECT_FLOAT_EQ(split.size().y, 0.1f);
}

TEST_F(RenderFixture, AnimatorPlaysTheFirstMatchingSequenceInGameTime) {
    GameObject& hero = scene().create("Hero");
    auto& picture = hero.addComponent<SpriteRenderer>();
    auto& animator = hero.addComponent<Animator>();
    animator.addAnimation("idle", {{"idle/1", "idle/2"}, 2});
    animator.addAnimation("run", {{"run/1", "run/2", "run/3", "run/4", "run/5", "run/6"}, 10});
    animator.addAnimation("sidejump", {{"sidejump/1"}, 6});
    // The order of these calls is the order of precedence: the first rule whose flags are set
    // wins, and idle plays when none does.
    animator.addRule({"SideJump"}, "sidejump");
    animator.addRule({"Run"}, "run");
    animator.setIdle("idle");
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) engine.frame(1.0f / 60.0f);
    };

    frames(1);
    EXPECT_EQ(picture.sprite(), "idle/1");
    animator.setBool("Run", true);
    EXPECT_TRUE(animator.getBool("Run"));
    EXPECT_FALSE(animator.getBool("Jump"));
    frames(1);
    // A sequence starts at its first picture in the frame that selects it; that frame's time does
    // not yet count.
    EXPECT_EQ(picture.sprite(), "run/1");
    frames(6);  // 0.1 s at 10 frames a second
    EXPECT_EQ(picture.sprite(), "run/2");
    frames(54);  // 1.0 s in: frame 10 of a loop of 6
    // 60 frames of 1/60 s make 1.0 s, at 10 pictures a second index 10. 10 modulo 6 is 4, the
    // fifth picture.
    EXPECT_EQ(picture.sprite(), "run/5");

    engine.setTimeScale(0.0f);
    // At time scale 0 the frames still run but the animation clock stands still, so half a second
    // changes nothing.
    frames(30);
    EXPECT_EQ(picture.sprite(), "run/5");
    engine.setTimeScale(1.0f);

    animator.setBool("SideJump", true);  // the earlier rule wins while both are set
    frames(1);
    EXPECT_EQ(animator.currentAnimation(), "sidejump");
    animator.setBool("SideJump", false);
    // "Run" is still set, so it takes over again as soon as the earlier rule no longer matches.
    frames(1);
    EXPECT_EQ(picture.sprite(), "run/1");  // back to the start of the sequence
    animator.setBool("Run", false);
    frames(1);
    EXPECT_EQ(picture.sprite(), "idle/1");
}
