#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Task.h"

/// A ground obstacle: rises out of the ground, stays for a while and ends the game on a hit.
class GroundObstacle : public engine::Component {
  public:
    float Destination_Y = 0.0f;
    float AnimTime = 0.4f;
    float TriggerTime = 0.0f;
    float Duration = 3.0f;
    bool IsSelected = false;
    std::string groundObstacleSound = "hit";

    void update() override;
    void onContactEnter(const engine::Contact& contact) override;

    void Hide();
    /// Moves the obstacle up to `Destination_Y` over `AnimTime` seconds.
    void ObstacleAnim();

  private:
    engine::Task<> rise(float fromY);
    engine::TaskHandle rising_;
};
