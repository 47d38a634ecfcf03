/*
 * Keeps timers in one list, told apart by owner and name, and fires the due ones in a single pass.
 * Cancelling only sets a flag, which makes lookups and the pass skip the timer until the end of
 * the pass erases it. Timers added by an action lie past the count taken at the start and wait for
 * the next pass.
 */
#include "engine/TimerQueue.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

void TimerQueue::start(Component& owner, const std::string& name, float firstDelay, float period,
                       std::function<void()> action) {
    // An owner has one live timer per name: starting the name again replaces the earlier one.
    cancel(owner, name);
    timers_.push_back(std::make_unique<Timer>(Timer{&owner, name, time_.time + std::max(0.0f, firstDelay),
                                                    std::max(0.0f, period), std::move(action)}));
}

void TimerQueue::cancel(const Component& owner, const std::string& name) {
    for (auto& timer : timers_) {
        if (timer->owner == &owner && timer->name == name) timer->cancelled = true;
    }
}

void TimerQueue::cancelAll(const Component& owner) {
    for (auto& timer : timers_) {
        if (timer->owner == &owner) timer->cancelled = true;
    }
}

bool TimerQueue::isRunning(const Component& owner, const std::string& name) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return !timer->cancelled && timer->owner == &owner && timer->name == name;
    });
}

void TimerQueue::runDue() {
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = *timers_[i];
        if (timer.cancelled || time_.time < timer.due) continue;
        // The due time is left alone, so an overdue timer fires in the first pass after its object
        // becomes active again.
        if (!timer.owner->gameObject().activeInHierarchy()) continue;
        if (timer.period > 0.0f) {
            timer.due += timer.period;
            // Missed periods are dropped: with due 1.0, period 0.5 and time 2.2, due becomes 1.5
            // and then 2.7, with one firing.
            if (timer.due <= time_.time) timer.due = time_.time + timer.period;
        } else {
            // A period of 0 fires once. The flag is set before the action, which may therefore
            // start the same name afresh.
            timer.cancelled = true;
        }
        // The action may start or cancel timers, this one included: timers live on the heap and are
        // removed only after this pass, so the action stays alive while it runs.
        timer.action();
    }
    std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; });
}

}  // namespace engine
