#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Vec2.h"
#include "engine/render/Color.h"
#include "engine/render/SdlHandles.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DebugLog;
class Text;

/// Fonts and the textures of text elements. Each text keeps one texture, made again only when what
/// shapes its pixels changes (string, pixel size, weight, wrap width, alignment); the texture is white
/// and takes its colour when drawn (see `inked`). Textures belong to one SDL renderer: `releaseTextures`
/// must run before that renderer is destroyed.
class TextRasterizer {
  public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// What decides a text's pixels.
    struct Layout {
        std::string_view text;  ///< only looked at during the call
        int pixelSize = 0;
        bool bold = false;
        int wrapWidth = 0;        ///< pixels; 0 breaks lines only at "\n"
        int horizontalAlign = 0;  ///< TTF_WRAPPED_ALIGN_*
        int fitWidth = 0;         ///< pixels; when set, a line wider than this is drawn at the size that fits
        /// Pixels; when set with a wrap width, a block taller than this is drawn at the largest size whose
        /// wrapped block fits.
        int fitHeight = 0;
        bool operator==(const Layout&) const = default;
    };
    struct Raster {
        SDL_Texture* texture = nullptr;  ///< nullptr for an empty text or one that could not be drawn
        Vec2 size;                       ///< pixels
    };

    explicit TextRasterizer(DebugLog& log);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    /// The texture of `owner` for `layout` on `renderer`, rasterised only when the layout changed.
    Raster rasterFor(const Text& owner, SDL_Renderer* renderer, const Layout& layout);
    /// Width and height in pixels of one line of text, without rasterising it.
    Vec2 measure(std::string_view text, int pixelSize, bool bold);
    /// Where a caret stands, in pixels from the line's left edge, at each character boundary of the line
    /// (one more than its characters): right-to-left runs put later characters further left.
    std::vector<float> caretStops(std::string_view line, int pixelSize, bool bold);
    /// Height in pixels of the text broken into lines at `wrapWidth` pixels, as a wrapping text draws it.
    float wrappedHeight(std::string_view text, int pixelSize, bool bold, int wrapWidth);
    /// What `owner`'s raster (made by `rasterFor`) is copied from in `ink`, and the tint that copy still
    /// takes. The software renderer copies a tinted texture several times slower than a plain one, so there
    /// the colour is written into a texture of its own (kept for the last two inks, a text and its shadow)
    /// and the tint is white; elsewhere it is the white raster tinted by `ink`.
    struct Inked {
        SDL_Texture* texture = nullptr;
        Color tint;
    };
    Inked inked(const Text& owner, Color ink);
    /// The raster last made for `owner`, without making one.
    Raster lastRaster(const Text& owner) const;
    void forget(const Text& owner);
    /// Drops every texture (the renderer is about to go, or another one takes over).
    void releaseTextures();

    /// How many times a text has been rasterised since start.
    std::size_t rasterizations() const { return rasterizations_; }

  private:
    /// The open faces by pixel size and weight, with SDL_ttf's start and stop.
    struct Fonts;
    struct InkedTexture {
        SdlTexture texture;
        Color ink;
        std::uint64_t usedAt = 0;
    };
    struct Entry {
        std::string text;  ///< what `layout.text` views
        Layout layout;
        SdlTexture texture;
        Vec2 size;
        InkedTexture inks[2];
    };
    /// The largest size from 1 to `pixelSize` whose block, wrapped at `layout.wrapWidth`, is no taller
    /// than `layout.fitHeight`.
    int sizeFittingHeight(const Layout& layout, int pixelSize);

    DebugLog& log_;
    std::unique_ptr<Fonts> fonts_;
    std::unordered_map<const Text*, Entry> entries_;
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;  ///< whether `renderer_` is SDL's software renderer
    std::size_t rasterizations_ = 0;
    std::uint64_t inkings_ = 0;
    std::vector<std::uint32_t> inkedPixels_;  ///< reused, so that inking allocates once it has grown
};

}  // namespace engine
