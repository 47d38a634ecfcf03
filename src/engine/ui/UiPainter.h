#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/ShapeCache.h"
#include "engine/ui/ShapeGeometry.h"
#include "engine/ui/UiFrame.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class DrawCalls;
class Image;
class Text;
class TextRasterizer;
class TextureCache;

/// Draws interface elements: shapes with soft one-pixel edges through SDL_RenderGeometry, sprites and
/// texts on upright elements copied pixel for pixel from rasters made at the size they are shown (mapped
/// onto their shapes otherwise), and clipping by nested screen rectangles. On upright elements plain
/// rectangles are filled on whole pixels, and shapes that hold still are copied from the shape cache.
class UiPainter {
  public:
    /// `sprites` may be null: images then draw their plain shapes. `shapes` may be null: shapes are then
    /// drawn anew each time. A painter is kept from frame to frame, so that its buffers are reused.
    UiPainter(DrawCalls& draws, TextRasterizer& texts, TextureCache* sprites, ShapeCache* shapes = nullptr);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    DrawCalls& draws() const { return *draws_; }
    void setSprites(TextureCache* sprites) { sprites_ = sprites; }
    /// Starts drawing: the renderer's blend mode and clip are kept for `end`, which puts them back.
    void begin();
    void end();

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
    /// Where a caret stands at each character boundary of one line of `line` as `style` sets it, in
    /// canvas units from the line's left edge.
    std::vector<float> caretStops(const Text& style, std::string_view line);

    /// An opaque middle of the element `owner`, drawn later in the frame, on screen. Until that element
    /// is drawn, what lies under it cannot show: plain see-through fills are drawn around it.
    struct Occluder {
        const void* owner = nullptr;
        UiRect middle;
    };
    void setOccluder(const Occluder& occluder) { occluder_ = occluder; }
    const Occluder& occluder() const { return occluder_; }
    /// Whether `screenRect` lies wholly under the occluder's middle.
    bool occluded(const UiRect& screenRect) const;

    /// Limits drawing to `screenRect` (within any limit already set) until the matching `popClip`.
    void pushClip(const UiRect& screenRect);
    void popClip();
    /// Whether anything drawn now can show (the clip rectangles leave some of the screen).
    bool clipOpen() const;

  private:
    struct Paint;
    struct Buffers;
    /// The shape of an image without a picture (or with one mapped onto it) inside `rect`.
    void drawShape(const Image& image, const UiFrame& frame, const UiRect& rect, const Paint& paint);
    /// Copies the untextured shape from the shape cache, keeping it there first if it holds still; false
    /// when it is not kept (yet) or the frame is not upright.
    bool copyKeptShape(const Image& image, const UiFrame& frame, Color color);
    /// A clear texture of `width` × `height` pixels, drawn into from now until the caller sets the target
    /// back; null, with the target unchanged, when the renderer cannot draw into one.
    SdlTexture drawIntoClearTexture(int width, int height);
    /// Copies a kept shape whose rect's top left corner lands on `origin`, in screen pixels.
    void copyKept(const ShapeCache::Entry& kept, Vec2 origin);
    /// Draws the band of rows from `firstRow` of a shape to be kept into `band`, cleared first, its alpha
    /// straight.
    bool drawBand(const Image& image, const UiFrame& shape, Color color, SDL_Surface& band, int firstRow);
    /// Makes the rim textures of a shape band by band, checking that `core` is one opaque colour, which it
    /// gives; false when it is not or a texture cannot be made.
    bool keepRim(const Image& image, const UiFrame& shape, Color color, SDL_Surface& band, PixelSize size,
                 const ShapeCache::Area& core, SdlTexture& texture, SdlTexture& sides, Color& coreColor);
    /// Copies a picture mapped onto a rounded shape or an ellipse from the shape cache, keeping it there
    /// first if it holds still; false when it is not kept (yet), the frame is not upright, the shape has a
    /// shadow, an outline or a partial fill, or the renderer cannot draw into a texture.
    bool copyKeptPicture(const Image& image, const UiFrame& frame, const TextureHandle& sprite, Color color);
    /// Fills a plain rectangle of an upright frame on whole pixels; false when the frame is turned.
    bool fillUpright(const UiFrame& frame, const UiRect& rect, Color color);
    void drawSliced(const Image& image, const UiFrame& frame, const Paint& paint, Vec2 spriteSize);
    /// Copies the sliced picture from the shape cache, keeping it there first if it holds still; false when
    /// it is not kept (yet), the frame is not upright or the renderer cannot draw into a texture.
    bool copyKeptSlices(const Image& image, const UiFrame& frame, const TextureHandle& picture, Color color);
    /// Copies `texture` onto `rect` of an upright frame; false when the frame is turned or mirrored.
    bool copyUpright(const Texture& texture, const UiFrame& frame, const UiRect& rect, Color color);
    void emitFilled(const ShapeOutline& outline, const Affine2& toScreen, const Paint& paint, float inner,
                    float outer);
    void emitBand(const ShapeOutline& outline, const Affine2& toScreen, Color color, float from, float to,
                  float feather);
    void flush(SDL_Texture* texture);
    void applyClip();

    DrawCalls* draws_;  ///< the off-screen renderer's while a shape is kept
    TextRasterizer& texts_;
    TextureCache* sprites_;
    ShapeCache* shapes_;
    float canvasScale_ = 1.0f;
    Occluder occluder_;
    std::unique_ptr<Buffers> buffers_;
};

}  // namespace engine
