#pragma once

#include <vector>

#include "engine/ui/ScrollArea.h"

namespace engine {

class Button;
class GameObject;
class Image;

/// A row of pages seen one at a time through a viewport. A drag moves the row with the pointer; on
/// release the row glides to the nearest page, or one page on in the drag's direction after a quick
/// swipe. The mouse wheel and the left and right arrow keys turn pages too, and optional previous and
/// next buttons and page dots follow the page on show.
///
/// The content (`content()`, a child "Content") is pinned to the viewport's left edge; its width is the
/// pages' extent, each page as wide as the viewport, and its anchored x is minus the distance scrolled.
class ScrollSnapRect : public ScrollArea {
  public:
    int startingPage = 0;                       ///< the page shown when it first starts
    float fastSwipeThresholdTime = 0.3f;        ///< seconds; a release sooner than this may be a swipe
    float fastSwipeThresholdDistance = 100.0f;  ///< canvas units a swipe must travel
    float decelerationRate = 10.0f;             ///< per second: how quickly the glide closes on its page

    /// Pages the content spans, at least 1.
    int pageCount() const;
    /// The page shown, or the one the row glides to.
    int currentPage() const { return page_; }
    /// Glides to `page`, clamped to the pages there are.
    void setPage(int page);
    /// Shows `page` at once.
    void jumpToPage(int page);
    void nextScreen() { setPage(page_ + 1); }
    void previousScreen() { setPage(page_ - 1); }
    /// Whether the row is still moving towards its page.
    bool gliding() const { return gliding_; }

    /// Buttons that turn the pages; each is hidden while there is one page only and not interactable
    /// at its end.
    void setPageButtons(Button* previous, Button* next);
    /// Where the page dots go: one image per page, "Dot[i]", made and remade as the page count changes.
    void setPageIndicator(GameObject* container) { indicator_ = container; }
    /// The dots, in page order.
    const std::vector<Image*>& pageDots() const { return dots_; }

    void pointerDown(Vec2 screenPoint) override;
    void pointerDrag(Vec2 screenPoint) override;
    void pointerUp(Vec2 screenPoint) override;
    void wheel(float notches) override;
    bool arrowKey(int direction) override;
    void drawOverlay(UiPainter& /*painter*/, const UiFrame& /*frame*/) override {}
    void start() override;
    void update() override;

  private:
    float viewportWidth() const;
    float scrolled() const;
    void setScrolled(float distance);
    /// Buttons and dots to the page count and the page on show.
    void refreshControls();

    int page_ = 0;
    bool dragging_ = false;
    bool gliding_ = false;
    Vec2 lastPointer_;
    float dragStartScrolled_ = 0.0f;
    float dragStartX_ = 0.0f;
    double dragStartTime_ = 0.0;
    Button* previous_ = nullptr;
    Button* next_ = nullptr;
    GameObject* indicator_ = nullptr;
    std::vector<Image*> dots_;
    int shownPage_ = -1;
};

}  // namespace engine
