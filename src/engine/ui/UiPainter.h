#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/ShapeGeometry.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class Image;
class Text;
class TextRasterizer;
class TextureCache;

/// Draws interface elements with SDL_RenderGeometry: shapes with soft one-pixel edges, sprites mapped
/// onto them, texts from the rasteriser, and clipping by nested screen rectangles.
class UiPainter {
  public:
    /// `sprites` may be null: images then draw their plain shapes.
    UiPainter(SDL_Renderer* renderer, TextRasterizer& texts, TextureCache* sprites);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Pixels per canvas unit of the canvas being drawn (text is rasterised at this size).
    void setCanvasScale(float scale) { canvasScale_ = scale; }
    float canvasScale() const { return canvasScale_; }

    void drawImage(const Image& image, const UiFrame& frame);
    void drawText(const Text& text, const UiFrame& frame);
    /// A plain rectangle or polygon in the element's own units.
    void fillRect(const UiFrame& frame, const UiRect& rect, Color color);
    void fillPolygon(const UiFrame& frame, std::vector<Vec2> points, Color color);
    /// Width of one line of `text` as `style` would set it, in canvas units.
    float measureLine(const Text& style, std::string_view text);

    /// Limits drawing to `screenRect` (within any limit already set) until the matching `popClip`.
    void pushClip(const UiRect& screenRect);
    void popClip();
    /// Whether anything drawn now can show (the clip rectangles leave some of the screen).
    bool clipOpen() const { return clips_.empty() || (clips_.back().w > 0 && clips_.back().h > 0); }

  private:
    struct Paint {
        explicit Paint(Color tone, SDL_Texture* picture = nullptr, UiRect area = {})
            : color(tone), texture(picture), textureRect(area) {}
        Color color;
        SDL_Texture* texture = nullptr;
        UiRect textureRect;  ///< the element-frame rect the whole texture maps onto
    };
    void drawSliced(const Image& image, const UiFrame& frame, const Paint& paint, Vec2 spriteSize);
    void emitFilled(const ShapeOutline& outline, const Affine2& toScreen, const Paint& paint, float inner,
                    float outer);
    void emitBand(const ShapeOutline& outline, const Affine2& toScreen, Color color, float from, float to,
                  float feather);
    SDL_Vertex vertex(const Affine2& toScreen, Vec2 local, Color color, const Paint* paint) const;
    void flush(SDL_Texture* texture);
    void applyClip();

    SDL_Renderer* renderer_;
    TextRasterizer& texts_;
    TextureCache* sprites_;
    float canvasScale_ = 1.0f;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_BlendMode savedBlend_ = SDL_BLENDMODE_NONE;
    bool hadClip_ = false;
    SDL_Rect savedClip_{};
};

}  // namespace engine
