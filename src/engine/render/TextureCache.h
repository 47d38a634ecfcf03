#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/ArtManifest.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class BackgroundRasters;
class DebugLog;
class RasterCache;

/// When a large picture that no cache holds is rasterised.
enum class LargeArt {
    AtOnce,     ///< in the frame that first shows it
    WhenReady,  ///< on a thread of its own, shown meanwhile from a small raster, and swapped in once made
    /// as WhenReady, swapped in at the start of the next frame drawn, waiting for it if need be: where
    /// time is counted in frames, the pictures then do not depend on how busy the machine is
    NextFrame,
};

/// The renderer's textures: sprites by logical name from the art manifest and pictures decoded from bytes
/// (PNG, JPEG) under a key. A sprite that cannot be loaded is logged once and drawn as a magenta square, so a
/// missing picture shows without stopping the game.
///
/// An SVG sprite is rasterised at the size it is first shown at (or at its manifest size when asked for
/// that), and again at each other size it is shown at once that size has been asked for in two frames
/// running; a size that changes every frame, as in a tween, is drawn scaled from the nearest raster there is.
/// Rasters at shown sizes are kept within a pixel budget, the least recently drawn going first, room being
/// made before a raster is, so that a window dragged through many sizes, or a screen left for another,
/// does not hold what is no longer drawn. A picture made at a new size lets go, a frame later, of its other
/// sizes that no sprite holds and that were not asked for in the last two frames.
class TextureCache {
  public:
    static constexpr int kFallbackSize = 64;
    /// Rasters at shown sizes kept at most, in screens of pixels (4 bytes each): what one screen draws,
    /// its backdrop bigger than the screen included, and room for what the next one brings.
    static constexpr std::int64_t kShownScreens = 3;
    static constexpr int kMaxShownSide = 8192;
    /// Pictures of this many pixels or more are the ones LargeArt applies to.
    static constexpr std::int64_t kLargePixels = 512 * 512;
    /// A large picture being made is shown meanwhile from a raster this many times smaller each way.
    static constexpr int kStandInDivisor = 16;

    /// `renderer` must outlive the cache. A `shownPixelBudget` of 0 follows the screen (`followScreen`).
    TextureCache(SDL_Renderer* renderer, ArtManifest manifest, DebugLog& log,
                 std::int64_t shownPixelBudget = 0);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The sprite's texture at its manifest size; the same handle on every call.
    TextureHandle sprite(std::string_view name);
    /// The sprite at `shown` pixels when that raster exists or may be made now (see above); otherwise the
    /// raster of its file nearest to that size. Pictures that are not SVG keep their own pixels.
    TextureHandle sprite(std::string_view name, PixelSize shown);
    /// The sprite's pixel size from the manifest without rasterising it; the fallback's size when unknown.
    PixelSize nativeSize(std::string_view name) const;
    bool isFallback(const TextureHandle& texture) const { return texture && texture == fallback_; }

    /// Decodes a picture and keeps it under `key`, replacing what was there; nullptr (logged) when the bytes
    /// are not a picture.
    TextureHandle loadFromBytes(const std::string& key, std::string_view bytes);
    /// A picture kept under `key`, or nullptr.
    TextureHandle picture(std::string_view key) const;
    /// Drops a picture or sprite (every raster of its file) from the cache; holders of its handle keep it
    /// until they let go.
    void release(std::string_view key);

    /// Marks the start of a frame drawn.
    void beginFrame();
    /// The screen's size, which sets the budget of rasters kept unless one was given.
    void followScreen(int width, int height);
    /// Rasters kept at shown sizes and their pixels.
    std::size_t shownRasterCount() const;
    std::int64_t shownPixels() const { return shownPixels_; }

    const ArtManifest& manifest() const { return manifest_; }

    /// Keeps SVG rasters in `folder` too, and takes them from there rather than rasterising again.
    void keepRastersIn(std::filesystem::path folder);
    /// AtOnce unless set.
    void makeLargeArt(LargeArt when) { largeArt_ = when; }
    /// Large pictures being made off the main thread.
    std::size_t largeArtPending() const;

  private:
    /// A raster by file and pixel size; looked up by a view of the file name, so a lookup never allocates.
    struct RasterKey {
        std::string file;
        int width = 0;
        int height = 0;
    };
    struct RasterOrder {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::tuple(a.width, a.height, std::string_view(a.file)) <
                   std::tuple(b.width, b.height, std::string_view(b.file));
        }
    };
    struct RasterView {
        std::string_view file;
        int width = 0;
        int height = 0;
    };
    struct Raster {
        TextureHandle texture;
        bool shown = false;  ///< made for a shown size, so it may be let go
        std::uint64_t lastUsed = 0;
    };
    /// A shown size asked for but not rasterised yet.
    struct Wanted {
        const SpriteEntry* entry;
        PixelSize size;
        std::uint64_t frame;
    };

    /// A stand-in being shown for a large picture made off the main thread.
    struct StandIn {
        std::string file;
        PixelSize size;
        TextureHandle texture;
    };

    TextureHandle fromSurface(SDL_Surface* surface);
    /// `surface` as a texture, its pixels already in the screen's order.
    TextureHandle uploaded(SDL_Surface* surface, bool opaque);
    /// Starts making `file` at `size` off the main thread; the stand-in shown meanwhile, or nullptr
    /// when it is to be made at once.
    TextureHandle standInWhileMade(const std::filesystem::path& file, const std::string& svg, PixelSize size);
    /// Puts the large pictures made by now in place of their stand-ins.
    void takeLargeArt();
    /// The raster kept on disk for `svg` at `size` as a texture, or nullptr.
    TextureHandle keptRaster(std::string_view svg, PixelSize size);
    /// Gives a texture made for a picture how pictures are drawn.
    static TextureHandle madeTexture(SdlTexture texture, PixelSize size, bool opaque);
    TextureHandle rasterise(const SpriteEntry& entry, PixelSize size);
    /// The SVG text of a file, read once; empty when unreadable.
    const std::string& svgText(const std::filesystem::path& file);
    TextureHandle makeFallback();
    /// The manifest raster of `name` if made, else the raster of `file` closest to `shown`, else nullptr.
    TextureHandle nearestRaster(std::string_view name, std::string_view file, PixelSize shown) const;
    /// Made for a shown size, not asked for in this frame and held by no one else: one that may go.
    bool idle(const Raster& raster) const;
    /// Idle, and not asked for in the frame before either.
    bool unused(const Raster& raster) const;
    /// Lets go of the least recently drawn idle rasters until `incoming` more pixels fit.
    void keepWithinBudget(std::int64_t incoming);
    /// Lets go of `file`'s unused rasters at other sizes than `kept`.
    void dropOtherSizes(std::string_view file, PixelSize kept);

    SDL_Renderer* renderer_;
    ArtManifest manifest_;
    DebugLog& log_;
    TextureHandle fallback_;
    std::map<RasterKey, Raster, RasterOrder> rasters_;
    std::map<std::string, TextureHandle, std::less<>> sprites_;  ///< at manifest size, by logical name
    std::map<std::string, TextureHandle, std::less<>> pictures_;
    std::map<std::string, std::string, std::less<>> svgTexts_;  ///< by file
    std::vector<Wanted> wanted_;
    std::vector<RasterKey> resized_;       ///< made at a new size in this frame
    std::shared_ptr<RasterCache> onDisk_;  ///< shared with the threads that store what they make
    LargeArt largeArt_ = LargeArt::AtOnce;
    std::vector<StandIn> standIns_;
    std::unique_ptr<BackgroundRasters> background_;  ///< goes before the rest: its threads are waited for
    std::uint64_t frame_ = 1;
    bool budgetFollowsScreen_;
    std::int64_t shownPixelBudget_;
    std::int64_t shownPixels_ = 0;
};

}  // namespace engine
