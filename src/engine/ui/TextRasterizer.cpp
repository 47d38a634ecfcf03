/*
 * Draws strings with SDL_ttf and keeps the result as one texture per text. A raster request
 * compares the layout with the stored one and, if it differs, settles the pixel size, takes a face
 * from the shared font map, draws a surface and uploads it. Inking comes after that and hands out
 * either the white texture with a tint or, under the software renderer, a coloured copy. Lines
 * with right-to-left letters are split into visual runs; drawing, measuring and caret placement
 * share that split so that their positions agree. A face pointer holds only until a later font
 * lookup empties the map, so faces are fetched after all measuring is done.
 */
#include "engine/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/platform/DebugLog.h"
#include "engine/render/DrawCalls.h"
#include "engine/ui/TextDirection.h"
#include "utf8/Utf8.h"

namespace engine {

namespace {

constexpr std::size_t kMaxFonts = 48;  // a window dragged through many sizes must not pile up faces
constexpr int kMaxPixelSize = 512;
// Checked against width and height separately: a surface 8192 pixels wide is uploaded, one of 8193
// is dropped.
constexpr int kMaxTextureSide = 8192;

/// Sets a face to shape one run, in its direction and script, until it goes out of scope.
class RunShaping {
  public:
    RunShaping(TTF_Font* face, const TextDirection::Run& run) : face_(face) {
        TTF_SetFontDirection(face, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(face, run.script);
    }
    // Faces are shared through the font map, so the settings must be undone or the next text in
    // this face would be shaped in this run's direction. Fixed defaults are put back, not the
    // earlier values, so two of these must not be nested on one face.
    ~RunShaping() {
        TTF_SetFontDirection(face_, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(face_, "Zzzz");
    }
    // A copy would reset the face when it is destroyed, while the other object is still shaping
    // with it.
    RunShaping(const RunShaping&) = delete;
    RunShaping& operator=(const RunShaping&) = delete;

  private:
    TTF_Font* face_;
};

// Width of the run from its start in reading order up to the byte offset `end`, which counts from
// the start of the line, not of the run: for a run over bytes 4 to 10, an `end` of 7 measures
// bytes 4, 5 and 6. A failed measurement counts as 0.
int runWidth(TTF_Font* face, std::string_view line, const TextDirection::Run& run, std::size_t end) {
    if (end <= run.begin) return 0;
    const RunShaping shaping(face, run);
    // SDL_ttf needs a terminating null, which a slice of a view does not have.
    const std::string part(line.substr(run.begin, end - run.begin));
    int width = 0;
    int height = 0;
    return TTF_SizeUTF8(face, part.c_str(), &width, &height) == 0 ? width : 0;
}

/// One line drawn run by run, each shaped in its own direction, side by side in visual order.
SdlSurface renderLine(TTF_Font* face, std::string_view line) {
    // The runs are drawn first and joined afterwards, because the width of the whole is known only
    // once each has been shaped.
    std::vector<SdlSurface> parts;
    int width = 0;
    for (const TextDirection::Run& run : TextDirection::visualRuns(line)) {
        const RunShaping shaping(face, run);
        const std::string part(line.substr(run.begin, run.end - run.begin));
        SdlSurface drawn(TTF_RenderUTF8_Blended(face, part.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!drawn) continue;
        width += drawn->w;
        parts.push_back(std::move(drawn));
    }
    // A null result is normal for a line with nothing to draw; `renderLines` keeps it as a blank
    // row.
    if (parts.empty() || width <= 0) return nullptr;
    SdlSurface whole(
        SDL_CreateRGBSurfaceWithFormat(0, width, TTF_FontHeight(face), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!whole) return nullptr;
    SDL_FillRect(whole.get(), nullptr, 0);
    int x = 0;
    for (const SdlSurface& part : parts) {
        // Copies colour and alpha unchanged. Blending onto the transparent surface would multiply
        // the colour by its alpha here and again on screen: an edge pixel of white at alpha 128
        // would become grey 128 at alpha 128, and letters would get dark rims.
        SDL_SetSurfaceBlendMode(part.get(), SDL_BLENDMODE_NONE);
        SDL_Rect at{x, 0, part->w, part->h};
        SDL_BlitSurface(part.get(), nullptr, whole.get(), &at);
        x += part->w;
    }
    return whole;
}

/// Lines (broken at "\n" only) that hold right-to-left text, stacked and aligned as SDL_ttf aligns
/// wrapped lines.
SdlSurface renderLines(TTF_Font* face, std::string_view text, int align) {
    std::vector<SdlSurface> lines;
    int width = 0;
    // The comparison includes the end of the text so that a trailing line break yields a last
    // empty row: "a\n" gives "a" at 0 and an empty line at 2, then `begin` is 3 and the loop
    // stops. It also means there is at least one row.
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        SdlSurface line = renderLine(face, text.substr(begin, end - begin));
        if (line) width = std::max(width, line->w);
        // Null lines are stored too, since the index decides the vertical position further down.
        lines.push_back(std::move(line));
        begin = end + 1;
    }
    const int skip = TTF_FontLineSkip(face);
    // The last row takes the font's height instead of the line skip: three rows with a skip of 20
    // and a height of 18 need 20 * 2 + 18 = 58 pixels.
    const int height = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(face);
    if (width <= 0) return nullptr;
    SdlSurface whole(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!whole) return nullptr;
    SDL_FillRect(whole.get(), nullptr, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        // Space left beside this line in the widest one: with 100 and 60 pixels there are 40, so
        // the line starts at 20 when centred and at 40 when aligned right.
        const int room = width - lines[i]->w;
        const int x = align == TTF_WRAPPED_ALIGN_CENTER  ? room / 2
                      : align == TTF_WRAPPED_ALIGN_RIGHT ? room
                                                         : 0;
        SDL_SetSurfaceBlendMode(lines[i].get(), SDL_BLENDMODE_NONE);
        SDL_Rect at{x, skip * static_cast<int>(i), lines[i]->w, lines[i]->h};
        SDL_BlitSurface(lines[i].get(), nullptr, whole.get(), &at);
    }
    return whole;
}

}  // namespace

struct TextRasterizer::Fonts {
    struct Closer {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    std::map<std::pair<int, bool>, std::unique_ptr<TTF_Font, Closer>> open;
    bool started = false;
    // Never reset once set. Faces that are already open are still served, because the lookup comes
    // before this check.
    bool failed = false;

    ~Fonts() {
        // Faces must be closed while SDL_ttf is still running. Left to the member's own
        // destructor, they would be closed after `TTF_Quit`.
        open.clear();
        if (started) TTF_Quit();
    }

    // The returned face belongs to the map and callers must not close it. Sizes are clamped before
    // the lookup, so 600 and 512 share one entry.
    TTF_Font* get(int pixelSize, bool bold, DebugLog& log) {
        pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
        const auto key = std::make_pair(pixelSize, bold);
        if (auto found = open.find(key); found != open.end()) return found->second.get();
        if (failed) return nullptr;
        if (!started) {
            if (TTF_Init() != 0) {
                log.write(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
                failed = true;
                return nullptr;
            }
            started = true;
        }
        // Closes all faces at once, so a pointer from an earlier call may be dead after any call
        // that asks for a new size.
        if (open.size() >= kMaxFonts) open.clear();
        const char* file = bold ? kBoldFont : kRegularFont;
        TTF_Font* opened = TTF_OpenFont(file, pixelSize);
        if (!opened) {
            log.write(std::string("text: cannot open font ") + file + ": " + TTF_GetError());
            failed = true;  // logged once; texts stay blank rather than retrying every frame
            return nullptr;
        }
        TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
        open.emplace(key, std::unique_ptr<TTF_Font, Closer>(opened));
        return opened;
    }
};

TextRasterizer::TextRasterizer(DebugLog& log) : log_(log), fonts_(std::make_unique<Fonts>()) {}

// Defined here because destroying `fonts_` needs the complete `Fonts` type, which the header only
// declares.
TextRasterizer::~TextRasterizer() {
    entries_.clear();
    fonts_.reset();
}

// The texture returned stays owned by the entry. It is valid until this owner's layout changes,
// the owner is forgotten or the renderer is replaced.
TextRasterizer::Raster TextRasterizer::rasterFor(const Text& owner, SDL_Renderer* renderer,
                                                 const Layout& layout) {
    // Textures cannot move between renderers, so a new one drops the entries of all texts.
    // `releaseTextures` sets `renderer_` to null, hence the assignment after it.
    if (renderer != renderer_) {
        releaseTextures();
        renderer_ = renderer;
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    auto [it, inserted] = entries_.try_emplace(&owner);
    Entry& entry = it->second;
    // The layout is stored before anything can fail, so a text that could not be drawn also
    // matches here and returns its null texture without another attempt.
    if (!inserted && entry.layout == layout) return {entry.texture.get(), entry.size};

    // The stored view is pointed at the entry's own copy, because the caller's string need not
    // outlive this call and is compared again on the next one. Map entries do not move in memory,
    // so the view stays good when other texts are added.
    entry.text = layout.text;
    entry.layout = layout;
    entry.layout.text = entry.text;
    // Cleared before the early returns, so a failure leaves no picture of the old text behind.
    entry.texture.reset();
    entry.size = {};
    if (layout.text.empty() || layout.pixelSize <= 0) return {};
    int pixelSize = layout.pixelSize;
    if (layout.fitWidth > 0) {
        // Measured only here, when the text or its room changed, never on every frame.
        const float wide = measure(layout.text, pixelSize, layout.bold).x;
        // Width is taken as proportional to size and not measured again: 40 pixels drawing 200
        // wide in a room of 150 gives 40 * 150 / 200 = 30. Rounding down favours fitting, and 1 is
        // the floor.
        if (wide > static_cast<float>(layout.fitWidth))
            pixelSize = std::max(1, static_cast<int>(std::floor(pixelSize * layout.fitWidth / wide)));
    }
    // Starts from the size already fitted to the width, so it can only shrink the text further.
    if (layout.fitHeight > 0 && layout.wrapWidth > 0) pixelSize = sizeFittingHeight(layout, pixelSize);
    // Fetched after the fitting steps, which look up other sizes and may close faces on the way.
    TTF_Font* face = fonts_->get(pixelSize, layout.bold, log_);
    if (!face) return {};
    ++rasterizations_;
    // The alignment sticks to the shared face, so it is set for each raster.
    TTF_SetFontWrappedAlign(face, layout.horizontalAlign);
    // Right-to-left text is shaped run by run; SDL_ttf shapes a whole block in one direction.
    SdlSurface surface(layout.wrapWidth <= 0 && TextDirection::hasRightToLeft(entry.text)
                           ? renderLines(face, entry.text, layout.horizontalAlign)
                           : SdlSurface(TTF_RenderUTF8_Blended_Wrapped(
                                 face, entry.text.c_str(), SDL_Color{255, 255, 255, 255},
                                 static_cast<Uint32>(std::max(0, layout.wrapWidth)))));
    if (!surface) return {};
    // The empty result is cached with the layout, so this is logged once per change and not on
    // every frame.
    if (surface->w > kMaxTextureSide || surface->h > kMaxTextureSide) {
        log_.write("text: too large to draw (" + std::to_string(layout.text.size()) + " bytes)");
        return {};
    }
    // `inked` reuses a slot's texture without comparing its size or content, so copies of the
    // previous raster must go now.
    for (InkedTexture& ink : entry.inks) ink = {};
    if (software_) {
        // Read back when it is inked, which a texture made from the surface would not allow.
        entry.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                              surface->w, surface->h));
        // Fixes the pixel format to match the texture, with alpha in the top eight bits, where
        // `inked` reads it.
        SdlSurface pixels(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!pixels || (entry.texture && !DrawCalls::updatePixels(entry.texture.get(), nullptr,
                                                                  pixels->pixels, pixels->pitch)))
            entry.texture.reset();
    } else {
        entry.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    }
    if (!entry.texture) return {};
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    entry.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    return {entry.texture.get(), entry.size};
}

int TextRasterizer::sizeFittingHeight(const Layout& layout, int pixelSize) {
    const auto fits = [&](int size) {
        return wrappedHeight(layout.text, size, layout.bold, layout.wrapWidth) <=
               static_cast<float>(layout.fitHeight);
    };
    // A block that could not be drawn reports a height of 0 and so counts as fitting, leaving the
    // size as it was.
    if (fits(pixelSize)) return pixelSize;
    // Heights grow with the size, so the largest size that fits is found by halving.
    int low = 1;
    // `high` is known not to fit and `low` is taken to fit. From 40, with 25 the largest that
    // fits, the tries are 20 (fits), 30, 25 (fits), 27 and 26, which leaves 25.
    int high = pixelSize;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    // Size 1 is never tried, so it is the answer even when the block is too tall at that size.
    return low;
}

TextRasterizer::Inked TextRasterizer::inked(const Text& owner, Color ink) {
    const auto found = entries_.find(&owner);
    if (found == entries_.end() || !found->second.texture) return {};
    Entry& entry = found->second;
    if (!software_ || ink == Color::white()) return {entry.texture.get(), ink};
    // Serves as a clock for the slots. It is at least 1 from here on, so a slot that was never
    // used, at 0, counts as the oldest.
    ++inkings_;
    InkedTexture* slot = nullptr;
    for (InkedTexture& candidate : entry.inks) {
        if (candidate.texture && candidate.ink == ink) slot = &candidate;
    }
    if (!slot) {
        // Takes the slot used longest ago: after inks A, B and A again, a third ink replaces B.
        slot = std::min_element(
            std::begin(entry.inks), std::end(entry.inks),
            [](const InkedTexture& a, const InkedTexture& b) { return a.usedAt < b.usedAt; });
        const int width = static_cast<int>(entry.size.x);
        const int height = static_cast<int>(entry.size.y);
        if (!slot->texture) {
            slot->texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, width, height));
            // This and the later failures fall back to the white raster tinted by the renderer,
            // which is slower but shows the same text.
            if (!slot->texture) return {entry.texture.get(), ink};
            SDL_SetTextureBlendMode(slot->texture.get(), SDL_BLENDMODE_BLEND);
        }
        void* from = nullptr;
        int fromPitch = 0;
        if (SDL_LockTexture(entry.texture.get(), nullptr, &from, &fromPitch) != 0)
            return {entry.texture.get(), ink};
        // As the renderer tints a copy: each channel times the ink's, divided by 255.
        inkedPixels_.resize(static_cast<std::size_t>(width) * height);
        // The raster is white, so its colour can be ignored and only its alpha matters. Ink 255,
        // 128, 0 packs to 0x00FF8000; a pixel of alpha 128 under ink alpha 128 gets 128 * 128 /
        // 255 = 64 on top.
        const Uint32 colour = static_cast<Uint32>(ink.r) << 16 | static_cast<Uint32>(ink.g) << 8 | ink.b;
        for (int y = 0; y < height; ++y) {
            // The pitch is in bytes and may exceed four times the width, so rows are stepped in
            // bytes before the cast.
            const auto* white =
                reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(from) + y * fromPitch);
            Uint32* inkedRow = inkedPixels_.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) inkedRow[x] = ((white[x] >> 24) * ink.a / 255) << 24 | colour;
        }
        SDL_UnlockTexture(entry.texture.get());
        if (!DrawCalls::updatePixels(slot->texture.get(), nullptr, inkedPixels_.data(), width * 4))
            return {entry.texture.get(), ink};
        slot->ink = ink;
    }
    slot->usedAt = inkings_;
    // The colour is already in the pixels; returning `ink` as the tint would apply it twice.
    return {slot->texture.get(), Color::white()};
}

// Compares no layout, so the raster may be older than the text's present settings.
TextRasterizer::Raster TextRasterizer::lastRaster(const Text& owner) const {
    const auto found = entries_.find(&owner);
    if (found == entries_.end()) return {};
    return {found->second.texture.get(), found->second.size};
}

Vec2 TextRasterizer::measure(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* face = fonts_->get(pixelSize, bold, log_);
    // An empty text still has the height of a line, so long as there is a font.
    if (!face || text.empty()) return {0.0f, face ? static_cast<float>(TTF_FontHeight(face)) : 0.0f};
    if (TextDirection::hasRightToLeft(text)) {
        int width = 0;
        // Adds up the runs as `renderLine` sets them side by side; measuring the line in one piece
        // would shape it all in one direction.
        for (const TextDirection::Run& run : TextDirection::visualRuns(text))
            width += runWidth(face, text, run, run.end);
        return {static_cast<float>(width), static_cast<float>(TTF_FontHeight(face))};
    }
    int width = 0;
    int height = 0;
    const std::string line(text);
    if (TTF_SizeUTF8(face, line.c_str(), &width, &height) != 0) return {};
    return {static_cast<float>(width), static_cast<float>(height)};
}

std::vector<float> TextRasterizer::caretStops(std::string_view line, int pixelSize, bool bold) {
    std::vector<float> stops;
    TTF_Font* face = fonts_->get(pixelSize, bold, log_);
    // Starts with 0, so a line of n characters has n + 1 boundaries; a one-byte letter followed by
    // a two-byte one gives 0, 1 and 3.
    std::vector<std::size_t> boundaries{0};
    for (std::size_t pos = 0; pos < line.size();) {
        Utf8::next(line, pos);
        boundaries.push_back(pos);
    }
    // Keeps one stop per boundary even without a font, so callers can still index by character.
    if (!face) return std::vector<float>(boundaries.size(), 0.0f);
    // Each boundary stands at the edge of the character before it, as that character's run is drawn.
    const std::vector<TextDirection::Run> runs = TextDirection::visualRuns(line);
    std::vector<int> left(runs.size(), 0);
    std::vector<int> width(runs.size(), 0);
    for (std::size_t i = 0, x = 0; i < runs.size(); ++i) {
        left[i] = static_cast<int>(x);
        width[i] = runWidth(face, line, runs[i], runs[i].end);
        x += static_cast<std::size_t>(width[i]);
    }
    for (const std::size_t boundary : boundaries) {
        // Boundary 0 goes to the run that begins the line in reading order, which need not be the
        // leftmost. A boundary where two runs meet goes to the earlier one: with runs over bytes 0
        // to 3 and 3 to 7, boundary 3 belongs to the first.
        std::size_t holder = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const bool holds =
                boundary == 0 ? runs[i].begin == 0 : runs[i].begin < boundary && boundary <= runs[i].end;
            if (holds) holder = i;
        }
        const TextDirection::Run& run = runs[holder];
        // Measures the run's text up to the boundary in one piece, so kerning and joined letters
        // count, which adding up single characters would miss.
        const int into = runWidth(face, line, run, std::clamp(boundary, run.begin, run.end));
        // A right-to-left run is entered from its right edge: with its left at 30, a width of 40
        // and 10 pixels read, the caret stands at 30 + 40 - 10 = 60, where a left-to-right run
        // would give 40.
        stops.push_back(
            static_cast<float>(run.rightToLeft ? left[holder] + width[holder] - into : left[holder] + into));
    }
    return stops;
}

float TextRasterizer::wrappedHeight(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
    TTF_Font* face = fonts_->get(pixelSize, bold, log_);
    // SDL_ttf takes a wrap width of 0 as breaking only at line breaks, and a negative one would
    // turn into a huge unsigned width.
    if (!face || text.empty() || wrapWidth < 1) return 0.0f;
    // SDL_ttf measures no wrapped block, so the block is drawn once in its cheapest form and measured.
    const std::string block(text);
    SdlSurface surface(TTF_RenderUTF8_Solid_Wrapped(face, block.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrapWidth)));
    return surface ? static_cast<float>(surface->h) : 0.0f;
}

// Entries are keyed by address, so without this a new text at the same address could find the old
// one's entry. Textures handed out for the owner die here.
void TextRasterizer::forget(const Text& owner) { entries_.erase(&owner); }

void TextRasterizer::releaseTextures() {
    entries_.clear();
    // Makes the next `rasterFor` examine its renderer afresh, even if a new one has the address of
    // the old. Fonts stay open, as they do not depend on the renderer.
    renderer_ = nullptr;
}

}  // namespace engine
