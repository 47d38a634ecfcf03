#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A circle; with a non-uniform scale the larger factor sizes it.
class CircleCollider : public Collider {
  public:
    explicit CircleCollider(float radius = 0.5f, const ColliderSettings& settings = {})
        : Collider(settings), radius_(radius) {}

    float radius() const { return radius_; }
    void setRadius(float radius);

  protected:
    b2Fixture* createFixture(b2Body& body, b2FixtureDef& definition, Vec2 scale) const override;

  private:
    float radius_;
};

}  // namespace engine
