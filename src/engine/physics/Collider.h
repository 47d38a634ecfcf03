#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"
#include "engine/physics/PhysicsLayer.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class PhysicsBody;

/// The material and filtering of a collider; shape sizes live in the shape's own component.
struct ColliderSettings {
    Vec2 offset;             ///< centre of the shape in the object's local space
    bool isTrigger = false;  ///< a sensor: reports contacts, pushes nothing
    float friction = 0.2f;
    float bounciness = 0.0f;  ///< restitution: 0 stops dead, 1 bounces back at full speed
    float density = 1.0f;     ///< mass per unit of area, for the RigidBody's mass
    PhysicsLayer layer = PhysicsLayer::Default;
};

/// A shape on its object's body. An object without a RigidBody gets a static body for its colliders,
/// a child object too: each object has a body of its own.
/// The shape follows the object's scale as it is when the collider is enabled or changed.
/// The shape exists while the collider is enabled and its object active; a change to any setting
/// rebuilds it, and touches it had end and begin again within the next step.
class Collider : public Component {
  public:
    Vec2 offset() const { return settings_.offset; }
    void setOffset(Vec2 offset);
    bool isTrigger() const { return settings_.isTrigger; }
    void setTrigger(bool trigger);
    float friction() const { return settings_.friction; }
    float bounciness() const { return settings_.bounciness; }
    float density() const { return settings_.density; }
    PhysicsLayer layer() const { return settings_.layer; }
    void setLayer(PhysicsLayer layer);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  protected:
    /// Half-extents and radii never shrink below this, so that a zero size or scale cannot make a
    /// degenerate shape.
    static constexpr float kMinimumExtent = 0.005f;

    explicit Collider(const ColliderSettings& settings) : settings_(settings) {}

    /// Makes the fixture of this shape on `body` from `definition` (material and filter filled in),
    /// with `scale` the object's scale.
    virtual b2Fixture* createFixture(b2Body& body, b2FixtureDef& definition, Vec2 scale) const = 0;
    /// Where the shape's centre sits on the body: the offset follows the object's scale.
    Vec2 scaledOffset(Vec2 scale) const {
        return {settings_.offset.x * scale.x, settings_.offset.y * scale.y};
    }
    /// Rebuilds the shape after a setting changed.
    void rebuild();

  private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    void createShape();
    void destroyShape();
    void forgetBody() {
        body_ = nullptr;
        fixture_ = nullptr;
    }
    /// Applies the world's collision matrix to the shape.
    void refilter();
    template <class T>
    void changeSetting(T ColliderSettings::*setting, T value) {
        settings_.*setting = value;
        rebuild();
    }

    ColliderSettings settings_;
    PhysicsBody* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;
};

}  // namespace engine
