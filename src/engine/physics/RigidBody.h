#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace engine {

class PhysicsBody;

enum class BodyType { Dynamic, Kinematic };

/// How a RigidBody starts; every value can be changed later.
struct RigidBodySettings {
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    /// Unset: the mass follows the colliders' densities and areas.
    std::optional<float> mass;
};

/// Makes its object's body move under physics. A dynamic body feels gravity, forces, impulses and
/// contacts; a kinematic one moves only by its velocity and pushes dynamic bodies aside.
///
/// The body is made from the object's world pose when the object first wakes and is destroyed with it;
/// it is simulated while this component is enabled and its object active. After each step the body's
/// pose is written into the object; moving the object (`GameObject::setPosition`) teleports the body.
/// Forces and impulses need the body: before the object first wakes they do nothing.
class RigidBody : public Component {
  public:
    RigidBody() = default;
    explicit RigidBody(const RigidBodySettings& settings) : settings_(settings) {}

    BodyType bodyType() const { return settings_.type; }
    void setBodyType(BodyType type);
    bool isKinematic() const { return settings_.type == BodyType::Kinematic; }
    void setKinematic(bool kinematic) { setBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

    float gravityScale() const { return settings_.gravityScale; }
    void setGravityScale(float scale);

    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    /// Acts during the next step only: the velocity changes by force × step ÷ mass. Dynamic bodies only.
    void addForce(Vec2 force);
    /// Changes the velocity at once by impulse ÷ mass. Dynamic bodies only.
    void addImpulse(Vec2 impulse);

    /// The explicit mass if one is set, else the mass from the colliders (0 while kinematic).
    float mass() const;
    /// Positive: this mass from now on, whatever the colliders say. Zero or less: back to the colliders.
    void setMass(float mass);
    const std::optional<float>& explicitMass() const { return settings_.mass; }

    bool fixedRotation() const { return settings_.fixedRotation; }
    void setFixedRotation(bool fixed);

    /// The object's world position; moving it teleports the body at once.
    Vec2 position() const;
    void setPosition(Vec2 world);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsBody;
    void forgetBody() { body_ = nullptr; }

    RigidBodySettings settings_;
    Vec2 pendingVelocity_;  ///< a velocity set before the body exists
    PhysicsBody* body_ = nullptr;
};

}  // namespace engine
