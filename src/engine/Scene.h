#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Engine;
class PhysicsWorld;

/// The objects of one loaded scene (or of the scene-independent root). Objects are created in order and
/// updated in that order.
class Scene {
  public:
    static constexpr int kPersistentIndex = -1;

    Scene(Engine& engine, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }
    /// The scene's physics world, made on first use.
    PhysicsWorld& physics();
    bool hasPhysics() const { return physics_ != nullptr; }

    /// A new active object. Inside a construction scope its components wake only when the scope ends,
    /// so that a builder can wire objects together first.
    GameObject& create(std::string name, GameObject* parent = nullptr);
    /// An object by name or path "A/B"; an active one wins over inactive ones of the same name.
    GameObject* find(std::string_view nameOrPath) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    /// Groups the creation of several objects (a scene build or a template copy).
    class Construction {
      public:
        explicit Construction(Scene& scene);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

      private:
        Scene& scene_;
    };
    bool constructing() const { return constructionDepth_ > 0; }

    /// Runs `call` on every enabled component of every active object, in creation order; objects
    /// created meanwhile wait for the next pass.
    template <typename Call>
    void forEachActiveComponent(Call&& call) {
        const std::size_t count = objects_.size();
        for (std::size_t i = 0; i < count; ++i) {
            GameObject& object = *objects_[i];
            if (object.destroyed() || !object.activeInHierarchy()) continue;
            const std::size_t componentCount = object.components().size();
            for (std::size_t c = 0; c < componentCount; ++c) {
                Component& component = *object.components()[c];
                if (component.enabled() && !object.destroyed() && object.activeInHierarchy()) call(component);
            }
        }
    }

    /// Removes the objects marked for destruction; runs onDisable and onDestroy.
    void removeDestroyed();
    /// Destroys every object at once (scene unload).
    void destroyAll();
    /// Moves a root object and its descendants into another scene.
    void transfer(GameObject& root, Scene& destination);

  private:
    friend class GameObject;
    void queueActivation(GameObject& object) { pendingActivation_.push_back(&object); }
    void finishConstruction();
    void tearDown(GameObject& object);

    Engine& engine_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingActivation_;
    int constructionDepth_ = 0;
    std::unique_ptr<PhysicsWorld> physics_;  // outlives the objects: destroyAll runs first
};

}  // namespace engine
