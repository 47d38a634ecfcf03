#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/Scene.h"

namespace engine {

class Engine;

/// Scenes by build index. A load takes effect at the end of the current frame: the old scene's objects
/// are destroyed and the new scene is built; objects that survive loads stay in the persistent scene.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void registerScene(int buildIndex, Builder builder);
    bool hasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }

    /// Asks for a load at the end of this frame; a later request in the same frame wins.
    void loadScene(int buildIndex);
    bool loadPending() const { return pending_.has_value(); }

    /// Builds the requested scene now (used by the main loop at the end of a frame and at start-up);
    /// whether there was one.
    bool applyPendingLoad();

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    int activeIndex() const { return active_->buildIndex(); }

  private:
    Engine& engine_;
    std::map<int, Builder> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::optional<int> pending_;
};

}  // namespace engine
