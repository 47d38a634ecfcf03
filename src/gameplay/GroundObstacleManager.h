#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace engine {
class GameObject;
}

/// Raises a ground obstacle away from the footballer on a fixed rhythm.
class GroundObstacleManager : public engine::Component {
  public:
    std::vector<engine::GameObject*> Obstacles;
    float StartDealy = 3.0f;
    float TriggerDuration = 4.0f;
    float TriggerTime = 0.0f;
    std::int32_t ObstacleIndex = 0;
    engine::Vec2 tmp_Pos;
    float tmp_X = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    void start() override;
    void update() override;

    void GetGroundObject();
    /// A spot one unit above the bottom of the view, at least 2 units from the footballer and 0.3 from
    /// the sides; none when the field is too narrow for such a spot.
    std::optional<engine::Vec2> GetRandomPosition();
};
