/*
 * Declares a component that other code can reach through a static pointer; its airborne flag,
 * trigger time and obstacle index are plain public members, and the trigger duration starts at 1.5
 * while the other numbers start at zero.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

/// Launches a sky obstacle at the footballer while it stays in the air.
class SkyObstacleManager : public engine::Component {
  public:
    static SkyObstacleManager* Instance;

    std::vector<engine::GameObject*> Obstacles;
    float TriggerDuration = 1.5f;
    float TriggerTime = 0.0f;
    bool IsPlayerInAir = false;
    std::int32_t ObstacleIndex = 0;
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;

    void SetPlayerAirPos(bool value);
    void GetSkyObject();
};
