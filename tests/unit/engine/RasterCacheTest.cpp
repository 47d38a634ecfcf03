/*
 * Exercises the folder of finished rasters that spares the texture cache from rasterising a
 * picture again. The first tests store small surfaces and read them back through a callback that
 * delivers bands of rows, covering the lookup by text and size, broken files, the folder's budget
 * and leftovers of unfinished writes. The last two go through an engine with a headless renderer:
 * they plant a raster of their own in the folder, release the sprite and check that the planted
 * pixels are drawn. Releasing matters, because the texture in memory would otherwise be returned.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/DebugLog.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

const std::string kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"/>)";

/// A 4 × 2 raster whose pixels differ, some of them see-through.
SdlSurface raster(Uint32 first = 0x80FF0000) {
    SdlSurface made(SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* pixels = static_cast<Uint32*>(made->pixels);
    for (int i = 0; i < 8; ++i) pixels[i] = first + static_cast<Uint32>(i) * 0x01010101u;
    return made;
}

// Walks row by row using the pitch, so padding at the end of a row does not enter the comparison.
std::vector<Uint32> pixelsOf(const SDL_Surface& surface) {
    std::vector<Uint32> pixels;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        pixels.insert(pixels.end(), row, row + surface.w);
    }
    return pixels;
}

// The order of the paths is whatever the file system gives, so callers rely on it only when a
// single file is expected.
std::vector<std::filesystem::path> rastersIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

/// The kept raster put together from its bands, or nullptr.
SdlSurface load(const RasterCache& cache, std::string_view svg, PixelSize size) {
    // The surface is at least 1 × 1, so asking for an empty size still leaves a valid surface to
    // work with.
    SdlSurface whole(SDL_CreateRGBSurfaceWithFormat(0, std::max(size.width, 1), std::max(size.height, 1), 32,
                                                    SDL_PIXELFORMAT_ARGB8888));
    // A band's rows are packed without padding, while the surface has its own pitch, so each row
    // is copied separately. Row y of a band lands in row firstRow + y of the picture.
    const bool read = cache.read(svg, size, [&](int firstRow, int rows, const std::uint32_t* pixels) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(whole->pixels) + (firstRow + y) * whole->pitch,
                        pixels + static_cast<std::size_t>(y) * size.width,
                        static_cast<std::size_t>(size.width) * 4);
    });
    // If the read fails, the bands already copied are thrown away with the surface.
    return read ? std::move(whole) : nullptr;
}

struct RasterCacheTest : ::testing::Test {
    TempFolder folder;
    DebugLog log;
    void SetUp() override { log.setEcho(false); }
};

}  // namespace

TEST_F(RasterCacheTest, AStoredRasterComesBackWholeAfterARestartOnlyForItsTextAndSize) {
    const SdlSurface original = raster();
    // The cache that stores is a temporary, gone before the next one is built, so the raster can
    // only come back from the folder.
    ASSERT_TRUE(RasterCache(folder / "rasters").store(kSvg, {4, 2}, *original, log));

    const RasterCache restarted(folder / "rasters");
    const SdlSurface kept = load(restarted, kSvg, {4, 2});
    ASSERT_TRUE(kept);
    EXPECT_EQ(pixelsOf(*kept), pixelsOf(*original)) << "see-through pixels keep their alpha";
    EXPECT_FALSE(load(restarted, kSvg, {8, 4})) << "another size";
    // One added space is enough to make it another picture, since the lookup goes by the text
    // itself.
    EXPECT_FALSE(load(restarted, kSvg + " ", {4, 2})) << "an edited picture";
    EXPECT_FALSE(load(restarted, kSvg, {0, 0}));
}

TEST_F(RasterCacheTest, ARasterOfAnotherSizeIsNotStoredAndABrokenFileIsIgnoredThenReplaced) {
    RasterCache cache(folder.path());
    // The surface is 4 × 2 but is offered as 8 × 4; the refusal must leave no file behind.
    EXPECT_FALSE(cache.store(kSvg, {8, 4}, *raster(), log));
    EXPECT_TRUE(rastersIn(folder.path()).empty());

    ASSERT_TRUE(cache.store(kSvg, {4, 2}, *raster(), log));
    const std::filesystem::path file = rastersIn(folder.path()).at(0);
    // The second text has the length of a genuine 4 × 2 raster, 16 bytes and then 4 * 2 * 4 = 32,
    // so its size alone does not give it away.
    for (const std::string& broken : {std::string("short"), std::string(16 + 32, 'x')}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
        EXPECT_FALSE(load(cache, kSvg, {4, 2})) << broken.size() << " bytes";
    }
    // Different pixels this time, so a correct read proves that the broken file was replaced.
    ASSERT_TRUE(cache.store(kSvg, {4, 2}, *raster(0xFF00FF00), log));
    ASSERT_TRUE(load(cache, kSvg, {4, 2}));
    EXPECT_EQ(pixelsOf(*load(cache, kSvg, {4, 2})), pixelsOf(*raster(0xFF00FF00)));
}

TEST_F(RasterCacheTest, TheFolderStaysWithinItsBudgetTheOldestGoingFirst) {
    // One raster takes 16 + 32 = 48 bytes and the budget is 96, so the third has to push one out.
    constexpr std::uintmax_t kOneRaster = 16 + 4 * 2 * 4;
    RasterCache cache(folder.path(), 2 * kOneRaster);
    for (const char* text : {"<svg a/>", "<svg b/>", "<svg c/>"}) {
        ASSERT_TRUE(cache.store(text, {4, 2}, *raster(), log));
        // Written times apart, so that the order is the file system's to see.
        for (const auto& file : rastersIn(folder.path())) {
            // All files age by an hour after each store. When the third is written the first is
            // two hours old and the second one hour, so the first is the one to go.
            std::filesystem::last_write_time(file,
                                             std::filesystem::last_write_time(file) - std::chrono::hours(1));
        }
    }
    EXPECT_EQ(rastersIn(folder.path()).size(), 2u);
    EXPECT_FALSE(load(cache, "<svg a/>", {4, 2}));
    EXPECT_TRUE(load(cache, "<svg c/>", {4, 2}));
}

TEST_F(RasterCacheTest, OpeningTheCacheRemovesWhatWritersThatAreGoneLeftHalfWritten) {
    ASSERT_TRUE(RasterCache(folder.path()).store(kSvg, {4, 2}, *raster(), log));
    // Builds the name of an unfinished file, with the writer's process id at its end, such as
    // "a.raster.part99999999".
    const auto partial = [&](const std::string& raster, const std::string& writer) {
        const std::filesystem::path file = folder / (raster + ".raster.part" + writer);
        std::ofstream(file) << "half a raster";
        return file;
    };
    // No process has an id past the kernel's largest.
    const std::filesystem::path crashed = partial("a", "99999999");
    const std::filesystem::path ownId = partial("b", std::to_string(getpid()));
    // The parent process is alive and is not this one, so its id stands for another writer at
    // work. The next file has the same id and differs only in its age.
    const std::filesystem::path writing = partial("c", std::to_string(getppid()));
    const std::filesystem::path stale = partial("d", std::to_string(getppid()));
    std::filesystem::last_write_time(stale,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    const std::filesystem::path strange = folder / "notes.part";
    std::ofstream(strange) << "not ours";

    // The clean-up happens in the constructor, so all the leftovers have to be in place before
    // this line.
    const RasterCache reopened(folder.path());
    EXPECT_FALSE(std::filesystem::exists(crashed));
    EXPECT_FALSE(std::filesystem::exists(ownId)) << "an earlier process had this one's id";
    EXPECT_TRUE(std::filesystem::exists(writing)) << "its writer may still be at it";
    EXPECT_FALSE(std::filesystem::exists(stale)) << "too old for a write in progress";
    EXPECT_TRUE(std::filesystem::exists(strange));
    EXPECT_TRUE(load(reopened, kSvg, {4, 2})) << "finished rasters stay";
}

TEST_F(RasterCacheTest, TheTextureCacheTakesAKeptRasterInsteadOfRasterising) {
    std::ofstream(folder / "red.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">)"
                                         R"(<rect width="4" height="2" fill="#ff0000"/></svg>)";
    std::ofstream(folder / "manifest.toml") << "[sprites]\n\"red\" = { file = \"red.svg\", size = [4, 2] }\n";
    Engine engine{1};
    engine.log().setEcho(false);
    engine.attachRenderer(
        Renderer::headless({8, 8}, ArtManifest::load(folder / "manifest.toml", engine.log()), engine.log()));
    TextureCache& textures = engine.renderer().textures();
    textures.keepRastersIn(folder / "rasters");
    // Asked for at twice the manifest's 4 × 2, so the file kept is the raster for 8 × 4.
    ASSERT_TRUE(textures.sprite("red", {8, 4}));
    ASSERT_EQ(rastersIn(folder / "rasters").size(), 1u) << "the raster made is kept";

    // A kept raster stands for the picture: made green behind the cache's back, green is what is drawn.
    std::string svg;
    // With a zero byte as the delimiter, getline reads the whole file. The text must match the
    // file byte for byte, or the green raster would be stored under another picture's key.
    std::getline(std::ifstream(folder / "red.svg"), svg, '\0');
    SdlSurface green(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(green.get(), nullptr, 0xFF00FF00);
    ASSERT_TRUE(RasterCache(folder / "rasters").store(svg, {8, 4}, *green, engine.log()));
    // Without this the red texture still in memory would answer the next request and the folder
    // would not be consulted.
    textures.release("red");
    const TextureHandle drawn = textures.sprite("red", {8, 4});
    ASSERT_TRUE(drawn);
    SdlRenderer::pointer renderer = engine.renderer().sdl();
    const SDL_Rect target{0, 0, 8, 4};
    SDL_RenderCopy(renderer, drawn->sdl(), nullptr, &target);
    const SdlSurface pixels = engine.renderer().readPixels();
    EXPECT_EQ(static_cast<const Uint32*>(pixels->pixels)[0], 0xFF00FF00u);
}

TEST_F(RasterCacheTest, AKeptRasterOfManyBandsBecomesATextureRowForRowAndOpaqueOnlyIfEveryPixelIs) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="40"/>)";
    std::ofstream(folder / "tall.svg") << svg;
    std::ofstream(folder / "manifest.toml")
        << "[sprites]\n\"tall\" = { file = \"tall.svg\", size = [1, 40] }\n";
    // Two full bands and five rows more, so the last band is shorter than the others.
    const PixelSize size{2, RasterCache::kBandRows * 2 + 5};
    Engine engine{1};
    engine.log().setEcho(false);
    engine.attachRenderer(Renderer::headless(
        {size.width, size.height}, ArtManifest::load(folder / "manifest.toml", engine.log()), engine.log()));
    TextureCache& textures = engine.renderer().textures();
    textures.keepRastersIn(folder / "rasters");
    SdlSurface kept(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* pixels = static_cast<Uint32*>(kept->pixels);
    // Every pixel is opaque, and the colour grows with the index, 0xFF000103 for pixel 1 and
    // 0xFF000206 for pixel 2, so a band put in the wrong place shows up.
    for (int i = 0; i < size.width * size.height; ++i)
        pixels[i] = 0xFF000000u | static_cast<Uint32>(i) * 0x0103u;
    ASSERT_TRUE(RasterCache(folder / "rasters").store(svg, size, *kept, engine.log()));

    const TextureHandle drawn = textures.sprite("tall", size);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->opaque);
    // The screen has the size of the raster, so null rectangles copy it pixel for pixel, without
    // scaling.
    SDL_RenderCopy(engine.renderer().sdl(), drawn->sdl(), nullptr, nullptr);
    EXPECT_EQ(pixelsOf(*engine.renderer().readPixels()), pixelsOf(*kept));

    pixels[size.width * size.height - 1] &= 0x80FFFFFFu;  // see-through in the last band only
    // Only the last band holds the changed pixel, so opacity judged from the earlier bands alone
    // would come out wrong.
    ASSERT_TRUE(RasterCache(folder / "rasters").store(svg, size, *kept, engine.log()));
    textures.release("tall");
    const TextureHandle seeThrough = textures.sprite("tall", size);
    ASSERT_TRUE(seeThrough);
    EXPECT_FALSE(seeThrough->opaque);
}
