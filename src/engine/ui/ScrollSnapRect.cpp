/*
 * Turns a wide content row into pages that snap to the viewport. The scroll distance has no field
 * of its own: it is read from and written to the content's anchored x, while page_ holds the page
 * to rest on. Dragging moves the row directly; release, wheel, arrow keys and buttons go through
 * setPage, which picks the target, and update then glides the row there frame by frame.
 * refreshControls brings buttons and dots in line with page_ and the page count.
 */
#include "engine/ui/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTheme.h"

namespace engine {

namespace {

constexpr float kDotSize = 22.0f;
constexpr float kDotGap = 18.0f;
constexpr Color kDotIdle{255, 255, 255, 90};

}  // namespace

float ScrollSnapRect::viewportWidth() const {
    const auto frame = ui().frameOf(gameObject());
    return frame ? frame->rect.size.x : 0.0f;
}

int ScrollSnapRect::pageCount() const {
    const RectTransform* row = content();
    const auto frame = ui().frameOf(gameObject());
    // The result is at least 1 even without content or a frame, so pageCount() - 1 stays a valid
    // upper bound for the clamps below.
    if (!row || !frame || frame->rect.size.x <= 0.0f) return 1;
    // With a viewport of 800, an extent of 2404 gives 3.005 - 0.01, rounded up to 3 pages; 2410
    // gives 3.0025 and so 4.
    const float extent = row->rectFor(frame->rect.size).size.x;
    // A sliver past a whole page is rounding, not another page.
    return std::max(1, static_cast<int>(std::ceil(extent / frame->rect.size.x - 0.01f)));
}

float ScrollSnapRect::scrolled() const { return content() ? -content()->anchoredPosition().x : 0.0f; }

void ScrollSnapRect::setScrolled(float distance) {
    if (!content()) return;
    // Three pages of 800 allow 0 to 1600, the distance at which the last page fills the viewport.
    const float furthest = (pageCount() - 1) * viewportWidth();
    const Vec2 position = content()->anchoredPosition();
    content()->setAnchoredPosition({-std::clamp(distance, 0.0f, furthest), position.y});
}

void ScrollSnapRect::setPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    // Half a unit is also the distance at which update ends a glide, so a row this close is left
    // where it is.
    gliding_ = std::fabs(scrolled() - page_ * viewportWidth()) > 0.5f;
    refreshControls();
}

void ScrollSnapRect::jumpToPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    setScrolled(page_ * viewportWidth());
    gliding_ = false;
    refreshControls();
}

void ScrollSnapRect::setPageButtons(Button* previous, Button* next) {
    previous_ = previous;
    next_ = next;
    if (previous_) previous_->addListener([this] { previousScreen(); });
    if (next_) next_->addListener([this] { nextScreen(); });
}

void ScrollSnapRect::pointerDown(Vec2 screenPoint) {
    dragging_ = true;
    // Stops a running glide so that the row holds still under the pointer; page_ keeps its old
    // target until release.
    gliding_ = false;
    lastPointer_ = screenPoint;
    dragStartScrolled_ = scrolled();
    dragStartX_ = 0.0f;
    dragStartTime_ = engine().time().unscaledTime;
    // The start is kept in the viewport's local units, the same space pointerDrag measures in, so
    // canvas scaling does not change how far the row moves.
    if (const auto frame = ui().frameOf(gameObject()))
        if (const auto toLocal = frame->toScreen.inverse()) dragStartX_ = toLocal->apply(screenPoint).x;
}

void ScrollSnapRect::pointerDrag(Vec2 screenPoint) {
    lastPointer_ = screenPoint;
    const auto frame = ui().frameOf(gameObject());
    const auto toLocal = frame ? frame->toScreen.inverse() : std::nullopt;
    // Pressed at x 300 with 800 scrolled, a pointer now at 180 gives 800 - (180 - 300) = 920.
    if (!toLocal) return;
    // The row follows the finger: dragging left shows the pages further right.
    setScrolled(dragStartScrolled_ - (toLocal->apply(screenPoint).x - dragStartX_));
}

void ScrollSnapRect::pointerUp(Vec2 screenPoint) {
    if (!dragging_) return;
    // Applies the final position first, so that the distance judged below includes the last
    // movement.
    pointerDrag(screenPoint);
    dragging_ = false;
    const float width = viewportWidth();
    if (width <= 0.0f) return;
    const float moved = scrolled() - dragStartScrolled_;
    const double took = engine().time().unscaledTime - dragStartTime_;
    // Counted from where the row stood at the press, not from page_, because the press may have
    // caught it in mid-glide.
    const int from = static_cast<int>(std::lround(dragStartScrolled_ / width));
    // With pages of 800 and a start at 800, moving 120 in 0.2 s turns to page 2, while the same
    // 120 done slowly rounds 920 / 800 back to page 1. The movement is measured after clamping, so
    // a swipe past either end counts as none.
    if (took < fastSwipeThresholdTime && std::fabs(moved) >= fastSwipeThresholdDistance) {
        setPage(from + (moved > 0.0f ? 1 : -1));
    } else {
        setPage(static_cast<int>(std::lround(scrolled() / width)));
    }
}

void ScrollSnapRect::wheel(float notches) {
    // One page per call whatever the size of notches; counting from the target page_ lets quick
    // calls add up during a glide.
    if (notches != 0.0f) setPage(page_ + (notches > 0.0f ? -1 : 1));
}

bool ScrollSnapRect::arrowKey(int direction) {
    // False leaves the key unused when there is nothing to turn; at the first or last page the key
    // still counts as used.
    if (pageCount() < 2 || direction == 0) return false;
    setPage(page_ + (direction > 0 ? 1 : -1));
    return true;
}

void ScrollSnapRect::start() { jumpToPage(startingPage); }

void ScrollSnapRect::update() {
    if (gliding_ && !dragging_) {
        const float target = page_ * viewportWidth();
        // A share of the remaining distance: rate 10 at 0.016 s covers 16 % of it. The cap at 1
        // keeps a long frame from overshooting.
        const float step = std::min(1.0f, decelerationRate * engine().time().unscaledDeltaTime);
        const float now = scrolled() + (target - scrolled()) * step;
        // Closing by a share each frame slows down near the target, so the last half unit is
        // jumped.
        if (std::fabs(target - now) <= 0.5f) {
            setScrolled(target);
            gliding_ = false;
        } else {
            setScrolled(now);
        }
    }
    // The content may have shrunk since the page was chosen; the row then glides back to the last
    // page left.
    if (page_ > pageCount() - 1) setPage(pageCount() - 1);
    if (static_cast<int>(dots_.size()) != pageCount() || shownPage_ != page_) refreshControls();
}

void ScrollSnapRect::refreshControls() {
    const int pages = pageCount();
    const bool paged = pages > 1;
    if (previous_) {
        previous_->gameObject().setActive(paged);
        previous_->setInteractable(page_ > 0);
    }
    if (next_) {
        next_->gameObject().setActive(paged);
        next_->setInteractable(page_ < pages - 1);
    }
    shownPage_ = page_;
    if (!indicator_) return;
    indicator_->setActive(paged);
    if (static_cast<int>(dots_.size()) != pages) {
        for (Image* dot : dots_) dot->gameObject().destroy();
        dots_.clear();
        // Three dots span 3 * 22 + 2 * 18 = 102, so their centres fall at -40, 0 and 40 around the
        // container's middle.
        const float span = pages * kDotSize + (pages - 1) * kDotGap;
        for (int i = 0; i < pages; ++i) {
            GameObject& object = indicator_->scene().create("Dot[" + std::to_string(i) + "]", indicator_);
            auto& rect = object.addComponent<RectTransform>();
            rect.place(Anchor::kCenter, {-span / 2.0f + kDotSize / 2.0f + i * (kDotSize + kDotGap), 0.0f},
                       {kDotSize, kDotSize});
            auto& dot = object.addComponent<Image>();
            dot.style().shape = ImageShape::Ellipse;
            dots_.push_back(&dot);
        }
    }
    for (int i = 0; i < pages; ++i) dots_[i]->setColor(i == page_ ? UiTheme::kAccent : kDotIdle);
}

}  // namespace engine
