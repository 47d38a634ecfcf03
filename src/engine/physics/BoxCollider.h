#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// An axis-aligned box in the object's local space (it turns with the object).
class BoxCollider : public Collider {
  public:
    explicit BoxCollider(Vec2 size = {1.0f, 1.0f}, const ColliderSettings& settings = {})
        : Collider(settings), size_(size) {}

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

  protected:
    b2Fixture* createFixture(b2Body& body, b2FixtureDef& definition, Vec2 scale) const override;

  private:
    Vec2 size_;
};

}  // namespace engine
