#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectHandle.h"
#include "engine/Vec2.h"

namespace engine {

class Engine;
class Scene;

/// Position, rotation about z (degrees) and scale, relative to the parent.
struct Transform {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

/// A thing in a scene: name, tag, active flag, transform, parent and children, components.
/// Objects are owned by their scene; create them with `Scene::create` and remove them with `destroy`.
class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Runs onEnable/onDisable on the components of this object and of its active children.
    void setActive(bool active);

    Transform& local() { return local_; }
    const Transform& local() const { return local_; }
    Vec2 position() const;
    void setPosition(Vec2 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec2 lossyScale() const;

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    /// A descendant by name, or by a path of names "A/B/C"; nullptr when absent.
    GameObject* find(std::string_view path) const;

    template <typename T, typename... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component));
        return added;
    }
    /// The first component of type T; meant for setup, not for every frame.
    template <typename T>
    T* getComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        }
        return nullptr;
    }
    template <typename T>
    T* getComponentInChildren() const {
        if (T* own = getComponent<T>()) return own;
        for (GameObject* child : children_) {
            if (T* found = child->getComponentInChildren<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    /// Removes the object and its children at the end of the frame.
    void destroy();
    bool destroyed() const { return destroyed_; }
    /// A checked reference that reads as empty once this object is destroyed.
    ObjectHandle handle() const { return ObjectHandle(self_); }
    /// Moves this root object to the scene-independent root, so that scene loads keep it.
    void surviveSceneLoads();

  private:
    friend class Scene;
    friend class Component;
    void attach(std::unique_ptr<Component> component);
    /// Brings every component's awake/onEnable/onDisable in line with the active state, recursively.
    void refreshActivation();
    void refreshComponent(Component& component);
    void detachFromParent();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Transform local_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<GameObject* const> self_ = std::make_shared<GameObject* const>(this);
};

}  // namespace engine
