#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Vec2.h"

/// A sky obstacle: flies to where the footballer was at its launch and ends the game on a hit.
class Obstacle : public engine::Component {
  public:
    engine::Vec2 Destination;
    std::int32_t Direction = 1;
    float Speed = 5.0f;
    bool DoRotation = true;
    float Z_Angle = 4.0f;
    bool IsSelected = false;
    std::string skyObstacleSound = "hit";
    float Width = 0.0f;
    float Height = 0.0f;

    void start() override;
    void update() override;
    void onContactEnter(const engine::Contact& contact) override;

    void CheckPos();
    void Hide();
};
