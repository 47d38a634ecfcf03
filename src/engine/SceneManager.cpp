/*
 * Keeps a builder per build index and swaps the active scene on request. loadScene only checks and
 * records the index; applyPendingLoad does the work, leaving the persistent scene alone.
 */
#include "engine/SceneManager.h"

#include <stdexcept>
#include <string>

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      persistent_(std::make_unique<Scene>(engine, Scene::kPersistentIndex)),
      active_(std::make_unique<Scene>(engine, Scene::kPersistentIndex)) {}

SceneManager::~SceneManager() {
    active_.reset();
    persistent_.reset();
}

void SceneManager::registerScene(int buildIndex, Builder builder) {
    builders_[buildIndex] = std::move(builder);
}

void SceneManager::loadScene(int buildIndex) {
    if (!hasScene(buildIndex))
        throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
    pending_ = buildIndex;
}

bool SceneManager::applyPendingLoad() {
    if (!pending_) return false;
    const int index = *pending_;
    // Cleared before callbacks and the builder run, so a load they request stays pending for the
    // next call.
    pending_.reset();
    active_->destroyAll();
    active_ = std::make_unique<Scene>(engine_, index);
    Scene::Construction construction(*active_);
    builders_.at(index)(*active_);
    return true;
}

}  // namespace engine
