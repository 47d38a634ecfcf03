#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/TaskScheduler.h"
#include "engine/Vec2.h"

namespace engine {

class Engine;
class GameObject;

/// What a contact callback learns about the other body.
struct Contact {
    GameObject* other = nullptr;  ///< valid for the duration of the callback
    std::string_view otherTag;
    Vec2 point;   ///< a world point of the touch (the bodies' midpoint when the shapes report none)
    Vec2 normal;  ///< from this body towards the other
};

/// A behaviour attached to a game object. Every callback is optional. Callbacks run on the main thread;
/// they may create, activate, deactivate and destroy objects (destruction happens at the end of the frame)
/// and may ask for a scene load (it happens at the end of the frame).
class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// Once, when the object is first active in the hierarchy.
    virtual void awake() {}
    virtual void onEnable() {}
    /// Once, before the first `update`.
    virtual void start() {}
    virtual void update() {}
    /// Before each fixed physics step.
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    /// When the object is destroyed, if `awake` ran.
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*hasFocus*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onContactEnter(const Contact& /*contact*/) {}
    virtual void onContactStay(const Contact& /*contact*/) {}
    virtual void onContactExit(const Contact& /*contact*/) {}

    GameObject& gameObject() const { return *gameObject_; }
    Engine& engine() const;

    /// A disabled component gets no `update`; its object stays as it is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Repeating timer in scaled game time; `period` 0 runs once. Starting a name again replaces it.
    void invokeRepeating(const std::string& name, float firstDelay, float period,
                         std::function<void()> action);
    void invoke(const std::string& name, float delay, std::function<void()> action) {
        invokeRepeating(name, delay, 0.0f, std::move(action));
    }
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

    /// Starts a step-wise task owned by this component; it runs at once up to its first wait.
    TaskHandle startTask(Task<> task);
    void stopTask(TaskHandle& handle);
    void stopAllTasks();
    bool isRunning(TaskHandle handle) const;

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;  ///< onEnable ran and onDisable has not since
    bool started_ = false;
};

}  // namespace engine
