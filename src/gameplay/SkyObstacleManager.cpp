/*
 * Launches a random sky obstacle at a footballer who stays in the air too long. PlayerController
 * reports take-offs and landings through SetPlayerAirPos(), which restarts the timer, and update()
 * launches once TriggerDuration has passed. start() must measure the field first, because launch
 * positions are derived from Width and Height.
 */
#include "gameplay/SkyObstacleManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Random.h"
#include "gameplay/FieldMeasure.h"
#include "gameplay/Obstacle.h"
#include "gameplay/PlayState.h"
#include "gameplay/PlayerController.h"

SkyObstacleManager* SkyObstacleManager::Instance = nullptr;

void SkyObstacleManager::awake() {
    Instance = this;
    IsPlayerInAir = false;
}

void SkyObstacleManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SkyObstacleManager::start() {
    const FieldMeasure field = FieldMeasure::ofLoadedScene();
    Width = field.width;
    Height = field.height;
    for (engine::GameObject* obstacle : Obstacles) obstacle->setActive(false);
}

void SkyObstacleManager::SetPlayerAirPos(bool value) {
    IsPlayerInAir = value;
    // Restarting on each report means that only unbroken time in the air counts.
    TriggerTime = static_cast<float>(engine().time().time);
}

void SkyObstacleManager::update() {
    if (!PlayState::playing(engine())) return;
    if (IsPlayerInAir && static_cast<float>(engine().time().time) > TriggerTime + TriggerDuration)
        GetSkyObject();
}

void SkyObstacleManager::GetSkyObject() {
    // Restarts the wait, so a footballer still airborne draws another obstacle only after a
    // further TriggerDuration.
    TriggerTime = static_cast<float>(engine().time().time);
    if (Obstacles.empty()) return;
    ObstacleIndex = engine().random().range(0, static_cast<int>(Obstacles.size()));
    const engine::Vec2 player =
        PlayerController::Instance ? PlayerController::Instance->gameObject().position() : engine::Vec2{};
    // Launches start 5 units beyond the side, opposite the footballer. With Width 9 and the
    // footballer at x = 3, X is -14 and Direction is 1.
    const float edge = Width + 5.0f;
    if (player.x > 0.0f)
        X = -edge;
    else if (player.x < 0.0f)
        X = edge;
    else
        X = engine().random().range(-edge, edge);
    Y = Height + 1.0f;

    engine::GameObject& chosen = *Obstacles[static_cast<std::size_t>(ObstacleIndex)];
    chosen.setPosition({X, Y});
    if (Obstacle* obstacle = chosen.getComponent<Obstacle>()) {
        obstacle->Direction = X >= 0.0f ? -1 : 1;
        // A copy of the position at launch, so the target does not follow the footballer.
        obstacle->Destination = player;
        chosen.setActive(true);
        obstacle->IsSelected = true;
    }
}
