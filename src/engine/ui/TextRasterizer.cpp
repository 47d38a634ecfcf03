#include "engine/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/platform/DebugLog.h"

namespace engine {

namespace {

constexpr std::size_t kMaxFonts = 48;  // a window dragged through many sizes must not pile up faces
constexpr int kMaxPixelSize = 512;
constexpr int kMaxTextureSide = 8192;

}  // namespace

struct TextRasterizer::Fonts {
    struct Closer {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    std::map<std::pair<int, bool>, std::unique_ptr<TTF_Font, Closer>> open;
    bool started = false;
    bool failed = false;

    ~Fonts() {
        open.clear();
        if (started) TTF_Quit();
    }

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

TextRasterizer::~TextRasterizer() {
    entries_.clear();
    fonts_.reset();
}

TextRasterizer::Raster TextRasterizer::rasterFor(const Text& owner, SDL_Renderer* renderer,
                                                 const Layout& layout) {
    if (renderer != renderer_) {
        releaseTextures();
        renderer_ = renderer;
    }
    auto [it, inserted] = entries_.try_emplace(&owner);
    Entry& entry = it->second;
    if (!inserted && entry.layout == layout) return {entry.texture.get(), entry.size};

    entry.text = layout.text;
    entry.layout = layout;
    entry.layout.text = entry.text;
    entry.texture.reset();
    entry.size = {};
    if (layout.text.empty() || layout.pixelSize <= 0) return {};
    int pixelSize = layout.pixelSize;
    if (layout.fitWidth > 0) {
        // Measured only here, when the text or its room changed, never on every frame.
        const float wide = measure(layout.text, pixelSize, layout.bold).x;
        if (wide > static_cast<float>(layout.fitWidth))
            pixelSize = std::max(1, static_cast<int>(std::floor(pixelSize * layout.fitWidth / wide)));
    }
    if (layout.fitHeight > 0 && layout.wrapWidth > 0) pixelSize = sizeFittingHeight(layout, pixelSize);
    TTF_Font* face = fonts_->get(pixelSize, layout.bold, log_);
    if (!face) return {};
    ++rasterizations_;
    TTF_SetFontWrappedAlign(face, layout.horizontalAlign);
    SdlSurface surface(TTF_RenderUTF8_Blended_Wrapped(face, entry.text.c_str(),
                                                      SDL_Color{255, 255, 255, 255},
                                                      static_cast<Uint32>(std::max(0, layout.wrapWidth))));
    if (!surface) return {};
    if (surface->w > kMaxTextureSide || surface->h > kMaxTextureSide) {
        log_.write("text: too large to draw (" + std::to_string(layout.text.size()) + " bytes)");
        return {};
    }
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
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
    if (fits(pixelSize)) return pixelSize;
    // Heights grow with the size, so the largest size that fits is found by halving.
    int low = 1;
    int high = pixelSize;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

TextRasterizer::Raster TextRasterizer::lastRaster(const Text& owner) const {
    const auto found = entries_.find(&owner);
    if (found == entries_.end()) return {};
    return {found->second.texture.get(), found->second.size};
}

Vec2 TextRasterizer::measure(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* face = fonts_->get(pixelSize, bold, log_);
    if (!face || text.empty()) return {0.0f, face ? static_cast<float>(TTF_FontHeight(face)) : 0.0f};
    int width = 0;
    int height = 0;
    const std::string line(text);
    if (TTF_SizeUTF8(face, line.c_str(), &width, &height) != 0) return {};
    return {static_cast<float>(width), static_cast<float>(height)};
}

float TextRasterizer::wrappedHeight(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
    TTF_Font* face = fonts_->get(pixelSize, bold, log_);
    if (!face || text.empty() || wrapWidth < 1) return 0.0f;
    // SDL_ttf measures no wrapped block, so the block is drawn once in its cheapest form and measured.
    const std::string block(text);
    SdlSurface surface(TTF_RenderUTF8_Solid_Wrapped(face, block.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrapWidth)));
    return surface ? static_cast<float>(surface->h) : 0.0f;
}

void TextRasterizer::forget(const Text& owner) { entries_.erase(&owner); }

void TextRasterizer::releaseTextures() {
    entries_.clear();
    renderer_ = nullptr;
}

}  // namespace engine
