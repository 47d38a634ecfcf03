#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Time.h"

namespace engine {

class Component;

/// Named repeating timers on components, in scaled game time. A timer fires at most once per frame and
/// only while its component's object is active; a frozen time scale holds every timer.
class TimerQueue {
  public:
    explicit TimerQueue(const Time& time) : time_(time) {}

    void start(Component& owner, const std::string& name, float firstDelay, float period,
               std::function<void()> action);
    void cancel(const Component& owner, const std::string& name);
    void cancelAll(const Component& owner);
    bool isRunning(const Component& owner, const std::string& name) const;

    void runDue();

  private:
    struct Timer {
        Component* owner;
        std::string name;
        double due;
        float period;
        std::function<void()> action;
        bool cancelled = false;
    };

    const Time& time_;
    std::vector<std::unique_ptr<Timer>> timers_;
};

}  // namespace engine
