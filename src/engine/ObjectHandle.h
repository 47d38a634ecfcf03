#pragma once

#include <memory>

namespace engine {

class GameObject;

/// A reference to an object that may be destroyed while it is held: it reads as empty once the object
/// is destroyed (from the moment `destroy` is called, not only once it is removed). Keep one of these,
/// never a raw pointer, to an object that others can destroy across frames.
class ObjectHandle {
  public:
    ObjectHandle() = default;

    /// The object, or nullptr once it is destroyed or gone.
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }

  private:
    friend class GameObject;
    explicit ObjectHandle(std::weak_ptr<GameObject* const> object) : object_(std::move(object)) {}

    std::weak_ptr<GameObject* const> object_;
};

/// A component reached through the handle of its object: empty once the object is destroyed.
template <typename T>
class ComponentHandle {
  public:
    ComponentHandle() = default;
    ComponentHandle(ObjectHandle object, T& component) : object_(std::move(object)), component_(&component) {}

    T* get() const { return object_.get() ? component_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    ObjectHandle object_;
    T* component_ = nullptr;
};

}  // namespace engine
