// The shipped art: every sprite the manifest names must decode through SDL_image's SVG loader (nanosvg) at
// its listed size and show a real picture, and the sets the game relies on must be complete.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Regex.h"

namespace {

const std::filesystem::path kArtRoot = std::filesystem::path(KEEPUP_SOURCE_ROOT) / "assets" / "art";

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Sprite {
    std::string file;
    int width = 0;
    int height = 0;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so the caller
// checks first that it exists.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives null when the file cannot be opened or the SVG cannot be decoded. The loader does not
// close its source, so that is done here whether or not it succeeded.
Surface decode(const Sprite& sprite) {
    SDL_RWops* source = SDL_RWFromFile((kArtRoot / sprite.file).c_str(), "rb");
    if (source == nullptr) return nullptr;
    Surface surface(IMG_LoadSizedSVG_RW(source, sprite.width, sprite.height));
    SDL_RWclose(source);
    return surface;
}

// Decoded pixels are RGBA32: bytes R, G, B, A in memory order.
const Uint8* pixelAt(const SDL_Surface& surface, int x, int y) {
    // Rows are stepped by pitch, which is in bytes and may include padding after the last pixel.
    // The coordinates are not checked.
    return static_cast<const Uint8*>(surface.pixels) + y * surface.pitch + x * 4;
}

// The share, from 0 to 1, of pixels in rows firstRow up to but not including lastRow that satisfy
// the predicate. The band must hold at least one pixel, since its area is the divisor.
double shareOfPixels(const SDL_Surface& surface, int firstRow, int lastRow, auto predicate) {
    long hits = 0;
    for (int y = firstRow; y < lastRow; ++y)
        for (int x = 0; x < surface.w; ++x) hits += predicate(pixelAt(surface, x, y)) ? 1 : 0;
    return static_cast<double>(hits) / (static_cast<double>(surface.w) * (lastRow - firstRow));
}

// The share of pixels in which some channel differs by more than 24 out of 255. The size of `a`
// sets the loops, so `b` must be at least as large.
double shareDiffering(const SDL_Surface& a, const SDL_Surface& b) {
    long differing = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const Uint8* p = pixelAt(a, x, y);
            const Uint8* q = pixelAt(b, x, y);
            for (int c = 0; c < 4; ++c)
                if (std::abs(p[c] - q[c]) > 24) {
                    ++differing;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
        }
    return static_cast<double>(differing) / (static_cast<double>(a.w) * a.h);
}

// Mean brightness step between horizontal neighbours: how busy a band of the picture is.
double meanHorizontalStep(const SDL_Surface& surface, int firstRow, int lastRow) {
    // Dividing the difference of the channel sums by 3 gives a step in mean brightness: black
    // beside (30, 30, 30) adds 90 / 3 = 30. The band needs a row and the picture two columns, or
    // there are no steps to divide by.
    double total = 0;
    long steps = 0;
    for (int y = firstRow; y < lastRow; ++y)
        for (int x = 1; x < surface.w; ++x) {
            const Uint8* p = pixelAt(surface, x - 1, y);
            const Uint8* q = pixelAt(surface, x, y);
            total += std::abs((p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2])) / 3.0;
            ++steps;
        }
    return total / steps;
}

class ArtTest : public ::testing::Test {
  protected:
    // Runs once before the first test, so all tests share one parsed manifest and one table of
    // sprites. The manifest must have a `sprites` table, as the result is dereferenced directly.
    static void SetUpTestSuite() {
        manifest_ = toml::parse_file((kArtRoot / "manifest.toml").string());
        for (const auto& [name, entry] : *manifest_["sprites"].as_table()) {
            // An entry that is not a table keeps a zero size, which the decoding test reports.
            Sprite sprite;
            const toml::table* table = entry.as_table();
            const toml::array* size = table != nullptr ? (*table)["size"].as_array() : nullptr;
            if (table != nullptr) sprite.file = (*table)["file"].value_or(std::string());
            // Anything but exactly two elements leaves the size at zero, as does a value that is
            // not a number.
            if (size != nullptr && size->size() == 2) {
                sprite.width = (*size)[0].value_or(0);
                sprite.height = (*size)[1].value_or(0);
            }
            sprites_[std::string(name.str())] = sprite;
        }
    }

    // A missing list gives no names. An item that is not a string becomes an empty name, so it
    // still counts and then fails the lookup among the sprites.
    static std::vector<std::string> names(const toml::array* list) {
        std::vector<std::string> out;
        if (list != nullptr)
            for (const toml::node& item : *list) out.push_back(item.value_or(std::string()));
        return out;
    }

    // A section that is not in the manifest gives an empty list, which the size checks then
    // report.
    static std::vector<std::string> order(const char* section) {
        return names(manifest_["order"][section].as_array());
    }

    static inline toml::table manifest_;
    static inline std::map<std::string, Sprite> sprites_;
};

TEST_F(ArtTest, ManifestHoldsEverySetTheGameShows) {
    const std::vector<std::string> footballers = order("footballers");
    const std::vector<std::string> balls = order("balls");
    ASSERT_EQ(footballers.size(), 5u);
    ASSERT_EQ(balls.size(), 4u);
    EXPECT_EQ(balls.front(), "ball/classic");
    // The classic ball must come first; the other three may follow in any order, hence the set.
    // The size check above makes begin() + 1 valid.
    EXPECT_EQ(std::set<std::string>(balls.begin() + 1, balls.end()),
              (std::set<std::string>{"ball/wooden", "ball/kelo", "ball/coconut"}));
    EXPECT_EQ(order("backgrounds").size(), 5u);
    EXPECT_GE(order("sky_obstacles").size(), 3u);
    EXPECT_GE(order("ground_obstacles").size(), 3u);

    // The footballers are left out here because they name animation tables, not sprites; their
    // frames are looked up below.
    for (const char* section : {"balls", "backgrounds", "sky_obstacles", "ground_obstacles"})
        for (const std::string& name : order(section))
            EXPECT_TRUE(sprites_.count(name)) << section << " names the unknown sprite " << name;

    // The least number of frames for each state: a run needs four, the other states can be a
    // single picture.
    const std::map<std::string, size_t> fewestFrames{{"idle", 1}, {"run", 4}, {"jump", 1}, {"sidejump", 1}};
    for (const std::string& footballer : footballers) {
        const toml::table* states = manifest_["animations"][footballer].as_table();
        ASSERT_NE(states, nullptr) << footballer << " has no animations";
        // Collects the sizes over all four states, so that a footballer keeps his canvas when the
        // state changes and not just within one animation.
        std::set<std::pair<int, int>> canvases;
        for (const auto& [state, fewest] : fewestFrames) {
            // A state missing from the manifest gives an empty list, which fails the minimum
            // below.
            const std::vector<std::string> frames = names((*states)[state]["frames"].as_array());
            EXPECT_GE(frames.size(), fewest) << footballer << "/" << state;
            EXPECT_GT((*states)[state]["fps"].value_or(0.0), 0.0) << footballer << "/" << state;
            for (const std::string& frame : frames) {
                // Checked before the size is read, because [] on the map would quietly add an
                // unknown name with a zero size.
                ASSERT_TRUE(sprites_.count(frame)) << footballer << "/" << state << " names " << frame;
                canvases.insert({sprites_[frame].width, sprites_[frame].height});
            }
        }
        EXPECT_EQ(canvases.size(), 1u) << "frames of " << footballer << " must share one canvas";
    }
}

// nanosvg skips what it does not know without a word, and drops a gradient used before its definition:
// such a file would load and quietly lose parts of the picture.
TEST_F(ArtTest, EveryFileUsesOnlyWhatTheLoaderDraws) {
    // The character after the name must end it, so a longer element name that merely begins with
    // one of these is not matched.
    const engine::Regex unsupported(R"(<(text|use|symbol|filter|mask|clipPath|pattern|image|style)[\s>/])");
    // The captured groups count from 0: here group 0 is the kind of gradient and group 1 its id,
    // while in `reference` group 0 is the id. [^>]* keeps the search for the id inside one tag.
    const engine::Regex definition(R"(<(linearGradient|radialGradient)[^>]*\sid="([^"]+)\")");
    const engine::Regex reference(R"(url\(#([^)]+)\))");
    for (const auto& [name, sprite] : sprites_) {
        const std::filesystem::path path = kArtRoot / sprite.file;
        ASSERT_TRUE(std::filesystem::exists(path)) << name << ": " << sprite.file;
        EXPECT_LT(std::filesystem::file_size(path), 40u * 1024u) << name;
        const std::string text = readText(path);
        EXPECT_TRUE(unsupported.findAll(text).empty()) << name << " uses an element the loader ignores";

        std::map<std::string, size_t> definedAt;
        // emplace keeps the position found first when an id is defined twice.
        for (const engine::Regex::Match& match : definition.findAll(text))
            definedAt.emplace(match.groups[1], match.position);
        // Positions are offsets in the text: a gradient defined at 200 serves a url() at 500, but
        // not one at 100.
        for (const engine::Regex::Match& match : reference.findAll(text)) {
            const auto found = definedAt.find(match.groups[0]);
            EXPECT_TRUE(found != definedAt.end() && found->second < match.position)
                << name << " paints with #" << match.groups[0] << " before defining it";
        }
    }
}

TEST_F(ArtTest, EverySpriteDecodesAtItsSizeWithAPicture) {
    for (const auto& [name, sprite] : sprites_) {
        SCOPED_TRACE(name);
        ASSERT_GT(sprite.width, 0);
        ASSERT_GT(sprite.height, 0);
        Surface surface = decode(sprite);
        ASSERT_NE(surface, nullptr) << IMG_GetError();
        ASSERT_EQ(surface->w, sprite.width);
        ASSERT_EQ(surface->h, sprite.height);
        ASSERT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        // Alpha of 16 or less counts as empty, so a faint trace at an edge does not pass for a
        // drawn picture.
        const double drawn = shareOfPixels(*surface, 0, surface->h, [](const Uint8* p) { return p[3] > 16; });
        if (name.rfind("background/", 0) == 0) {
            // An exact comparison works here: when every pixel is opaque, the count equals the
            // area and the quotient is exactly 1.
            EXPECT_EQ(shareOfPixels(*surface, 0, surface->h, [](const Uint8* p) { return p[3] == 255; }), 1.0)
                << "a background must cover the whole view";
        } else {
            EXPECT_GT(drawn, 0.05) << "hardly anything is drawn";
            EXPECT_LT(drawn, 1.0) << "a sprite needs a transparent surround";
        }
    }
}

TEST_F(ArtTest, FramesOfAnAnimationDifferFromEachOther) {
    for (const auto& [footballer, states] : *manifest_["animations"].as_table())
        for (const auto& [state, animation] : *states.as_table()) {
            const std::vector<std::string> frames = names((*animation.as_table())["frames"].as_array());
            std::vector<Surface> pictures;
            for (const std::string& frame : frames) pictures.push_back(decode(sprites_[frame]));
            // Compares every pair, not just neighbours: four frames make six pairs, and a single
            // frame makes none. On a canvas of 100 by 100, more than 50 pixels must differ.
            for (size_t i = 0; i < pictures.size(); ++i)
                for (size_t j = i + 1; j < pictures.size(); ++j) {
                    // Both pictures must have decoded before they are dereferenced below.
                    ASSERT_TRUE(pictures[i] && pictures[j]);
                    EXPECT_GT(shareDiffering(*pictures[i], *pictures[j]), 0.005)
                        << frames[i] << " and " << frames[j] << " look the same";
                }
        }
}

TEST_F(ArtTest, BackgroundsKeepTheRunningStripCalm) {
    // The part of the height, counted from the bottom, that has to stay calm. A missing value
    // reads as 0 and stops the test before it measures an empty strip.
    const double calm = manifest_["layout"]["background_calm_bottom"].value_or(0.0);
    ASSERT_GT(calm, 0.0);
    for (const std::string& name : order("backgrounds")) {
        Surface surface = decode(sprites_[name]);
        ASSERT_NE(surface, nullptr) << name;
        // A height of 1000 with a value of 0.25 puts the top of the strip at row 750.
        const int stripTop = surface->h - static_cast<int>(surface->h * calm);
        const double strip = meanHorizontalStep(*surface, stripTop, surface->h);
        const double scene = meanHorizontalStep(*surface, 0, stripTop);
        // Two limits: a fixed one, and one relative to the picture, so that a very plain scene
        // needs an even plainer strip.
        EXPECT_LT(strip, 2.0) << name << ": the strip the footballer runs on is busy";
        EXPECT_LT(strip, scene) << name << ": the strip is busier than the scene above it";
    }
}

}  // namespace
