/*
 * Draws UI images, text and solid fills through an SDL renderer, from element frames in canvas
 * units to screen pixels. Drawing goes between begin, which saves the renderer's blend mode and
 * clip, and end, which puts them back. An image tries the cheap ways first: a straight copy, a
 * plain rectangle fill or a texture kept in the shape cache. Failing those, it builds outlines and
 * soft-edged triangles in shared buffers, which flush hands over as a single draw. Kept textures
 * are made by the same outline code, pointed for a while at another target.
 */
#include "engine/ui/UiPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/DrawCalls.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {

namespace {

/// Curve pieces per quarter turn for a radius of `pixels`: smooth at any size, cheap when small.
int segmentsFor(float pixels) { return std::clamp(static_cast<int>(std::ceil(pixels / 4.0f)), 2, 24); }

Color withAlpha(Color color, float factor) {
    color.a = static_cast<std::uint8_t>(std::clamp(color.a * factor, 0.0f, 255.0f));
    return color;
}

SDL_Color toSdl(Color color) { return {color.r, color.g, color.b, color.a}; }

// Lines are aligned inside the raster by the horizontal part of the alignment alone; alignedOrigin
// deals with the vertical part when the finished block is placed.
int wrappedAlign(TextAlign alignment) {
    switch (alignment) {
        case TextAlign::TopLeft:
        case TextAlign::Left:
        case TextAlign::BottomLeft:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::TopRight:
        case TextAlign::Right:
        case TextAlign::BottomRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

/// Where a block of `size` sits in `rect` for an alignment (y up).
Vec2 alignedOrigin(const UiRect& rect, Vec2 size, TextAlign alignment) {
    // The arithmetic depends on the order of the TextAlign enumerators: left, centre, right within
    // a row, and rows from top to bottom. Index 5 gives column 2 and row 1, so the block ends at
    // the right edge and is centred vertically. Reordering the enumerators would misplace text.
    const int index = static_cast<int>(alignment);
    const int column = index % 3;  // left, centre, right
    const int row = index / 3;     // top, middle, bottom
    const float x = column == 0   ? rect.min.x
                    : column == 1 ? rect.center().x - size.x * 0.5f
                                  : rect.max().x - size.x;
    // With y up, the top row is the one near max. For a rect from y 10 to 50 and a block 10 high,
    // top gives 40, middle 25 and bottom 10.
    const float y = row == 0   ? rect.max().y - size.y
                    : row == 1 ? rect.center().y - size.y * 0.5f
                               : rect.min.y;
    return {x, y};
}

// `into` must be another outline than the source, as a vector cannot be assigned from its own
// range. The fan centre moves along with the points, or the triangles would still spread from the
// old spot.
void translate(const ShapeOutline& outline, Vec2 by, ShapeOutline& into) {
    into.points.assign(outline.points.begin(), outline.points.end());
    for (Vec2& p : into.points) p += by;
    into.fanCenter = outline.fanCenter + by;
    into.closed = outline.closed;
}

/// Pixels an element covers on screen.
PixelSize shownPixels(const UiRect& rect, float unit) {
    // Rounded to the nearest pixel: 33.3 units at 1.5 pixels a unit are 49.95, so 50.
    return {static_cast<int>(std::lround(rect.size.x * unit)),
            static_cast<int>(std::lround(rect.size.y * unit))};
}

/// Upright: neither turned nor mirrored (canvas y points up, the screen's down).
bool upright(const Affine2& toScreen) {
    // The comparisons with zero are exact, so the slightest turn sends an element down the
    // triangle path. Requiring a > 0 and d < 0 also rules out a scale of zero, so callers may
    // treat the mapped top-left and bottom-right corners as a rectangle of positive scale.
    return toScreen.b == 0.0f && toScreen.c == 0.0f && toScreen.a > 0.0f && toScreen.d < 0.0f;
}

}  // namespace

// What a filled shape is painted with: one tone, and a picture if there is one. The texture is a
// plain pointer that owns nothing, so it has to stay alive until the flush that draws with it.
struct UiPainter::Paint {
    explicit Paint(Color tone, SDL_Texture* picture = nullptr, UiRect area = {})
        : color(tone), texture(picture), textureRect(area) {}
    Color color;
    // Null means the tone alone; vertexAt then leaves the texture coordinates at zero.
    SDL_Texture* texture = nullptr;
    UiRect textureRect;  ///< the element-frame rect the whole texture maps onto
};

// Working storage kept from one draw to the next, so the vectors keep their capacity. Drawing into
// a kept texture goes through these same buffers, so it must start when no triangles are waiting
// for a flush.
struct UiPainter::Buffers {
    // Each entry is already cut down to the one below it, so the last entry alone tells what may
    // be drawn.
    std::vector<SDL_Rect> clips;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    ShapeOutline outline;  ///< of the shape being drawn
    ShapeOutline part;     ///< a part of it, or its shadow
    // The solid ring of points in emitFilled, and the ring of the current row in emitBand;
    // overwritten by both.
    std::vector<Vec2> inner;
    std::vector<Vec2> outer;
    // What begin found on the renderer, for end to put back. The saved rectangle counts only when
    // hadClip is set.
    SDL_BlendMode savedBlend = SDL_BLENDMODE_NONE;
    bool hadClip = false;
    SDL_Rect savedClip{};
};

namespace {

/// Shapes drawn blended onto a clear surface hold colours already multiplied by their alpha; copying them
/// blended again needs them straight.
void straightenAlpha(SDL_Surface& surface) {
    // Rows are stepped by the pitch in bytes, since a surface may pad them; the shifts below rely
    // on ARGB8888, with alpha in the top byte.
    auto* row = static_cast<std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
        auto* pixels = reinterpret_cast<Uint32*>(row);
        for (int x = 0; x < surface.w; ++x) {
            const Uint32 pixel = pixels[x];
            const Uint32 alpha = pixel >> 24;
            // Alpha 0 would divide by zero, and at 255 the multiplied and the straight colour are
            // the same.
            if (alpha == 0 || alpha == 255) continue;
            const auto straight = [alpha](Uint32 channel) {
                // Adding half the alpha rounds to nearest: channel 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. The cap keeps a channel from spilling into its neighbour when
                // the bytes are packed again.
                return std::min<Uint32>(255, (channel * 255 + alpha / 2) / alpha);
            };
            pixels[x] = (alpha << 24) | (straight((pixel >> 16) & 0xFF) << 16) |
                        (straight((pixel >> 8) & 0xFF) << 8) | straight(pixel & 0xFF);
        }
    }
}

/// Rows of a shape drawn at a time when it is kept: no picture of a whole screen-sized panel is held
/// besides what is kept of it.
constexpr int kKeptBandRows = 64;
/// Rows drawn above and below a band and not used: a triangle cut by the band's edge is filled a little
/// differently from one drawn whole.
constexpr int kKeptBandOverlap = 16;

/// Where the middle of a shape (its rect `rect` pixels inside a margin, in a picture `width` × `height`)
/// may be opaque: inside the rounded corners or the ellipse and the soft edge; empty for a ring.
ShapeCache::Area coreCandidate(int margin, Vec2 rect, ImageShape shape, float cornerRadius, int width,
                               int height) {
    // A quarter circle crosses its square's diagonal at 0.7071 of the radius, so a corner moved in
    // by about 0.293 of the radius is inside the curve. A radius of 20 gives 5.86, and with the
    // edge 7.86, so 8 pixels.
    constexpr float kInscribed = 1.0f - 0.70710678f;  // what a quarter circle leaves of its square's side
    constexpr float kEdge = 2.0f;                     // the soft edge, and a pixel more for rounding
    // For an ellipse the rect holds the whole diameter, hence half the factor. A width of 100
    // gives an inset of 16.64, so the middle runs from 17 to 83.
    const Vec2 inset = shape == ImageShape::Ellipse
                           ? rect * (kInscribed * 0.5f) + Vec2{kEdge, kEdge}
                           : Vec2{cornerRadius * kInscribed + kEdge, cornerRadius * kInscribed + kEdge};
    // Left and top round up, right and bottom round down, so the candidate shrinks and takes in no
    // pixel that is partly outside.
    const int left = margin + static_cast<int>(std::ceil(inset.x));
    const int top = margin + static_cast<int>(std::ceil(inset.y));
    const int right = margin + static_cast<int>(std::floor(rect.x - inset.x));
    const int bottom = margin + static_cast<int>(std::floor(rect.y - inset.y));
    // A small shape can have nothing left between its insets. The outline's width is not counted
    // here, so the result is merely a candidate: keepRim looks at the drawn pixels before it is
    // used.
    if (shape == ImageShape::Ring || right <= left || bottom <= top || right > width || bottom > height)
        return {};
    return {left, top, right - left, bottom - top};
}

/// Whether `count` pixels from `pixels` are all `color`.
bool allAre(const Uint32* pixels, int count, Uint32 color) {
    return std::all_of(pixels, pixels + count, [color](Uint32 pixel) { return pixel == color; });
}

// The contents are undefined until written, so a caller has to upload to all of it. A static
// texture is enough because the pixels come from a surface, not from rendering. Empty if creation
// fails.
SdlTexture clearTexture(SDL_Renderer* renderer, int width, int height) {
    SdlTexture texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height));
    if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

/// Puts `area` of `band` (drawn for the rows from `firstRow` of the shape) at `to` in `texture`.
bool upload(SDL_Texture* texture, const SDL_Surface& band, int firstRow, SDL_Rect area, SDL_Point to) {
    // Nothing to copy counts as success: a band that does not touch one of the regions in keepRim
    // passes an area of zero height.
    if (area.w <= 0 || area.h <= 0) return true;
    const SDL_Rect place{to.x, to.y, area.w, area.h};
    // The band starts kKeptBandOverlap rows above firstRow, so shape row 70 of the band from 64 is
    // at band row 22. The band's own pitch goes with the pointer, which lets a narrow area be read
    // out of the wider rows.
    const auto* start = static_cast<const std::uint8_t*>(band.pixels) +
                        (area.y - firstRow + kKeptBandOverlap) * band.pitch +
                        area.x * static_cast<int>(sizeof(Uint32));
    return DrawCalls::updatePixels(texture, &place, start, band.pitch);
}

// Texture coordinates come from the position in the element's frame, before the map to the screen,
// so a picture turns and scales with its element.
SDL_Vertex vertexAt(const Affine2& toScreen, Vec2 local, Color color, SDL_Texture* texture,
                    const UiRect& textureRect) {
    const Vec2 screen = toScreen.apply(local);
    SDL_Vertex v{{screen.x, screen.y}, toSdl(color), {0.0f, 0.0f}};
    if (texture && textureRect.size.x > 0.0f && textureRect.size.y > 0.0f) {
        // Soft rims reach slightly past the rect; the clamp gives them the picture's edge instead
        // of coordinates outside 0 to 1.
        v.tex_coord.x = std::clamp((local.x - textureRect.min.x) / textureRect.size.x, 0.0f, 1.0f);
        // Local y points up and texture rows run down, so the top of the rect takes 0.
        v.tex_coord.y = std::clamp(1.0f - (local.y - textureRect.min.y) / textureRect.size.y, 0.0f, 1.0f);
    }
    return v;
}

}  // namespace

// The sprite cache and the shape cache may be null: images are then drawn without pictures, or
// straight from geometry. `draws` is held by address because drawBand swaps it for a while, so it
// must outlive the painter.
UiPainter::UiPainter(DrawCalls& draws, TextRasterizer& texts, TextureCache* sprites, ShapeCache* shapes)
    : draws_(&draws),
      texts_(texts),
      sprites_(sprites),
      shapes_(shapes),
      buffers_(std::make_unique<Buffers>()) {}

// Defined here, where Buffers is a complete type, as the unique_ptr needs that to delete it.
UiPainter::~UiPainter() = default;

// Has to come before any drawing: fillUpright and copyKept switch blending off for opaque fills
// and then set it to BLEND, not to what they found, so BLEND must be the state between draws.
void UiPainter::begin() {
    SDL_Renderer* renderer = draws_->sdl();
    SDL_GetRenderDrawBlendMode(renderer, &buffers_->savedBlend);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    buffers_->hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (buffers_->hadClip) SDL_RenderGetClipRect(renderer, &buffers_->savedClip);
}

// Emptying the stack first makes applyClip bring back the clip that begin saved, even if a
// pushClip was left without its popClip.
void UiPainter::end() {
    buffers_->clips.clear();
    applyClip();
    SDL_SetRenderDrawBlendMode(draws_->sdl(), buffers_->savedBlend);
}

// False when the innermost clip has no area. Draws have to ask this, since applyClip does not pass
// an empty clip to SDL and the previous one would still be in force.
bool UiPainter::clipOpen() const {
    const std::vector<SDL_Rect>& clips = buffers_->clips;
    return clips.empty() || (clips.back().w > 0 && clips.back().h > 0);
}

// Draws the whole picture with one copy instead of triangles. False means nothing was drawn and
// the caller must go another way.
bool UiPainter::copyUpright(const Texture& texture, const UiFrame& frame, const UiRect& rect, Color color) {
    if (!upright(frame.toScreen)) return false;
    const Vec2 topLeft = frame.toScreen.apply({rect.min.x, rect.max().y});
    const Vec2 bottomRight = frame.toScreen.apply({rect.max().x, rect.min.y});
    SDL_FRect target{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    // When the raster fits the rounded size, the target takes the raster's size and is not
    // stretched. With a left edge at 10.3, a width of 99.6 and a raster of 100, the copy starts at
    // round(10.3 - 0.2) = 10.
    if (texture.fits({static_cast<int>(std::lround(target.w)), static_cast<int>(std::lround(target.h))})) {
        // Whole pixels, centred on the rect, so the raster lands pixel for pixel.
        target.x = std::round(topLeft.x + (target.w - static_cast<float>(texture.width)) * 0.5f);
        target.y = std::round(topLeft.y + (target.h - static_cast<float>(texture.height)) * 0.5f);
        target.w = static_cast<float>(texture.width);
        target.h = static_cast<float>(texture.height);
    }
    tintForDraw(texture, color);
    draws_->copy(texture.sdl(), nullptr, &target);
    return true;
}

// The order of attempts matters: slices first, as they ignore shape and fill, then the single
// copy, then the kept texture, and last the geometry. Each attempt returns true only if it has
// drawn, so an image is painted once.
void UiPainter::drawImage(const Image& image, const UiFrame& frame) {
    const Color color = image.drawColor();
    const float unit = frame.toScreen.unitLength();
    // Below this scale the element is practically invisible, and drawShape would divide by a unit
    // near zero to get its feather.
    if (color.a == 0 || unit < 1e-4f || !clipOpen()) return;
    const ShapeStyle& style = image.style();

    UiRect rect = frame.rect;
    Paint paint(color);
    TextureHandle sprite;
    if (!image.sprite().empty() && sprites_ && style.shape != ImageShape::Ring) {
        // A picture found under the name wins over the manifest. Whether it was found is noted
        // now, because the handle is filled in later and could no longer tell.
        sprite = sprites_->picture(image.sprite());
        const bool fromManifest = !sprite;
        // Borders are counted in pixels of the manifest's raster.
        if (fromManifest && image.slice().any()) sprite = sprites_->sprite(image.sprite());
        // A sliced image returns from here either way, so corner radius, shadow, outline and fill
        // amount have no effect on it.
        if (sprite && sprite->sdl() && image.slice().any()) {
            if (copyKeptSlices(image, frame, sprite, color)) return;
            paint.texture = sprite->sdl();
            paint.textureRect = rect;
            drawSliced(image, frame, paint,
                       {static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
            return;
        }
        // The manifest gives a sprite's proportions without rasterising it: only the raster at the size
        // shown is made.
        const PixelSize natural =
            fromManifest ? sprites_->nativeSize(image.sprite()) : PixelSize{sprite->width, sprite->height};
        if (image.preserveAspect() && natural.width > 0 && natural.height > 0) {
            // The smaller ratio makes the whole picture fit: 50 × 50 in a rect of 200 × 100 gives
            // min(4, 2) = 2, so 100 × 100 around the rect's centre.
            const float fit = std::min(rect.size.x / natural.width, rect.size.y / natural.height);
            const Vec2 size{natural.width * fit, natural.height * fit};
            rect = {rect.center() - size * 0.5f, size};
        }
        if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
        // Asked for after the aspect fit, so the raster is made for the pixels the picture covers
        // and not for the whole rect.
        if (fromManifest) sprite = sprites_->sprite(image.sprite(), shownPixels(rect, unit));
        if (sprite && sprite->sdl()) {
            const bool plain = style.shape == ImageShape::Rectangle && style.cornerRadius <= 0.0f &&
                               style.shadowSize <= 0.0f && style.outlineWidth <= 0.0f &&
                               (image.fillMethod() == FillMethod::Whole || image.fillAmount() >= 1.0f);
            if (plain && copyUpright(*sprite, frame, rect, color)) return;
            // The fitted rect is passed as the frame's own, because copyKeptPicture takes its rect
            // from the frame.
            if (copyKeptPicture(image, {rect, frame.toScreen}, sprite, color)) return;
            paint.texture = sprite->sdl();
            paint.textureRect = rect;
        }
    }
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    // A sprite that yielded no texture ends up here too, and the image is drawn as its shape in
    // plain colour.
    if (!paint.texture) {
        const bool whole = image.fillMethod() == FillMethod::Whole || image.fillAmount() >= 1.0f;
        const bool plain = style.shape == ImageShape::Rectangle && style.cornerRadius <= 0.0f &&
                           style.shadowSize <= 0.0f && style.outlineWidth <= 0.0f;
        if (whole && plain && fillUpright(frame, rect, color)) return;
        // Refuses until the cache counts the shape as settled, so one that keeps changing size
        // goes on to drawShape rather than filling a new texture each time.
        if (whole && copyKeptShape(image, frame, color)) return;
    }
    drawShape(image, frame, rect, paint);
}

// Builds the outline in the element's units, cuts it to the fill amount, then paints shadow, body
// and outline in that order, each over the last. Used for the screen and, through drawBand and
// copyKeptPicture, for kept textures, so both look alike.
void UiPainter::drawShape(const Image& image, const UiFrame& frame, const UiRect& rect, const Paint& paint) {
    const Color color = paint.color;
    const float unit = frame.toScreen.unitLength();
    // One screen pixel in the element's units: at 2 pixels a unit, 0.5. Edges thus stay one pixel
    // soft at any scale.
    const float feather = 1.0f / unit;
    const ShapeStyle& style = image.style();
    const bool rectangle = style.shape == ImageShape::Rectangle;
    const float halfExtent = std::max(rect.size.x, rect.size.y) * 0.5f;
    // The radius is taken in pixels. A corner of 10 units at 2 pixels a unit gives 20 / 4 = 5
    // pieces; an ellipse reaching 50 units gives 25, held at 24.
    const int segments = segmentsFor((rectangle ? style.cornerRadius : halfExtent) * unit);
    const float amount = image.fillAmount();
    ShapeOutline& outline = buffers_->outline;
    ShapeOutline& part = buffers_->part;
    if (rectangle)
        ShapeGeometry::roundedRect(rect, style.cornerRadius, segments, outline);
    else
        ShapeGeometry::ellipse(rect, segments, outline);
    switch (image.fillMethod()) {
        case FillMethod::Whole:
            break;
        case FillMethod::Horizontal:
            // A quarter fill of a rect that starts at 10 and is 200 wide is cut at 60. The swap
            // then makes the cut shape the current outline without copying points, as the steps
            // below read `outline`.
            ShapeGeometry::clipBelow(outline, false, rect.min.x + amount * rect.size.x, part);
            std::swap(outline, part);
            break;
        case FillMethod::Vertical:
            ShapeGeometry::clipBelow(outline, true, rect.min.y + amount * rect.size.y, part);
            std::swap(outline, part);
            break;
        case FillMethod::Radial:
            // At a full amount the complete outline is kept. Below it a ring becomes an arc, which
            // emitBand gives its thickness, and other shapes become a pie.
            if (amount < 1.0f) {
                if (style.shape == ImageShape::Ring)
                    ShapeGeometry::ellipseArc(rect, amount, segments, outline);
                else
                    ShapeGeometry::pie(rect, amount, !rectangle, segments, outline);
            }
            break;
    }
    // A closed shape needs three points to have an area, an open line two. A fill amount near zero
    // may leave fewer.
    if (outline.points.size() < (outline.closed ? 3u : 2u)) return;

    // The shadow goes first so that the body covers it. Its fade is centred on the shifted edge: a
    // size of 8 fades from 4 units inside to 4 units outside.
    if (style.shadowSize > 0.0f && style.shape != ImageShape::Ring && outline.closed) {
        // The shadow follows the image's own opacity: shadow alpha 100 on an image of alpha 128
        // becomes 50.
        const Paint shadow(withAlpha(style.shadowColor, color.a / 255.0f));
        translate(outline, style.shadowOffset, part);
        emitFilled(part, frame.toScreen, shadow, -style.shadowSize * 0.5f, style.shadowSize * 0.5f);
        // Sent off on its own, since one flush takes one texture and the body may have a picture.
        flush(nullptr);
    }
    if (style.shape == ImageShape::Ring) {
        // The band lies inside the outline, so a thicker ring grows inwards. A ring gets no
        // outline of its own.
        emitBand(outline, frame.toScreen, color, -style.ringThickness, 0.0f, feather);
        flush(nullptr);
        return;
    }
    // The one-pixel fade straddles the true edge, half inside and half outside, so the shape looks
    // neither larger nor smaller.
    emitFilled(outline, frame.toScreen, paint, -feather * 0.5f, feather * 0.5f);
    flush(paint.texture);
    if (style.outlineWidth > 0.0f) {
        emitBand(outline, frame.toScreen, withAlpha(style.outlineColor, color.a / 255.0f),
                 -style.outlineWidth, 0.0f, feather);
        flush(nullptr);
    }
}

// Draws the shape from a texture made once in software and copied afterwards. False, with nothing
// drawn on the screen, when the element is turned, the shape is not settled or a surface or
// texture cannot be made; the caller then draws the geometry.
bool UiPainter::copyKeptShape(const Image& image, const UiFrame& frame, Color color) {
    const Affine2& toScreen = frame.toScreen;
    if (!shapes_ || !upright(toScreen)) return false;
    const float unit = toScreen.a;
    const ShapeStyle& style = image.style();
    const UiRect& rect = frame.rect;
    // Sizes are stored in pixels, so equal shapes in different places share a texture. Whatever
    // drawShape reads from the style must be in this key, or two different looks would share one.
    ShapeCache::Key key;
    key.shape = static_cast<int>(style.shape);
    key.width = rect.size.x * unit;
    key.height = rect.size.y * unit;
    key.cornerRadius = style.cornerRadius * unit;
    key.ringThickness = style.ringThickness * unit;
    key.outlineWidth = style.outlineWidth * unit;
    key.shadowSize = style.shadowSize * unit;
    key.shadowOffset = style.shadowOffset * unit;
    key.color = color;
    key.outlineColor = style.outlineColor;
    key.shadowColor = style.shadowColor;

    // The shape's rect starts on a whole pixel, so one texture serves it wherever it stands.
    const Vec2 topLeft = toScreen.apply({rect.min.x, rect.max().y});
    const Vec2 origin{std::round(topLeft.x), std::round(topLeft.y)};
    const ShapeCache::Entry* kept = shapes_->find(key);
    if (!kept) {
        if (!shapes_->settled(key)) return false;
        // How far the shadow may stick out, taken as the larger offset for all four sides. Size 8
        // with offset (2, -6) reaches 4 + 6 = 10 units; at 2 pixels a unit the margin is 20 + 2 =
        // 22, where the 2 leave room for the soft edge.
        const float shadowReach = style.shadowSize > 0.0f
                                      ? style.shadowSize * 0.5f + std::max(std::fabs(style.shadowOffset.x),
                                                                           std::fabs(style.shadowOffset.y))
                                      : 0.0f;
        const int margin = static_cast<int>(std::ceil(shadowReach * unit)) + 2;
        const int width = static_cast<int>(std::ceil(key.width)) + 2 * margin;
        const int height = static_cast<int>(std::ceil(key.height)) + 2 * margin;
        // The same scale as on screen, moved so that the rect's top-left corner falls on (margin,
        // margin). With a = 2, min.x = -30 and a margin of 22, the shift is 82, and -60 + 82 = 22.
        const Affine2 local{toScreen.a,
                            0.0f,
                            0.0f,
                            toScreen.d,
                            static_cast<float>(margin) - toScreen.a * rect.min.x,
                            static_cast<float>(margin) - toScreen.d * rect.max().y};
        // One surface serves all bands, 64 rows plus 16 spare ones on each side, whatever the
        // height of the shape.
        SdlSurface band(SDL_CreateRGBSurfaceWithFormat(0, width, kKeptBandRows + 2 * kKeptBandOverlap, 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
        if (!band) return false;
        const UiFrame shape{rect, local};
        ShapeCache::Area core =
            coreCandidate(margin, {key.width, key.height}, style.shape, key.cornerRadius, width, height);
        SdlTexture texture;
        SdlTexture sides;
        Color coreColor;
        if (core.width > 0 && core.height > 0) {
            // A refusal is not an error here: with the core emptied, the branch below keeps the
            // whole shape.
            if (!keepRim(image, shape, color, *band, {width, height}, core, texture, sides, coreColor))
                core = {};
        }
        // keepRim may have left a partly filled texture behind, so both are replaced before the
        // whole shape is uploaded. A height of 150 takes bands of 64, 64 and 22 rows.
        if (core.width <= 0 || core.height <= 0) {
            sides.reset();
            texture = clearTexture(draws_->sdl(), width, height);
            if (!texture) return false;
            for (int firstRow = 0; firstRow < height; firstRow += kKeptBandRows) {
                const int rows = std::min(kKeptBandRows, height - firstRow);
                if (!drawBand(image, shape, color, *band, firstRow) ||
                    !upload(texture.get(), *band, firstRow, {0, firstRow, width, rows}, {0, firstRow}))
                    return false;
            }
        }
        // The cache takes over both textures. coreColor matters only with a core that has an area,
        // as copyKept does not read it otherwise.
        kept = &shapes_->keep(key, std::move(texture), width, height, margin, nullptr, core, coreColor,
                              std::move(sides));
    }
    copyKept(*kept, origin);
    return true;
}

// Draws the whole shape into the band with a software renderer; what lies outside the band is cut
// off by the surface. Meanwhile draws_ points at a local object, so it must be put back before
// returning, or later draws would use a dead pointer.
bool UiPainter::drawBand(const Image& image, const UiFrame& shape, Color color, SDL_Surface& band,
                         int firstRow) {
    // The surface still holds the previous band, which would show through the blended edges.
    SDL_FillRect(&band, nullptr, 0);
    SdlRenderer offscreen{SDL_CreateSoftwareRenderer(&band)};
    if (!offscreen) return false;
    SDL_SetRenderDrawBlendMode(offscreen.get(), SDL_BLENDMODE_BLEND);
    Affine2 shifted = shape.toScreen;
    // Moves the shape up so that firstRow lands below the spare rows: for the band from 64, shape
    // row 64 goes to 64 - (64 - 16) = 16.
    shifted.ty -= static_cast<float>(firstRow - kKeptBandOverlap);
    DrawCalls offscreenDraws(offscreen.get());
    DrawCalls* screen = draws_;
    draws_ = &offscreenDraws;
    drawShape(image, {shape.rect, shifted}, shape.rect, Paint(color));
    // SDL may queue draw commands, so they are forced onto the surface before straightenAlpha
    // reads its pixels.
    SDL_RenderFlush(offscreen.get());
    draws_ = screen;
    straightenAlpha(band);
    return true;
}

// Keeps a shape without its one-coloured middle. `texture` gets the rows above and below the core
// pushed together, `sides` the columns left and right of it. A 300 × 200 shape with a 260 × 160
// core at (20, 20) needs 300 × 40 and 40 × 160. On false the two hold nothing usable.
bool UiPainter::keepRim(const Image& image, const UiFrame& shape, Color color, SDL_Surface& band,
                        PixelSize size, const ShapeCache::Area& core, SdlTexture& texture, SdlTexture& sides,
                        Color& coreColor) {
    const int right = core.x + core.width;
    const int bottom = core.y + core.height;
    texture = clearTexture(draws_->sdl(), size.width, core.y + size.height - bottom);
    sides = clearTexture(draws_->sdl(), core.x + size.width - right, core.height);
    if (!texture || !sides) return false;
    // Declared outside the loop because the core usually spans several bands, and all of them must
    // match the same colour.
    Uint32 plain = 0;
    for (int firstRow = 0; firstRow < size.height; firstRow += kKeptBandRows) {
        const int endRow = std::min(firstRow + kKeptBandRows, size.height);
        if (!drawBand(image, shape, color, band, firstRow)) return false;
        // The middle must be one opaque colour throughout to be filled rather than copied.
        for (int y = std::max(firstRow, core.y); y < std::min(endRow, bottom); ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(band.pixels) +
                                                              (y - firstRow + kKeptBandOverlap) * band.pitch);
            // The core's first pixel sets the colour. Bands run downwards, so it is known before
            // any other row is compared.
            if (y == core.y) plain = row[core.x];
            // A single pixel that differs or lets something through makes the caller keep the
            // whole shape, since a flat fill could not reproduce it.
            if (plain >> 24 != 0xFF || !allAre(row + core.x, core.width, plain)) return false;
        }
        // A region the band does not reach comes out with a negative height, held at zero, which
        // upload passes over.
        const auto rows = [&](int from, int to) { return SDL_Rect{0, from, 0, std::max(0, to - from)}; };
        // With a core from row 20 to 180, the band from 0 to 64 gives rows 0 to 20 above, 20 to 64
        // beside and none below.
        SDL_Rect above = rows(firstRow, std::min(endRow, core.y));
        SDL_Rect below = rows(std::max(firstRow, bottom), endRow);
        SDL_Rect beside = rows(std::max(firstRow, core.y), std::min(endRow, bottom));
        above.w = below.w = size.width;
        // The targets close the gap the core leaves: shape row 185 goes to row 20 + 185 - 180 = 25
        // of `texture`, and the right-hand columns start at core.x in `sides`. copyKept undoes
        // this packing, so the two must change together.
        const bool uploaded =
            upload(texture.get(), band, firstRow, above, {0, above.y}) &&
            upload(texture.get(), band, firstRow, below, {0, core.y + below.y - bottom}) &&
            upload(sides.get(), band, firstRow, {0, beside.y, core.x, beside.h}, {0, beside.y - core.y}) &&
            upload(sides.get(), band, firstRow, {right, beside.y, size.width - right, beside.h},
                   {core.x, beside.y - core.y});
        if (!uploaded) return false;
    }
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(plain, band.format, &r, &g, &b, &a);
    coreColor = {r, g, b, a};
    return true;
}

// `origin` is the screen position of the shape's rect; the texture starts a margin further up and
// left. Leaves the renderer in BLEND mode.
void UiPainter::copyKept(const ShapeCache::Entry& kept, Vec2 origin) {
    SDL_Texture* texture = kept.texture.get();
    const float left = origin.x - static_cast<float>(kept.margin);
    const float top = origin.y - static_cast<float>(kept.margin);
    // `from` of `source` lands at `at` in the shape's own pixels.
    const auto copy = [&](SDL_Texture* source, SDL_Rect from, SDL_Point at) {
        if (from.w <= 0 || from.h <= 0) return;
        const SDL_FRect to{left + static_cast<float>(at.x), top + static_cast<float>(at.y),
                           static_cast<float>(from.w), static_cast<float>(from.h)};
        draws_->copy(source, &from, &to);
    };
    const ShapeCache::Area& core = kept.core;
    // Without a core the texture holds the complete shape, and one copy does it.
    if (core.width <= 0 || core.height <= 0) {
        copy(texture, {0, 0, kept.width, kept.height}, {0, 0});
        return;
    }
    // Blending a pixel costs many times filling it: the opaque middle is filled, only the rim blends.
    const SDL_FRect middle{left + static_cast<float>(core.x), top + static_cast<float>(core.y),
                           static_cast<float>(core.width), static_cast<float>(core.height)};
    const Color color = kept.coreColor;
    SDL_Renderer* renderer = draws_->sdl();
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    // The middle is opaque, so it overwrites what is there; the mode goes back at once because the
    // draws that follow count on blending.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    draws_->fillRect(&middle);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const int right = core.x + core.width;
    const int bottom = core.y + core.height;
    const int below = kept.height - bottom;
    // The four pieces go back around the filled middle. With a core from row 20 to 180 in a shape
    // 200 high, texture rows 20 to 40 land at shape rows 180 to 200.
    copy(texture, {0, 0, kept.width, core.y}, {0, 0});
    copy(texture, {0, core.y, kept.width, below}, {0, bottom});
    copy(kept.sides.get(), {0, 0, core.x, core.height}, {0, core.y});
    copy(kept.sides.get(), {core.x, 0, kept.width - right, core.height}, {right, core.y});
}

// Keeps a picture already cut to its rounded or elliptic shape. Shadow and outline are refused
// because the picture is drawn without blending, and over a shadow its soft edge would replace the
// shadow instead of mixing with it.
bool UiPainter::copyKeptPicture(const Image& image, const UiFrame& frame, const TextureHandle& sprite,
                                Color color) {
    const Affine2& toScreen = frame.toScreen;
    const ShapeStyle& style = image.style();
    const bool whole = image.fillMethod() == FillMethod::Whole || image.fillAmount() >= 1.0f;
    if (!shapes_ || !upright(toScreen) || !whole || style.shape == ImageShape::Ring ||
        style.shadowSize > 0.0f || style.outlineWidth > 0.0f)
        return false;
    const float unit = toScreen.a;
    const UiRect& rect = frame.rect;
    ShapeCache::Key key;
    key.picture = sprite->sdl();
    key.shape = static_cast<int>(style.shape);
    key.width = rect.size.x * unit;
    key.height = rect.size.y * unit;
    key.cornerRadius = style.cornerRadius * unit;
    key.color = color;
    // Drawn at the same place within its first pixel, the picture is sampled as it would be on screen.
    const Vec2 topLeft = toScreen.apply({rect.min.x, rect.max().y});
    // Rounding down keeps the fraction from 0 up to 1, also left of the screen: 10.25 gives origin
    // 10 and fraction 0.25, -0.75 gives -1 and 0.25.
    const Vec2 origin{std::floor(topLeft.x), std::floor(topLeft.y)};
    key.subpixel = topLeft - origin;
    const ShapeCache::Entry* kept = shapes_->find(key);
    if (!kept) {
        if (!shapes_->settled(key)) return false;
        constexpr int margin = 2;  // room for the soft edge
        // The fraction pushes the picture right and down, so it counts towards the size: 50.5 wide
        // at 0.25 needs 51 pixels, plus the margins 55.
        const int width = static_cast<int>(std::ceil(key.width + key.subpixel.x)) + 2 * margin;
        const int height = static_cast<int>(std::ceil(key.height + key.subpixel.y)) + 2 * margin;
        // Drawing may already be going into some other texture, so the current target is
        // remembered and set again afterwards.
        SDL_Texture* target = draws_->target();
        SdlTexture texture = drawIntoClearTexture(width, height);
        if (!texture) return false;
        // Drawn without blending onto nothing, the texture holds the picture's colours and the shape's
        // soft edge as the alpha they would have been blended with: copied blended, it lands as drawn.
        SDL_SetTextureBlendMode(sprite->sdl(), SDL_BLENDMODE_NONE);
        const Affine2 local{toScreen.a,
                            0.0f,
                            0.0f,
                            toScreen.d,
                            static_cast<float>(margin) + key.subpixel.x - toScreen.a * rect.min.x,
                            static_cast<float>(margin) + key.subpixel.y - toScreen.d * rect.max().y};
        drawShape(image, {rect, local}, rect, Paint(color, sprite->sdl(), rect));
        // The sprite is shared with ordinary draws, which need it blended; leaving it unblended
        // would paint its clear parts over what lies below.
        SDL_SetTextureBlendMode(sprite->sdl(), SDL_BLENDMODE_BLEND);
        draws_->setTarget(target);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        kept = &shapes_->keep(key, std::move(texture), width, height, margin, sprite, {}, {});
    }
    copyKept(*kept, origin);
    return true;
}

// On success the new texture is left as the render target, and the caller must set the former one
// again. Null means the renderer cannot draw into textures or one could not be made or set;
// callers then draw directly.
SdlTexture UiPainter::drawIntoClearTexture(int width, int height) {
    SDL_Renderer* renderer = draws_->sdl();
    if (!SDL_RenderTargetSupported(renderer)) return nullptr;
    SdlTexture texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!texture || !draws_->setTarget(texture.get())) return nullptr;
    // A new texture's contents are undefined, so it is cleared to fully transparent before
    // anything is drawn.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    draws_->clear();
    return texture;
}

// True only if the whole rect lies within the occluder's middle, touching edges included; sticking
// out by a fraction of a pixel is enough for false.
bool UiPainter::occluded(const UiRect& screenRect) const {
    if (!occluder_.owner) return false;
    const UiRect& middle = occluder_.middle;
    return screenRect.min.x >= middle.min.x && screenRect.min.y >= middle.min.y &&
           screenRect.max().x <= middle.max().x && screenRect.max().y <= middle.max().y;
}

// Fills a rect of an upright element with whole pixels and no soft edge. False leaves turned or
// mirrored elements to the caller.
bool UiPainter::fillUpright(const UiFrame& frame, const UiRect& rect, Color color) {
    if (!upright(frame.toScreen)) return false;
    const Vec2 topLeft = frame.toScreen.apply({rect.min.x, rect.max().y});
    const Vec2 bottomRight = frame.toScreen.apply({rect.max().x, rect.min.y});
    // The edges are rounded, not the size, so rects that share an edge meet without a gap or
    // overlap: 10.4 to 20.6 becomes 10 to 21, and a neighbour starting at 20.6 starts at 21.
    const SDL_FRect target{std::round(topLeft.x), std::round(topLeft.y),
                           std::round(bottomRight.x) - std::round(topLeft.x),
                           std::round(bottomRight.y) - std::round(topLeft.y)};
    SDL_Renderer* renderer = draws_->sdl();
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    if (color.a < 255 && occluder_.owner) {
        // Blending costs per pixel: the part under the opaque middle drawn later is left out, whole pixels
        // of it, and the fill is drawn as the bands around it.
        const UiRect& middle = occluder_.middle;
        // Rounded towards the inside, so pixels the middle covers only in part still get the fill:
        // 10.2 to 49.7 leaves out 11 to 49.
        const float left = std::max(target.x, std::ceil(middle.min.x));
        const float top = std::max(target.y, std::ceil(middle.min.y));
        const float right = std::min(target.x + target.w, std::floor(middle.max().x));
        const float bottom = std::min(target.y + target.h, std::floor(middle.max().y));
        if (right > left && bottom > top) {
            // The upper and lower bands take the full width and the side bands just the rows
            // between, so no pixel is blended twice. For a 100 × 100 fill with a hole from (20,
            // 30) to (80, 70), that is two bands of 100 × 30 and two of 20 × 40.
            const SDL_FRect bands[4] = {{target.x, target.y, target.w, top - target.y},
                                        {target.x, bottom, target.w, target.y + target.h - bottom},
                                        {target.x, top, left - target.x, bottom - top},
                                        {right, top, target.x + target.w - right, bottom - top}};
            for (const SDL_FRect& band : bands) {
                // Where the middle reaches an edge of the fill, the band on that side has no area.
                if (band.w > 0.0f && band.h > 0.0f) draws_->fillRect(&band);
            }
            return true;
        }
    }
    // An opaque fill is a plain copy of its colour, far cheaper than blending every pixel.
    if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    draws_->fillRect(&target);
    if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
}

// Puts the nine patches together once, at the size shown and without a tint, so that one texture
// serves every colour; the tint goes on at the final copy. False leaves the image to drawSliced.
bool UiPainter::copyKeptSlices(const Image& image, const UiFrame& frame, const TextureHandle& picture,
                               Color color) {
    const Texture& sprite = *picture;
    const Affine2& toScreen = frame.toScreen;
    if (!shapes_ || !upright(toScreen) || sprite.width <= 0 || sprite.height <= 0) return false;
    const float unit = toScreen.a;
    const UiRect& rect = frame.rect;
    const SliceBorder& border = image.slice();
    const int width = static_cast<int>(std::lround(rect.size.x * unit));
    const int height = static_cast<int>(std::lround(rect.size.y * unit));
    if (width < 1 || height < 1) return false;
    float fit = 1.0f;
    // Two borders of 30 in a rect 40 wide give 40 / 60, so each becomes 20. The smaller of both
    // directions applies to all borders, as in drawSliced, so the image keeps its look whichever
    // of the two draws it.
    if (border.left + border.right > 0.0f) fit = std::min(fit, rect.size.x / (border.left + border.right));
    if (border.top + border.bottom > 0.0f) fit = std::min(fit, rect.size.y / (border.top + border.bottom));
    const auto pixels = [&](float length) { return static_cast<int>(std::lround(length * fit * unit)); };
    const int xs[4] = {0, pixels(border.left), width - pixels(border.right), width};
    // Counted from the top down like texture rows, unlike drawSliced, which works in the element's
    // frame with y up.
    const int ys[4] = {0, pixels(border.top), height - pixels(border.bottom), height};

    ShapeCache::Key key;
    key.picture = sprite.sdl();
    key.width = static_cast<float>(width);
    key.height = static_cast<float>(height);
    // The cut lines are part of the key, since the same picture at the same size can have other
    // borders. The colour is left out because it does not affect the kept pixels.
    key.sliceLeft = static_cast<float>(xs[1]);
    key.sliceRight = static_cast<float>(xs[2]);
    key.sliceTop = static_cast<float>(ys[1]);
    key.sliceBottom = static_cast<float>(ys[2]);
    const ShapeCache::Entry* kept = shapes_->find(key);
    if (!kept) {
        if (!shapes_->settled(key)) return false;
        SDL_Texture* target = draws_->target();
        SdlTexture texture = drawIntoClearTexture(width, height);
        if (!texture) return false;
        // The patches do not overlap: copied without blending, they keep the picture's own alpha.
        SDL_SetTextureBlendMode(sprite.sdl(), SDL_BLENDMODE_NONE);
        // The shared sprite may still carry the tint of an earlier draw, which would otherwise be
        // baked into the kept texture.
        SDL_SetTextureColorMod(sprite.sdl(), 255, 255, 255);
        SDL_SetTextureAlphaMod(sprite.sdl(), 255);
        // Cuts in the picture use the full borders; the shrinking by `fit` applies to the places
        // on screen alone.
        const int us[4] = {0, static_cast<int>(std::lround(border.left)),
                           sprite.width - static_cast<int>(std::lround(border.right)), sprite.width};
        const int vs[4] = {0, static_cast<int>(std::lround(border.top)),
                           sprite.height - static_cast<int>(std::lround(border.bottom)), sprite.height};
        // Borders that meet in the picture leave its middle patch without pixels; where the screen still
        // has room between them, the line where they meet stretches across it, so no gap shows through.
        const auto span = [](const int* edges, int index, int size) {
            // In a picture 10 wide with borders of 5 and 5, the cuts are 0, 5, 5, 10: the middle
            // has length 0 and becomes the single column at 5. Outer patches keep their length
            // even at zero and are skipped below.
            const int length = edges[index + 1] - edges[index];
            if (length > 0 || index != 1) return std::pair{edges[index], length};
            return std::pair{std::clamp(edges[index], 0, size - 1), 1};
        };
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const auto [u, w] = span(us, column, sprite.width);
                const auto [v, h] = span(vs, row, sprite.height);
                const SDL_Rect from{u, v, w, h};
                const SDL_FRect to{static_cast<float>(xs[column]), static_cast<float>(ys[row]),
                                   static_cast<float>(xs[column + 1] - xs[column]),
                                   static_cast<float>(ys[row + 1] - ys[row])};
                if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) draws_->copy(sprite.sdl(), &from, &to);
            }
        }
        draws_->setTarget(target);
        SDL_SetTextureBlendMode(sprite.sdl(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        kept = &shapes_->keep(key, std::move(texture), width, height, 0, picture, {}, {});
    }
    const Vec2 topLeft = toScreen.apply({rect.min.x, rect.max().y});
    // Starts on a whole pixel at the texture's own size, so the kept pixels are not resampled.
    const SDL_FRect target{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(width),
                           static_cast<float>(height)};
    // Set before each copy, because images of different colours share this texture.
    SDL_SetTextureColorMod(kept->texture.get(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(kept->texture.get(), color.a);
    draws_->copy(kept->texture.get(), nullptr, &target);
    return true;
}

// Draws the slices as a 4 × 4 grid of vertices, which also works for turned elements. It serves
// when copyKeptSlices refuses, for example before the size has settled.
void UiPainter::drawSliced(const Image& image, const UiFrame& frame, const Paint& paint, Vec2 spriteSize) {
    const SliceBorder& border = image.slice();
    const UiRect& rect = frame.rect;
    // The texture coordinates below divide by this size.
    if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f) return;
    // Borders that do not fit the rect shrink together, so the corners keep their shape.
    float fit = 1.0f;
    if (border.left + border.right > 0.0f) fit = std::min(fit, rect.size.x / (border.left + border.right));
    if (border.top + border.bottom > 0.0f) fit = std::min(fit, rect.size.y / (border.top + border.bottom));
    const float xs[4] = {rect.min.x, rect.min.x + border.left * fit, rect.max().x - border.right * fit,
                         rect.max().x};
    const float ys[4] = {rect.min.y, rect.min.y + border.bottom * fit, rect.max().y - border.top * fit,
                         rect.max().y};
    // Borders become fractions of the picture: 16 pixels of 64 end at 0.25. `vs` runs from 1 down
    // to 0 because the rows of `ys` go from bottom to top.
    const float us[4] = {0.0f, border.left / spriteSize.x, 1.0f - border.right / spriteSize.x, 1.0f};
    const float vs[4] = {1.0f, 1.0f - border.bottom / spriteSize.y, border.top / spriteSize.y, 0.0f};
    const int base = static_cast<int>(buffers_->vertices.size());
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Passed without a texture, since vertexAt would spread the picture evenly over the
            // rect; the stretched coordinates are set by hand.
            SDL_Vertex v = vertexAt(frame.toScreen, {xs[column], ys[row]}, paint.color, nullptr, {});
            v.tex_coord = {us[column], vs[row]};
            buffers_->vertices.push_back(v);
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // `a` is the cell's first corner in rows of four. For row 1, column 2 and an empty
            // buffer it is 6, and the cell's two triangles use 6, 7, 11 and 10.
            const int a = base + row * 4 + column;
            buffers_->indices.insert(buffers_->indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    }
    flush(paint.texture);
}

// The raster is made for the canvas scale, not for the element's own, so a text that grows or
// shrinks with its element needs no new raster at each step. Upright text is copied; turned text
// goes through textured triangles.
void UiPainter::drawText(const Text& text, const UiFrame& frame) {
    const Color color = text.drawColor();
    const float unit = frame.toScreen.unitLength();
    if (text.text().empty() || color.a == 0 || unit < 1e-4f || !clipOpen()) return;
    TextRasterizer::Layout layout;
    layout.text = text.text();
    layout.pixelSize = static_cast<int>(std::lround(text.fontSize() * canvasScale_));
    layout.bold = text.bold();
    // At least 1, because 0 stands for a text that does not wrap.
    layout.wrapWidth = text.wrap() ? std::max(1, static_cast<int>(frame.rect.size.x * canvasScale_)) : 0;
    layout.horizontalAlign = wrappedAlign(text.alignment());
    if (layout.pixelSize < 1) return;
    // A single line is shrunk to the rect's width; a wrapped text already keeps to the width and
    // is shrunk to the height.
    if (text.shrinkToFit() && !text.wrap())
        layout.fitWidth = std::max(1, static_cast<int>(frame.rect.size.x * canvasScale_));
    if (text.shrinkToFit() && text.wrap())
        layout.fitHeight = std::max(1, static_cast<int>(frame.rect.size.y * canvasScale_));
    const TextRasterizer::Raster raster = texts_.rasterFor(text, draws_->sdl(), layout);
    if (!raster.texture) return;

    // Back from raster pixels to canvas units: 150 pixels at a scale of 1.5 are 100 units.
    const Vec2 size = raster.size / canvasScale_;
    Vec2 origin = alignedOrigin(frame.rect, size, text.alignment());
    const Affine2& toScreen = frame.toScreen;
    if (toScreen.b == 0.0f && toScreen.c == 0.0f) {
        // Unturned text lands on whole pixels, so glyphs stay crisp.
        const Vec2 corner = toScreen.apply({origin.x, origin.y + size.y});
        // The pixel correction is turned into units by the signed scale, so it also has the right
        // direction for y: a corner at 10.4 with a = 2 moves by -0.2 units and lands on 10.
        origin.x += (std::round(corner.x) - corner.x) / toScreen.a;
        origin.y += (std::round(corner.y) - corner.y) / toScreen.d;
    }
    // A text inside a scaled element (a pop-up growing in) is drawn at that scale; at its own size it
    // stays pixel for pixel.
    const Vec2 drawn = upright(toScreen) ? Vec2{toScreen.a, -toScreen.d} / canvasScale_ : Vec2{1.0f, 1.0f};
    // The tolerance keeps float noise from stretching the raster by a sliver. For real scaling, an
    // element at 0.75 on a canvas of 1.5 gives 0.5, and a 150-pixel raster is drawn 75 wide.
    const bool ownSize = std::fabs(drawn.x - 1.0f) < 1e-3f && std::fabs(drawn.y - 1.0f) < 1e-3f;
    // Draws the block with its lower left corner at `at`; called for the shadow and then for the
    // text itself, from the same raster.
    const auto quad = [&](Vec2 at, Color tone) {
        if (upright(toScreen)) {
            const Vec2 corner = toScreen.apply({at.x, at.y + size.y});
            const SDL_FRect target{std::round(corner.x), std::round(corner.y),
                                   ownSize ? raster.size.x : raster.size.x * drawn.x,
                                   ownSize ? raster.size.y : raster.size.y * drawn.y};
            const TextRasterizer::Inked inked = texts_.inked(text, tone);
            // Set for each copy, since the shadow and the text may come from one texture in
            // different tints.
            SDL_SetTextureColorMod(inked.texture, inked.tint.r, inked.tint.g, inked.tint.b);
            SDL_SetTextureAlphaMod(inked.texture, inked.tint.a);
            draws_->copy(inked.texture, nullptr, &target);
            return;
        }
        const Paint paint(tone, raster.texture, {at, size});
        const int base = static_cast<int>(buffers_->vertices.size());
        for (const Vec2 corner : {at, Vec2{at.x + size.x, at.y}, at + size, Vec2{at.x, at.y + size.y}})
            buffers_->vertices.push_back(vertexAt(toScreen, corner, tone, paint.texture, paint.textureRect));
        // Corners run around the block from the lower left, and the two triangles share the
        // diagonal from corner 0 to corner 2.
        for (int i : {0, 1, 2, 0, 2, 3}) buffers_->indices.push_back(base + i);
        flush(raster.texture);
    };
    if (text.shadow()) {
        // A twentieth of the font size, but no less than 2 pixels at canvas scale: at scale 1,
        // size 24 gives 2 rather than 1.2, and size 60 gives 3. The shadow falls by this much and
        // moves right by half of it.
        const float drop = std::max(2.0f / canvasScale_, text.fontSize() * 0.05f);
        // Tied to the text's alpha, so the shadow fades out together with the text.
        quad(origin + Vec2{drop * 0.5f, -drop}, withAlpha(Color::black(), color.a / 255.0f * 0.55f));
    }
    quad(origin, color);
}

// Rects of turned elements become polygons, which gives their slanted edges a soft rim; upright
// ones stay crisp on whole pixels.
void UiPainter::fillRect(const UiFrame& frame, const UiRect& rect, Color color) {
    if (color.a == 0 || !clipOpen() || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    if (fillUpright(frame, rect, color)) return;
    fillPolygon(frame, {rect.min, {rect.max().x, rect.min.y}, rect.max(), {rect.min.x, rect.max().y}}, color);
}

void UiPainter::fillPolygon(const UiFrame& frame, std::vector<Vec2> points, Color color) {
    const float unit = frame.toScreen.unitLength();
    if (color.a == 0 || unit < 1e-4f || points.size() < 3 || !clipOpen()) return;
    ShapeOutline outline{std::move(points), {}};
    ShapeGeometry::normalize(outline);
    // Counted again after normalize, as fewer than three corners enclose nothing and the mean
    // below divides by the count.
    if (outline.points.size() < 3) return;
    Vec2 sum;
    for (const Vec2& p : outline.points) sum += p;
    // The mean of the corners, (2, 1) for a rect from (0, 0) to (4, 2). Triangles fan out from it,
    // so it must see all the corners in a straight line, which holds for any convex polygon.
    outline.fanCenter = sum / static_cast<float>(outline.points.size());
    const float feather = 1.0f / unit;
    emitFilled(outline, frame.toScreen, Paint(color), -feather * 0.5f, feather * 0.5f);
    flush(nullptr);
}

// Measures at the same rounded pixel size that drawText asks for, then converts to canvas units.
// Shrinking to fit is not taken into account. Returns 0 when the size rounds to nothing.
float UiPainter::measureLine(const Text& style, std::string_view text) {
    const int pixelSize = static_cast<int>(std::lround(style.fontSize() * canvasScale_));
    if (pixelSize < 1 || canvasScale_ <= 0.0f) return 0.0f;
    return texts_.measure(text, pixelSize, style.bold()).x / canvasScale_;
}

std::vector<float> UiPainter::caretStops(const Text& style, std::string_view line) {
    const int pixelSize = static_cast<int>(std::lround(style.fontSize() * canvasScale_));
    // Measured at 1 pixel at the least, so even a tiny font gets its list of stops; a canvas scale
    // of zero turns them all into 0 instead of dividing by it.
    std::vector<float> stops = texts_.caretStops(line, std::max(1, pixelSize), style.bold());
    for (float& stop : stops) stop = canvasScale_ > 0.0f ? stop / canvasScale_ : 0.0f;
    return stops;
}

// Rounds outwards so pixels covered in part stay visible: 10.3 to 20.2 becomes 10 to 21, a width
// of 11.
void UiPainter::pushClip(const UiRect& screenRect) {
    SDL_Rect rect{static_cast<int>(std::floor(screenRect.min.x)),
                  static_cast<int>(std::floor(screenRect.min.y)), 0, 0};
    rect.w = std::max(0, static_cast<int>(std::ceil(screenRect.max().x)) - rect.x);
    rect.h = std::max(0, static_cast<int>(std::ceil(screenRect.max().y)) - rect.y);
    if (!buffers_->clips.empty()) {
        SDL_Rect both{};
        // Clips that do not meet still push an entry, an empty one, so that each pushClip keeps
        // its matching popClip and clipOpen reports that nothing can show.
        if (!SDL_IntersectRect(&buffers_->clips.back(), &rect, &both)) both = {rect.x, rect.y, 0, 0};
        rect = both;
    }
    buffers_->clips.push_back(rect);
    applyClip();
}

// Puts the enclosing clip back in force; without an open clip it does nothing.
void UiPainter::popClip() {
    if (buffers_->clips.empty()) return;
    buffers_->clips.pop_back();
    applyClip();
}

void UiPainter::applyClip() {
    if (buffers_->clips.empty()) {
        // With no clip of the painter's own, the one found by begin applies again, or none if
        // there was none.
        SDL_RenderSetClipRect(draws_->sdl(), buffers_->hadClip ? &buffers_->savedClip : nullptr);
    } else if (clipOpen()) {
        // An empty rectangle would switch clipping off in SDL; drawing is skipped instead (clipOpen).
        SDL_RenderSetClipRect(draws_->sdl(), &buffers_->clips.back());
    }
}

// Adds a solid body, fanned out from the centre, and a rim around it that fades to nothing.
// `inner` and `outer` are distances from the outline, negative inside. Triangles are merely
// gathered here; the caller must flush them.
void UiPainter::emitFilled(const ShapeOutline& outline, const Affine2& toScreen, const Paint& paint,
                           float inner, float outer) {
    std::vector<Vec2>& body = buffers_->inner;
    std::vector<Vec2>& rim = buffers_->outer;
    ShapeGeometry::offset(outline, inner, body);
    ShapeGeometry::offset(outline, outer, rim);
    const Color faded = withAlpha(paint.color, 0.0f);
    // Vertices may already be waiting, so indices count from here: the centre at base, the body
    // from base + 1 and the rim from base + 1 + count.
    const int base = static_cast<int>(buffers_->vertices.size());
    // The rim is indexed by the body's count too, so offset has to give both rings the same number
    // of points.
    const int count = static_cast<int>(body.size());
    buffers_->vertices.push_back(
        vertexAt(toScreen, outline.fanCenter, paint.color, paint.texture, paint.textureRect));
    for (const Vec2& p : body)
        buffers_->vertices.push_back(vertexAt(toScreen, p, paint.color, paint.texture, paint.textureRect));
    for (const Vec2& p : rim)
        buffers_->vertices.push_back(vertexAt(toScreen, p, faded, paint.texture, paint.textureRect));
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const int bi = base + 1 + i;
        const int bj = base + 1 + j;
        const int ri = base + 1 + count + i;
        const int rj = base + 1 + count + j;
        // One triangle to the centre and two for the rim. With four points, base 0 and i = 3, they
        // are (0, 4, 1), (4, 1, 5) and (4, 5, 8); the last point joins up with the first.
        buffers_->indices.insert(buffers_->indices.end(), {base, bi, bj, bi, bj, rj, bi, rj, ri});
    }
}

// Draws a line along the outline, between the distances `from` and `to`, as four rings of points
// whose alpha goes from none to full, stays full and returns to none.
void UiPainter::emitBand(const ShapeOutline& outline, const Affine2& toScreen, Color color, float from,
                         float to, float feather) {
    // A band from -3 to 0 with a feather of 1 has its rings at -3.5, -2.5, -0.5 and 0.5.
    float edges[4] = {from - feather * 0.5f, from + feather * 0.5f, to - feather * 0.5f, to + feather * 0.5f};
    if (edges[1] > edges[2]) {
        // Thinner than a pixel: a faint line rather than a band that turns inside out.
        const float middle = (from + to) * 0.5f;
        // A band from -0.25 to 0 with a feather of 1 would have its inner rings at 0.25 and -0.5,
        // crossed over. Both move to -0.125, and a quarter of the alpha makes up for the missing
        // width.
        edges[1] = edges[2] = middle;
        color = withAlpha(color, (to - from) / feather);
    }
    const Color faded = withAlpha(color, 0.0f);
    const Color tones[4] = {faded, color, color, faded};
    const int base = static_cast<int>(buffers_->vertices.size());
    const int count = static_cast<int>(outline.points.size());
    for (int row = 0; row < 4; ++row) {
        // The buffer is reused for each ring, whose points are turned into vertices before the
        // next overwrites them. The indices below count on one point per outline point.
        ShapeGeometry::offset(outline, edges[row], buffers_->inner);
        for (const Vec2& p : buffers_->inner) {
            buffers_->vertices.push_back(vertexAt(toScreen, p, tones[row], nullptr, {}));
        }
    }
    // An open line has one span fewer than points; joining its last point to the first would draw
    // a stroke across the gap.
    const int spans = outline.closed ? count : count - 1;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < spans; ++i) {
            const int j = (i + 1) % count;
            const int a = base + row * count + i;
            const int b = base + row * count + j;
            const int c = base + (row + 1) * count + j;
            const int d = base + (row + 1) * count + i;
            buffers_->indices.insert(buffers_->indices.end(), {a, b, c, a, c, d});
        }
    }
}

// One texture applies to everything gathered since the last flush, so shapes with different
// textures need a flush between them. The buffers are emptied even when nothing was drawn, so no
// stray vertices reach the next shape.
void UiPainter::flush(SDL_Texture* texture) {
    if (!buffers_->indices.empty()) {
        draws_->geometry(texture, buffers_->vertices.data(), static_cast<int>(buffers_->vertices.size()),
                         buffers_->indices.data(), static_cast<int>(buffers_->indices.size()));
    }
    buffers_->vertices.clear();
    buffers_->indices.clear();
}

}  // namespace engine
