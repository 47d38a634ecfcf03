/*
 * Draws the interface, finds the element under a screen point and turns SDL events into calls on
 * the pointer router. Drawing and hit testing walk the elements in the same order: canvases by
 * sort order, each element before its children, with the frame handed down from parent to child.
 * The last element that accepts a point is therefore the one drawn on top. Both walks find rects
 * through the map that registerRect fills, so an object without an entry is left out with
 * everything under it. The stored screen size feeds the canvas frames, the pointer conversion and
 * the covering tests, and draw refreshes it from the renderer.
 */
#include "engine/ui/Ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/DrawCalls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/ShapeCache.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

bool clipsChildren(const RectTransform& rect) {
    for (const UiBehaviour* part : rect.parts()) {
        if (part->enabled() && part->clipsChildren()) return true;
    }
    return false;
}

bool catchesPointer(const RectTransform& rect) {
    for (const UiBehaviour* part : rect.parts()) {
        if (part->enabled() && part->catchesPointer()) return true;
    }
    return false;
}

// No clip yet means no limit, so the first clipping rect is taken whole; each later one can only
// shrink the area.
UiRect narrowed(const std::optional<UiRect>& clip, const UiRect& by) {
    return clip ? clip->intersection(by) : by;
}

/// Whether `bounds` shows in `area`: a real overlap, or for a rect without width or height, lying on it.
bool showsIn(const UiRect& bounds, const UiRect& area) {
    const UiRect overlap = bounds.intersection(area);
    const bool acrossX = bounds.size.x > 0.0f ? overlap.size.x > 0.0f
                                              : bounds.min.x >= area.min.x && bounds.min.x <= area.max().x;
    const bool acrossY = bounds.size.y > 0.0f ? overlap.size.y > 0.0f
                                              : bounds.min.y >= area.min.y && bounds.min.y <= area.max().y;
    return acrossX && acrossY;
}

/// Whether `rect` holds parts that draw nothing but images, so that where it draws is known from its
/// bounds and its shadows.
bool onlyImages(const RectTransform& rect, float& reach, float unit) {
    // Stays false for an element without enabled parts, which then does not count as images only.
    // When false is returned, `reach` may already have grown, so it means something only after
    // true.
    bool any = false;
    for (const UiBehaviour* part : rect.parts()) {
        if (!part->enabled()) continue;
        const auto* image = dynamic_cast<const Image*>(part);
        if (!image) return false;
        const ShapeStyle& style = image->style();
        // The shadow spreads half its size beyond the bounds, moved by the larger of its two
        // offsets. Size 8, offset (0, 4) and a unit of 2 pixels give (4 + 4) * 2 = 16 pixels.
        // `reach` only grows, so the caller's starting value is the least margin.
        if (style.shadowSize > 0.0f)
            reach = std::max(reach, (style.shadowSize * 0.5f + std::max(std::fabs(style.shadowOffset.x),
                                                                        std::fabs(style.shadowOffset.y))) *
                                        unit);
        any = true;
    }
    return any;
}

/// A mouse position in renderer pixels: a high-density window reports points, not pixels.
Vec2 mousePixels(Uint32 windowId, Sint32 x, Sint32 y, Vec2 screen) {
    Vec2 point{static_cast<float>(x), static_cast<float>(y)};
    int width = 0;
    int height = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &width, &height);
    // With a window 1280 points wide and a screen of 2560 pixels, x = 100 becomes 200. An unknown
    // window leaves the size at 0; the point then passes through unscaled and nothing is divided
    // by zero.
    if (width > 0 && height > 0) point = {point.x * screen.x / width, point.y * screen.y / height};
    return point;
}

}  // namespace

// The painter is not made here because it needs the DrawCalls that draw receives. The router is
// built before the canvas list and the rect map, which are declared after it, so its constructor
// may keep this reference but must not look anything up through it.
Ui::Ui(DebugLog& log)
    : log_(log),
      texts_(std::make_unique<TextRasterizer>(log)),
      shapes_(std::make_unique<ShapeCache>()),
      router_(*this) {}

// Defined here because the header only declares some of the types held by unique_ptr, and deleting
// them needs their full definitions.
Ui::~Ui() = default;

// At least one pixel each way, so that canvases are never laid out against an empty screen.
void Ui::setScreenSize(int width, int height) {
    screen_ = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

// Adding a canvas again changes nothing; a second entry would draw it twice.
void Ui::addCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void Ui::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void Ui::registerRect(RectTransform& rect) { rects_[&rect.gameObject()] = &rect; }

// Erases the entry only while it still points to this rect. If another rect has since been
// registered for the same object, that newer entry stays.
void Ui::unregisterRect(RectTransform& rect) {
    const auto found = rects_.find(&rect.gameObject());
    if (found != rects_.end() && found->second == &rect) rects_.erase(found);
}

RectTransform* Ui::rectOf(const GameObject& object) const {
    const auto found = rects_.find(&object);
    return found == rects_.end() ? nullptr : found->second;
}

// Returns a copy, which stays intact when a later drawOrder call refills the shared list.
std::vector<Canvas*> Ui::canvasesInOrder() const { return drawOrder(); }

const std::vector<Canvas*>& Ui::drawOrder() const {
    drawOrder_ = canvases_;
    // Serials are unique, so a plain sort is stable; std::stable_sort would allocate.
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Canvas* a, const Canvas* b) {
        // Lower sort orders come first and so lie underneath; equal ones are settled by serial,
        // the lower serial below. The list is sorted afresh on each call, so a changed sort order
        // needs no notice to this class.
        if (a->sortOrder() != b->sortOrder()) return a->sortOrder() < b->sortOrder();
        return a->serial() < b->serial();
    });
    return drawOrder_;
}

void Ui::drawElement(UiPainter& painter, RectTransform& rect, const UiFrame& frame,
                     std::size_t firstChild) const {
    const auto& parts = rect.parts();
    const UiPainter::Occluder& occluder = painter.occluder();
    bool hidden = false;
    // The walk has reached the occluder itself. This element and all that follow are drawn over
    // the hidden area, so from here on nothing may be skipped.
    if (occluder.owner == &rect.gameObject()) {
        painter.setOccluder({});
    } else if (occluder.owner) {
        // Images wholly under an opaque middle drawn later would be painted over to the last pixel.
        float reach = 2.0f;
        // Parts other than images may draw outside the bounds, so elements with such parts are
        // never skipped. The bounds grow by `reach` on each side: 100 by 50 with a reach of 2 is
        // tested as 104 by 54.
        if (onlyImages(rect, reach, frame.toScreen.unitLength())) {
            const UiRect bounds = frame.screenBounds();
            hidden =
                painter.occluded({bounds.min - Vec2{reach, reach}, bounds.size + Vec2{reach, reach} * 2.0f});
        }
    }
    // `hidden` leaves out only this element's own parts. Its children are still visited, since
    // they may stick out beyond it.
    for (std::size_t i = 0; i < parts.size() && firstChild == 0 && !hidden; ++i) {
        if (parts[i]->enabled()) parts[i]->draw(painter, frame);
    }
    const bool clips = clipsChildren(rect);
    if (clips) painter.pushClip(frame.screenBounds());
    // When nothing of the clip is left, the whole branch below is passed over. The pop still has
    // to follow, which is why `clips` is worked out once and used for both push and pop.
    if (painter.clipOpen()) {
        const auto& children = rect.gameObject().children();
        for (std::size_t c = firstChild; c < children.size(); ++c) {
            GameObject* child = children[c];
            if (child->destroyed() || !child->activeSelf()) continue;
            if (RectTransform* childRect = rectOf(*child)) {
                drawElement(painter, *childRect, childRect->frameIn(frame));
            }
        }
    }
    if (clips) painter.popClip();
    // Overlays come after the children and after the pop, so they lie on top of the children and
    // are not cut by this element's own clip.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i]->enabled()) parts[i]->drawOverlay(painter, frame);
    }
}

void Ui::hitElement(const RectTransform& rect, const UiFrame& frame, std::optional<UiRect> clip, Vec2 point,
                    GameObject*& hit) const {
    // Only the clips of the elements above count for the element itself; its own clip limits its
    // children. Because later matches overwrite `hit`, the deepest and last drawn one remains.
    if ((!clip || clip->contains(point)) && catchesPointer(rect) && frame.containsScreenPoint(point)) {
        hit = &rect.gameObject();
    }
    // `clip` is this call's own copy, so the narrowing reaches the children but not the siblings.
    // Without clipping, children outside the element's bounds can still be hit.
    if (clipsChildren(rect)) clip = narrowed(clip, frame.screenBounds());
    for (GameObject* child : rect.gameObject().children()) {
        if (child->destroyed() || !child->activeSelf()) continue;
        if (RectTransform* childRect = rectOf(*child)) {
            hitElement(*childRect, childRect->frameIn(frame), clip, point, hit);
        }
    }
}

bool Ui::coversScreen(const RectTransform& rect, const UiFrame& frame) const {
    const Affine2& toScreen = frame.toScreen;
    // For a turned or slanted element the screen bounds are larger than the shape, so they could
    // span the screen while its corners stay open.
    if (toScreen.b != 0.0f || toScreen.c != 0.0f) return false;
    const UiRect bounds = frame.screenBounds();
    if (bounds.min.x > 0.0f || bounds.min.y > 0.0f || bounds.max().x < screen_.x ||
        bounds.max().y < screen_.y)
        return false;
    const auto* image = rect.gameObject().getComponent<Image>();
    // An image with a sprite is never taken as a cover, as the sprite may have see-through pixels.
    if (!image || !image->enabled() || !image->sprite().empty()) return false;
    const ShapeStyle& style = image->style();
    return image->drawColor().a == 255 && style.shape == ImageShape::Rectangle &&
           style.cornerRadius <= 0.0f &&
           (image->fillMethod() == FillMethod::Whole || image->fillAmount() >= 1.0f);
}

Ui::Cover Ui::topCover(const std::vector<Canvas*>& canvases) const {
    // Later covers overwrite earlier ones. With covers at child 2 of canvas 0 and child 0 of
    // canvas 1 the result is canvas 1, child 0, and canvas 0 is not drawn at all. With no cover
    // both indexes stay 0, so drawing starts at the very beginning.
    Cover cover;
    for (std::size_t c = 0; c < canvases.size(); ++c) {
        const RectTransform* root = rectOf(canvases[c]->gameObject());
        if (!root) continue;
        const UiFrame rootFrame = canvases[c]->rootFrame(screen_);
        const auto& children = root->gameObject().children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const GameObject* child = children[i];
            if (child->destroyed() || !child->activeSelf()) continue;
            const RectTransform* rect = rectOf(*child);
            if (rect && coversScreen(*rect, rect->frameIn(rootFrame))) cover = {c, i, true};
        }
    }
    return cover;
}

void Ui::findOccluder(const RectTransform& rect, const UiFrame& frame, int depth,
                      UiPainter::Occluder& last) const {
    // Skips the clipping element along with its children: what a clip cuts away would not really
    // hide what lies beneath.
    if (clipsChildren(rect)) return;
    const Affine2& toScreen = frame.toScreen;
    const auto* image = rect.gameObject().getComponent<Image>();
    if (image && image->enabled() && image->sprite().empty() && image->drawColor().a == 255 &&
        image->style().shape == ImageShape::Rectangle &&
        (image->fillMethod() == FillMethod::Whole || image->fillAmount() >= 1.0f) && toScreen.b == 0.0f &&
        toScreen.c == 0.0f && toScreen.a > 0.0f && toScreen.d < 0.0f) {
        // Inside the rounded corners, the outline and the soft edge every pixel is the shape's own.
        const ShapeStyle& style = image->style();
        // At 45 degrees a rounded corner lies radius * (1 - 1/√2) in from both sides, so a middle
        // inset that far just fits inside the arc. Radius 20, outline 1 and scale 2 give (5.86 +
        // 1) * 2 + 2, about 15.7 pixels.
        const float inset =
            (style.cornerRadius * (1.0f - 0.70710678f) + std::max(0.0f, style.outlineWidth)) * toScreen.a +
            2.0f;
        const UiRect bounds = frame.screenBounds();
        // On a 1920 by 1080 screen the middle must hold at least 129,600 pixels, for example 480
        // by 270.
        const UiRect middle{bounds.min + Vec2{inset, inset}, bounds.size - Vec2{inset, inset} * 2.0f};
        // Small shapes hide too little to be worth drawing around.
        if (middle.size.x * middle.size.y >= screen_.x * screen_.y / 16.0f)
            last = {&rect.gameObject(), middle};
    }
    // draw passes 2, so a canvas's top elements, their children and their grandchildren are looked
    // at. The element is tested before its children, as in drawElement, so `last` ends as the one
    // drawn latest.
    if (depth == 0) return;
    for (const GameObject* child : rect.gameObject().children()) {
        if (child->destroyed() || !child->activeSelf()) continue;
        if (const RectTransform* childRect = rectOf(*child))
            findOccluder(*childRect, childRect->frameIn(frame), depth - 1, last);
    }
}

void Ui::draw(DrawCalls& draws, TextureCache* sprites) {
    SDL_Renderer* renderer = draws.sdl();
    if (!renderer) return;
    int width = 0;
    int height = 0;
    // If the query fails, the previous size stays in use.
    if (SDL_GetRendererOutputSize(renderer, &width, &height) == 0) setScreenSize(width, height);
    shapes_->beginFrame(renderer);
    // A painter is tied to one DrawCalls; a different one needs a new painter, otherwise the old
    // one is kept.
    if (!painter_ || &painter_->draws() != &draws)
        painter_ = std::make_unique<UiPainter>(draws, *texts_, sprites, shapes_.get());
    UiPainter& painter = *painter_;
    // Set on each frame, because a kept painter may still hold the sprites of an earlier call.
    painter.setSprites(sprites);
    painter.begin();
    const std::vector<Canvas*>& canvases = drawOrder();
    // Nothing under an opaque cover shows: drawing starts at the last one.
    const Cover cover = topCover(canvases);
    UiPainter::Occluder occluder;
    // The search must start exactly where drawing will. An occluder from under the cover would
    // never be reached by drawElement, so it would never be cleared and would wrongly hide
    // elements drawn above it.
    for (std::size_t c = cover.canvas; c < canvases.size(); ++c) {
        const RectTransform* root = rectOf(canvases[c]->gameObject());
        if (!root) continue;
        const UiFrame rootFrame = canvases[c]->rootFrame(screen_);
        const auto& children = root->gameObject().children();
        // Only what is drawn: under the cover nothing is.
        for (std::size_t i = c == cover.canvas ? cover.child : 0; i < children.size(); ++i) {
            if (children[i]->destroyed() || !children[i]->activeSelf()) continue;
            if (const RectTransform* rect = rectOf(*children[i]))
                findOccluder(*rect, rect->frameIn(rootFrame), 2, occluder);
        }
    }
    painter.setOccluder(occluder);
    for (std::size_t c = cover.canvas; c < canvases.size(); ++c) {
        RectTransform* root = rectOf(canvases[c]->gameObject());
        if (!root) continue;
        painter.setCanvasScale(canvases[c]->scaleFactor(screen_));
        // Only the canvas with the cover starts at a later child; those after it are drawn whole.
        drawElement(painter, *root, canvases[c]->rootFrame(screen_), c == cover.canvas ? cover.child : 0);
    }
    // The painter outlives the frame, so it must not keep the address of an object that may be
    // freed before the next one.
    painter.setOccluder({});
    painter.end();
}

std::size_t Ui::keptShapes() const { return shapes_->size(); }
std::size_t Ui::keptShapePixels() const { return shapes_->pixels(); }

void Ui::renderTargetsLost() { shapes_->clear(); }

// The painter goes first, since it works with the text and shape stores emptied after it. The
// stores themselves live on, and the next draw builds a new painter.
void Ui::releaseRenderer() {
    painter_.reset();
    texts_->releaseTextures();
    shapes_->clear();
}

GameObject* Ui::elementAt(Vec2 screenPoint) const {
    const std::vector<Canvas*> ordered = canvasesInOrder();
    // Canvases are searched from the top down, so the first one with a hit decides; lower ones are
    // not asked.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        const RectTransform* root = rectOf((*it)->gameObject());
        if (!root) continue;
        GameObject* hit = nullptr;
        hitElement(*root, (*it)->rootFrame(screen_), std::nullopt, screenPoint, hit);
        if (hit) return hit;
    }
    return nullptr;
}

// Starts at the object itself, so a text inside a button leads to the button. A disabled control
// is passed over and the search goes on above it.
Selectable* Ui::controlOf(const GameObject& object) const {
    for (const GameObject* at = &object; at; at = at->parent()) {
        const RectTransform* rect = rectOf(*at);
        if (!rect) continue;
        for (UiBehaviour* part : rect->parts()) {
            if (auto* control = dynamic_cast<Selectable*>(part); control && control->enabled())
                return control;
        }
    }
    return nullptr;
}

ScrollArea* Ui::scrollAreaAround(const GameObject& object) const {
    for (const GameObject* at = &object; at; at = at->parent()) {
        const RectTransform* rect = rectOf(*at);
        if (!rect) continue;
        for (UiBehaviour* part : rect->parts()) {
            if (auto* area = dynamic_cast<ScrollArea*>(part); area && area->enabled()) return area;
        }
    }
    return nullptr;
}

std::optional<Ui::Placement> Ui::placementOf(const GameObject& object) const {
    std::vector<const RectTransform*> chain;
    const Canvas* canvas = nullptr;
    // Collects the rects from the object up to its canvas root. One object on the way without a
    // RectTransform means there is no placement.
    for (const GameObject* at = &object; at; at = at->parent()) {
        const RectTransform* rect = at->getComponent<RectTransform>();
        if (!rect) return std::nullopt;
        chain.push_back(rect);
        if (rect->canvasRoot()) {
            canvas = rect->canvasRoot();
            break;
        }
    }
    // A canvas that is not in the list is not drawn, so its elements stand nowhere.
    if (!canvas || std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        return std::nullopt;
    Placement placement{canvas->rootFrame(screen_), std::nullopt};
    // The chain runs from the element (index 0) up to the root, so it is walked backwards; with
    // three entries `i` takes 1, then 0. Each parent's clip is applied while `frame` is still the
    // parent's, which keeps the element's own clip out of the result.
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
        if (clipsChildren(*chain[i + 1])) {
            placement.clip = narrowed(placement.clip, placement.frame.screenBounds());
        }
        placement.frame = chain[i]->frameIn(placement.frame);
    }
    return placement;
}

std::optional<UiFrame> Ui::frameOf(const GameObject& object) const {
    const auto placement = placementOf(object);
    if (!placement) return std::nullopt;
    return placement->frame;
}

bool Ui::isVisible(const GameObject& object) const {
    if (object.destroyed() || !object.activeInHierarchy()) return false;
    if (!object.getComponent<RectTransform>()) return true;
    const auto placement = placementOf(object);
    if (!placement) return false;
    // An element without enabled graphics, such as a plain container, is not held to be
    // transparent. Only one whose graphics all have alpha 0 is.
    bool painted = false;
    bool opaque = false;
    for (const auto& component : object.components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (!graphic || !graphic->enabled()) continue;
        painted = true;
        opaque = opaque || graphic->color().a > 0;
    }
    if (painted && !opaque) return false;
    const UiFrame& frame = placement->frame;
    // A determinant near 0 means the element is flattened by a scale, its own or one above it.
    // That differs from a rect with no width or height, which showsIn can still accept.
    if (std::fabs(frame.toScreen.determinant()) < 1e-9f) return false;
    const UiRect bounds = frame.screenBounds();
    if (!showsIn(bounds, {{0.0f, 0.0f}, screen_})) return false;
    return !placement->clip || showsIn(bounds, *placement->clip);
}

bool Ui::arrowKey(int direction) {
    for (const auto& [object, rect] : rects_) {
        if (!object->activeInHierarchy()) continue;
        for (UiBehaviour* part : rect->parts()) {
            auto* area = dynamic_cast<ScrollArea*>(part);
            if (!area || !area->enabled() || !area->interactable() || !isVisible(*object)) continue;
            // Only the area a person can see: a panel over it (a confirmation) keeps the keys.
            const auto frame = frameOf(*object);
            // Tests what lies on top at the area's centre. The hit may be something inside the
            // area, so the climb looks for the area among its ancestors; under a covering panel it
            // ends at nullptr and the area is skipped.
            const GameObject* hit = frame ? elementAt(frame->toScreen.apply(frame->rect.center())) : nullptr;
            while (hit && hit != object) hit = hit->parent();
            if (hit && area->arrowKey(direction)) return true;
        }
    }
    return false;
}

bool Ui::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them are left out.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            lastMouse_ = mousePixels(event.button.windowID, event.button.x, event.button.y, screen_);
            return event.type == SDL_MOUSEBUTTONDOWN ? pointerDown(kMousePointer, lastMouse_)
                                                     : pointerUp(kMousePointer, lastMouse_);
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            lastMouse_ = mousePixels(event.motion.windowID, event.motion.x, event.motion.y, screen_);
            return pointerMove(kMousePointer, lastMouse_);
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // With flipped scrolling SDL reports the opposite sign, so -1 becomes 1 and both
            // settings scroll alike.
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                  : event.wheel.preciseY;
            // The wheel acts where the mouse was last seen, which is why button and motion events
            // store their position.
            return scrollWheel(lastMouse_, notches);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse of the check on mouse events: touches that SDL makes from the mouse are
            // dropped, or one click would count twice.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            // SDL gives finger positions as fractions of the window: 0.5 across a 1920 pixel
            // screen is 960.
            const Vec2 point{event.tfinger.x * screen_.x, event.tfinger.y * screen_.y};
            // Finger ids are never negative here, so they cannot meet the mouse's or the driver's.
            const PointerId finger = event.tfinger.fingerId & 0x7FFFFFFFFFFFFFFF;
            if (event.type == SDL_FINGERDOWN) return pointerDown(finger, point);
            if (event.type == SDL_FINGERUP) return pointerUp(finger, point);
            return pointerMove(finger, point);
        }
        case SDL_KEYDOWN:
            // The router goes first, so a focused field can use the arrow keys itself; scroll
            // areas get them only when it does not.
            if (router_.key(event.key.keysym.sym, event.key.keysym.mod)) return true;
            if (event.key.keysym.sym == SDLK_LEFT) return arrowKey(-1);
            if (event.key.keysym.sym == SDLK_RIGHT) return arrowKey(1);
            return false;
        case SDL_TEXTINPUT:
            return router_.text(event.text.text);
        case SDL_TEXTEDITING:
            return router_.composition(event.edit.text);
        default:
            return false;
    }
}

}  // namespace engine
