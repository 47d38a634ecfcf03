/*
 * Forwards a component's requests to the engine's timers and task scheduler, passing the component
 * itself as owner so that its work can be cancelled together. The engine is reached through the
 * game object, which is still null in a component's constructor, so these calls have to wait until
 * the component is attached.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TimerQueue.h"

namespace engine {

Engine& Component::engine() const { return gameObject_->engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While the scene is being constructed only the flag changes; afterwards the object is told at
    // once.
    if (!gameObject_->scene().constructing()) gameObject_->refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::invokeRepeating(const std::string& name, float firstDelay, float period,
                                std::function<void()> action) {
    engine().timers().start(*this, name, firstDelay, period, std::move(action));
}

void Component::cancelInvoke(const std::string& name) { engine().timers().cancel(*this, name); }

void Component::cancelInvoke() { engine().timers().cancelAll(*this); }

bool Component::isInvoking(const std::string& name) const { return engine().timers().isRunning(*this, name); }

TaskHandle Component::startTask(Task<> task) { return engine().tasks().start(*this, std::move(task)); }

void Component::stopTask(TaskHandle& handle) {
    engine().tasks().stop(handle);
    // Clearing the caller's handle keeps it from referring to the stopped task.
    handle = {};
}

void Component::stopAllTasks() { engine().tasks().stopAll(*this); }

bool Component::isRunning(TaskHandle handle) const { return engine().tasks().isRunning(handle); }

}  // namespace engine
