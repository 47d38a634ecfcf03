/*
 * Changes the scale, position or rotation of game objects over time. The starting methods all
 * queue a tween through `add`; `step`, meant to run once per frame, advances each one, which reads
 * its start value when its delay is over and then writes eased values to the target. Cancelling,
 * completing and losing the target only mark a tween as finished, and `step` removes marked tweens
 * after its loop, so the list never shrinks while it is being walked.
 */
#include "engine/ui/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

/// Rides on a tweened object so that the tweens learn when the object itself is freed.
class TweenLink : public Component {
  public:
    explicit TweenLink(TweenSystem& tweens) : tweens_(tweens) {}
    ~TweenLink() override { tweens_.forget(gameObject()); }

  private:
    // Used in the destructor, so the tween system must outlive the objects it has tweened.
    TweenSystem& tweens_;
};

// `t` is not clamped, so an ease that leaves the range 0 to 1 carries the value past its ends.
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

}  // namespace

TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::add(GameObject& target, RectTransform* rect, Property property, Vec2 to,
                             float seconds, TweenOptions options) {
    // One link serves all tweens of an object, and it stays after they end.
    if (!target.getComponent<TweenLink>()) target.addComponent<TweenLink>(*this);
    auto tween = std::make_unique<Tween>();
    tween->id = nextId_++;
    tween->target = &target;
    tween->rect = rect;
    tween->property = property;
    tween->to = to;
    // A negative or non-finite length becomes 0, which jumps to the end value on the first
    // advance.
    tween->seconds = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    // The delay is stored as negative elapsed time: a delay of 0.5 starts at -0.5, and the tween
    // begins once this reaches 0.
    tween->elapsed = std::isfinite(options.delay) ? -std::max(0.0f, options.delay) : 0.0f;
    tween->repeatsLeft = options.repeats;
    tween->createdFrame = time_.frameCount;
    tween->options = std::move(options);
    const TweenHandle handle{tween->id};
    tweens_.push_back(std::move(tween));
    return handle;
}

TweenHandle TweenSystem::scale(GameObject& target, Vec2 to, float seconds, TweenOptions options) {
    return add(target, nullptr, Property::Scale, to, seconds, std::move(options));
}

TweenHandle TweenSystem::move(GameObject& target, Vec2 to, float seconds, TweenOptions options) {
    return add(target, nullptr, Property::Position, to, seconds, std::move(options));
}

TweenHandle TweenSystem::moveAnchored(GameObject& target, Vec2 to, float seconds, TweenOptions options) {
    RectTransform* rect = target.getComponent<RectTransform>();
    // Without a rect nothing is queued, and the caller gets a default handle.
    if (!rect) return {};
    return add(target, rect, Property::AnchoredPosition, to, seconds, std::move(options));
}

// The angle travels in `x`. It is relative here and becomes an absolute end value when the tween
// starts.
TweenHandle TweenSystem::rotateBy(GameObject& target, float degrees, float seconds, TweenOptions options) {
    return add(target, nullptr, Property::Rotation, {degrees, 0.0f}, seconds, std::move(options));
}

// Leaves the target at the last value written and does not call `onComplete`.
void TweenSystem::cancel(TweenHandle handle) {
    for (auto& tween : tweens_) {
        if (tween->id == handle.id) tween->finished = true;
    }
}

void TweenSystem::cancel(const GameObject& target) {
    for (auto& tween : tweens_) {
        if (tween->target == &target) tween->finished = true;
    }
}

// Tweens still waiting out their delay count as well.
bool TweenSystem::isTweening(const GameObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& tween) { return !tween->finished && tween->target == &target; });
}

// Unlike `cancel`, this also clears the pointers, because the object's memory is about to go. Only
// addresses are compared; the target itself is not touched.
void TweenSystem::forget(const GameObject& target) {
    for (auto& tween : tweens_) {
        if (tween->target == &target) {
            tween->finished = true;
            tween->target = nullptr;
            tween->rect = nullptr;
        }
    }
}

// Needs a live target, and a rect for anchored positions.
Vec2 TweenSystem::current(const Tween& tween) const {
    switch (tween.property) {
        case Property::Scale:
            return tween.target->local().scale;
        case Property::Position:
            return tween.target->position();
        case Property::AnchoredPosition:
            return tween.rect->anchoredPosition();
        case Property::Rotation:
            return {tween.target->local().rotation, 0.0f};
    }
    return {};
}

void TweenSystem::apply(Tween& tween, float progress) {
    const Vec2 value = lerp(tween.from, tween.to, applyEase(tween.options.ease, progress));
    switch (tween.property) {
        case Property::Scale:
            tween.target->local().scale = value;
            break;
        case Property::Position:
            tween.target->setPosition(value);
            break;
        case Property::AnchoredPosition:
            tween.rect->setAnchoredPosition(value);
            break;
        case Property::Rotation:
            tween.target->local().rotation = value.x;
            break;
    }
}

void TweenSystem::advance(Tween& tween, float seconds) {
    tween.elapsed += seconds;
    if (tween.elapsed < 0.0f) return;  // still waiting out its delay
    if (!tween.started) {
        tween.started = true;
        tween.from = current(tween);
        // Done once, under `started`: from 30 degrees, a turn by 90 ends at 120. Repeats then run
        // between the same two angles.
        if (tween.property == Property::Rotation) tween.to = {tween.from.x + tween.to.x, 0.0f};
    }
    while (true) {
        // A long frame may cover several runs: 0.5 seconds over runs of 0.2 completes two and
        // leaves the third about halfway. A length of 0 counts as complete, which also avoids
        // dividing by it.
        const float progress = tween.seconds > 0.0f ? std::min(tween.elapsed / tween.seconds, 1.0f) : 1.0f;
        // Backward runs feed the ease reversed progress, so the way back retraces the way out.
        apply(tween, tween.forward ? progress : 1.0f - progress);
        if (progress < 1.0f) return;
        if (tween.repeatsLeft == 0) {
            // Set before the callback, so that `isTweening` no longer counts this tween when the
            // callback asks.
            tween.finished = true;
            if (tween.options.onComplete) {
                const auto onComplete =
                    tween.options.onComplete;  // it may add tweens, moving nothing we hold
                onComplete();
            }
            return;
        }
        // A negative count is never lowered and never reaches 0, so the tween repeats until it is
        // cancelled or its target goes.
        if (tween.repeatsLeft > 0) --tween.repeatsLeft;
        if (tween.options.loop == TweenLoop::PingPong) tween.forward = !tween.forward;
        if (tween.seconds <= 0.0f) return;  // a zero-length run repeats once per frame, not forever now
        // Carries the surplus time into the next run, so loops do not drift with the frame rate.
        tween.elapsed -= tween.seconds;
    }
}

void TweenSystem::step() {
    // Index loop: completion callbacks may add tweens, which wait for the next frame.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // Refers to the tween, not to the list's pointer to it, so it stays valid when a callback
        // makes the list grow.
        Tween& tween = *tweens_[i];
        if (tween.finished) continue;
        // An object can be marked destroyed before it is freed, in which case `forget` has not run
        // yet.
        if (!tween.target || tween.target->destroyed()) {
            tween.finished = true;
            continue;
        }
        // The loop rereads the list's size and so reaches tweens added by callbacks; this check
        // holds them back until the next frame.
        if (tween.createdFrame == time_.frameCount) continue;
        advance(tween, tween.options.unscaledTime ? time_.unscaledDeltaTime : time_.deltaTime);
    }
    std::erase_if(tweens_, [](const auto& tween) { return tween->finished; });
}

}  // namespace engine
