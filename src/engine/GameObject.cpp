/*
 * Keeps components' awake, enable and disable callbacks in step with the object's active state,
 * and derives world transforms from the local one stored on each object. A change of active flag
 * runs down the tree, parent before children, and each component compares the new state with what
 * it was last told, so repeating a refresh sends no second notification. World values are computed
 * on demand by walking up the parents. Destruction here only sets flags, which lookups, handles
 * and refreshes then respect.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace engine {

namespace {

Vec2 rotate(Vec2 v, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* object = this; object; object = object->parent_) {
        if (!object->activeSelf_) return false;
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_->constructing()) {
        if (active)
            scene_->queueActivation(*this);
        else
            refreshActivation();
        return;
    }
    refreshActivation();
}

// Both flags are set before their callbacks run, so a callback that triggers another refresh does
// not get the same call twice.
void GameObject::refreshComponent(Component& component) {
    const bool objectActive = !destroyed_ && activeInHierarchy();
    if (objectActive && !component.awoken_) {
        component.awoken_ = true;
        component.awake();
    }
    // `destroyed_` is read again because `awake()` may just have destroyed this object.
    const bool shouldBeEnabled = objectActive && component.enabled_ && !destroyed_;
    if (shouldBeEnabled && !component.enableNotified_) {
        component.enableNotified_ = true;
        component.onEnable();
    } else if (!shouldBeEnabled && component.enableNotified_) {
        component.enableNotified_ = false;
        component.onDisable();
    }
    // Tasks stop only when the object is inactive or destroyed; disabling just the component
    // leaves them running here.
    if (!objectActive) engine().tasks().stopAll(component);
}

void GameObject::refreshActivation() {
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) refreshComponent(*components_[i]);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation();
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    // The reference is taken before the move and stays valid if `awake()` adds components and the
    // vector reallocates.
    Component& added = *component;
    components_.push_back(std::move(component));
    if (scene_->constructing()) {
        scene_->queueActivation(*this);
    } else {
        refreshComponent(added);
    }
}

// Scales, then rotates, then translates: under a parent at (10, 0) turned 90 degrees with scale 2,
// local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec2 GameObject::position() const {
    if (!parent_) return local_.position;
    const Vec2 scale = parent_->lossyScale();
    const Vec2 scaled{local_.position.x * scale.x, local_.position.y * scale.y};
    return parent_->position() + rotate(scaled, parent_->rotation());
}

void GameObject::setPosition(Vec2 world) {
    if (!parent_) {
        local_.position = world;
        return;
    }
    const Vec2 unrotated = rotate(world - parent_->position(), -parent_->rotation());
    const Vec2 scale = parent_->lossyScale();
    // Undoes `position()` in reverse order; an axis the parent scales to zero has no inverse, so
    // its local coordinate becomes 0.
    local_.position = {scale.x != 0.0f ? unrotated.x / scale.x : 0.0f,
                       scale.y != 0.0f ? unrotated.y / scale.y : 0.0f};
}

// Angles add up without wrapping: 270 under 180 reads 450.
float GameObject::rotation() const {
    return parent_ ? parent_->rotation() + local_.rotation : local_.rotation;
}

void GameObject::setRotation(float worldDegrees) {
    local_.rotation = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec2 GameObject::lossyScale() const {
    if (!parent_) return local_.scale;
    const Vec2 parentScale = parent_->lossyScale();
    return {parentScale.x * local_.scale.x, parentScale.y * local_.scale.y};
}

// `local_` is left as it is, so its values count as world values afterwards.
void GameObject::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* child : children_) {
        if (child->destroyed_ || child->name_ != head) continue;
        if (slash == std::string_view::npos) return child;
        // A failed match does not end the search, so for "A/B" a second child named A is tried
        // too.
        if (GameObject* found = child->find(path.substr(slash + 1))) return found;
    }
    // Only after the direct children fail is the whole path tried deeper down.
    for (GameObject* child : children_) {
        if (child->destroyed_) continue;
        if (GameObject* found = child->find(path)) return found;
    }
    return nullptr;
}

GameObject* ObjectHandle::get() const {
    const auto object = object_.lock();
    // The flag check empties the handle as soon as `destroy()` runs, while the object still
    // exists.
    return object && !(*object)->destroyed() ? *object : nullptr;
}

void GameObject::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    for (GameObject* child : children_) child->destroy();
}

void GameObject::surviveSceneLoads() {
    if (parent_) return;  // only roots move; children travel with them
    Scene& persistent = engine().scenes().persistentScene();
    if (scene_ != &persistent) scene_->transfer(*this, persistent);
}

}  // namespace engine
