#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Vec2.h"
#include "engine/ui/ElementDescription.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiPainter.h"

union SDL_Event;

namespace engine {

class Canvas;
class DebugLog;
class DrawCalls;
class GameObject;
class InputField;
class RectTransform;
class Scene;
class ScrollArea;
class ShapeCache;
class Selectable;
class TextRasterizer;
class TextureCache;
class UiPainter;

/// The interface service: the canvases of every loaded scene, drawing them after the world, routing the
/// mouse, fingers and keyboard to their elements, and the automation driver's view of them.
///
/// The main loop passes every SDL event to `handleEvent` before the frame and calls `draw` after the
/// world is drawn. Pointer coordinates are renderer pixels (mouse events in window points are converted).
/// Callbacks of elements (clicks, edits) run inside these calls; they may change the scene as a component's
/// callback may.
class Ui {
  public:
    using PointerId = PointerRouter::PointerId;
    static constexpr PointerId kMousePointer = -1;
    static constexpr PointerId kAutomationPointer = -2;

    explicit Ui(DebugLog& log);
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    /// The screen the canvases fill, in pixels; `draw` takes it from the renderer.
    void setScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }

    /// Draws every active canvas in sort order. `sprites` may be null (images then draw plain shapes).
    void draw(DrawCalls& draws, TextureCache* sprites);
    /// The renderer's target textures lost their pixels: the shapes kept in them are made again.
    void renderTargetsLost();
    /// Drops every texture made on the renderer; call before destroying the renderer.
    void releaseRenderer();
    TextRasterizer& textRasterizer() { return *texts_; }
    /// How many shapes are kept as textures now.
    std::size_t keptShapes() const;
    /// The pixels those textures hold together.
    std::size_t keptShapePixels() const;

    /// Mouse, finger, wheel, key and text events; true when the interface used the event (the game
    /// should then not also act on it, e.g. keys typed into a field).
    bool handleEvent(const SDL_Event& event);
    bool pointerDown(PointerId pointer, Vec2 screenPoint) { return router_.down(pointer, screenPoint); }
    bool pointerMove(PointerId pointer, Vec2 screenPoint) {
        return router_.move(pointer, screenPoint, pointer == kMousePointer);
    }
    bool pointerUp(PointerId pointer, Vec2 screenPoint) { return router_.up(pointer, screenPoint); }
    bool scrollWheel(Vec2 screenPoint, float notches) { return router_.wheel(screenPoint, notches); }

    /// A left (-1) or right (+1) arrow key that no field took: the first scroll area on show and not
    /// covered that uses it. True when one did.
    bool arrowKey(int direction);

    InputField* focusedField() const { return router_.focused(); }
    /// The control the keys go to first (an input field, a drop-down); nullptr for none.
    Selectable* focusedControl() const { return router_.focusedControl(); }
    void focus(Selectable& control) { router_.focus(control); }
    /// Takes the focus away, ending the focused field's edit.
    void clearFocus() { router_.clearFocus(); }
    /// The control that takes the keyboard after `from` (before it when `backwards`) among those a
    /// person could click now, in drawing order, wrapping around; nullptr when `from` is the only one.
    Selectable* neighbourControl(const Selectable& from, bool backwards) const;

    /// The topmost element that catches the pointer at a screen point, or nullptr.
    GameObject* elementAt(Vec2 screenPoint) const;
    /// Whether an opaque element hides the whole screen, so that the world under it need not be drawn.
    bool hidesWorld() const { return topCover(drawOrder()).found; }
    /// The nearest enabled control on the object or above it.
    Selectable* controlOf(const GameObject& object) const;
    /// The nearest enabled scroll area on the object or above it.
    ScrollArea* scrollAreaAround(const GameObject& object) const;
    /// Where an element stands now; empty for an object outside an active canvas.
    std::optional<UiFrame> frameOf(const GameObject& object) const;
    /// Active in the hierarchy, not fully transparent, not scaled to nothing and at least partly on
    /// screen (and inside the scroll areas around it). An object outside any canvas is visible while
    /// active.
    bool isVisible(const GameObject& object) const;

    ElementDescription describe(const GameObject& object) const;
    /// Every active object of the scene, roots in creation order, each followed by its children.
    std::vector<TreeEntry> tree(const Scene& scene) const;

    /// Clicks the element at its centre as a person would. Returns the reason when it cannot: "hidden",
    /// "not interactable" or "covered by <name>".
    std::optional<std::string> tap(GameObject& element);
    /// Focuses the input field, replaces its text as typing would, and ends the edit unless `endEdit`
    /// is false.
    std::optional<std::string> typeText(GameObject& element, std::string_view text, bool endEdit);
    /// Presses the key with that SDL name (Shift held when `shift`) as a person does; nullopt when no key
    /// has that name, otherwise whether the interface used it.
    std::optional<bool> pressNamedKey(const std::string& name, bool shift);
    /// Chooses the drop-down's option `index`.
    std::optional<std::string> select(GameObject& element, int index);

    // Bookkeeping of the elements themselves.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    std::uint64_t nextCanvasSerial() { return ++canvasSerial_; }
    void registerRect(RectTransform& rect);
    void unregisterRect(RectTransform& rect);
    void releaseSelectable(const Selectable& control) { router_.release(control); }

  private:
    struct Placement {
        UiFrame frame;
        std::optional<UiRect> clip;  ///< screen rect of the scroll areas around it
    };
    std::optional<Placement> placementOf(const GameObject& object) const;
    std::vector<Canvas*> canvasesInOrder() const;
    /// The same order, in a list kept from frame to frame; valid until the next call.
    const std::vector<Canvas*>& drawOrder() const;
    RectTransform* rectOf(const GameObject& object) const;
    /// Draws an element, then its active children in order from `firstChild`, then its overlays; the
    /// element's own parts are left out when it starts past its first child.
    void drawElement(UiPainter& painter, RectTransform& rect, const UiFrame& frame,
                     std::size_t firstChild = 0) const;
    /// The last opaque plain fill over the whole screen among the canvases' top elements: what is drawn
    /// before it cannot show.
    struct Cover {
        std::size_t canvas = 0;
        std::size_t child = 0;
        bool found = false;
    };
    Cover topCover(const std::vector<Canvas*>& canvases) const;
    /// Leaves in `last` the last element (of those a few levels under `rect`, outside clipping areas) that
    /// draws an opaque plain shape large enough to be worth drawing around, with the middle it hides.
    void findOccluder(const RectTransform& rect, const UiFrame& frame, int depth,
                      UiPainter::Occluder& last) const;
    bool coversScreen(const RectTransform& rect, const UiFrame& frame) const;
    /// Leaves in `hit` the last element in drawing order that catches the pointer at `point`.
    void hitElement(const RectTransform& rect, const UiFrame& frame, std::optional<UiRect> clip, Vec2 point,
                    GameObject*& hit) const;
    /// Why a person could not operate `control` through `element` now, if they could not.
    std::optional<std::string> blockedReason(const GameObject& element, const Selectable* control) const;

    DebugLog& log_;
    Vec2 screen_{1920.0f, 1080.0f};
    Vec2 lastMouse_;
    std::unique_ptr<TextRasterizer> texts_;
    std::unique_ptr<ShapeCache> shapes_;
    std::unique_ptr<UiPainter> painter_;      ///< for the renderer drawn last, kept with its buffers
    mutable std::vector<Canvas*> drawOrder_;  ///< reused every frame
    PointerRouter router_;
    std::vector<Canvas*> canvases_;
    std::uint64_t canvasSerial_ = 0;
    std::unordered_map<const GameObject*, RectTransform*> rects_;
};

}  // namespace engine
