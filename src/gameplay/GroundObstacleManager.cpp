/*
 * Raises a randomly chosen obstacle each time the interval runs out during play. `update` watches
 * the clock, `GetGroundObject` picks and prepares the obstacle, and `GetRandomPosition` finds a
 * place clear of the footballer or reports that there is none. The obstacle then rises and hides
 * by itself.
 */
#include "gameplay/GroundObstacleManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Random.h"
#include "gameplay/FieldMeasure.h"
#include "gameplay/GroundObstacle.h"
#include "gameplay/PlayState.h"
#include "gameplay/PlayerController.h"

namespace {

constexpr float kKeepAway = 2.0f;
constexpr float kSideMargin = 0.3f;
constexpr int kDrawsBeforeDirectChoice = 32;

}  // namespace

void GroundObstacleManager::start() {
    // The interval is added to this as well, so with the defaults the first pop-up comes after 3 +
    // 4 = 7 seconds at the earliest.
    TriggerTime = static_cast<float>(engine().time().time) + StartDealy;
    const FieldMeasure field = FieldMeasure::ofLoadedScene();
    width = field.width;
    height = field.height;
    for (engine::GameObject* obstacle : Obstacles) obstacle->setActive(false);
}

void GroundObstacleManager::update() {
    if (!PlayState::playing(engine())) return;
    if (static_cast<float>(engine().time().time) > TriggerTime + TriggerDuration) GetGroundObject();
}

void GroundObstacleManager::GetGroundObject() {
    const float now = static_cast<float>(engine().time().time);
    // Restarted before the early returns, so that a skipped pop-up waits a full interval instead
    // of trying again every frame.
    TriggerTime = now;
    if (Obstacles.empty()) return;
    ObstacleIndex = engine().random().range(0, static_cast<int>(Obstacles.size()));
    const std::optional<engine::Vec2> spot = GetRandomPosition();
    if (!spot) return;  // no room on this field: skip this pop-up
    engine::GameObject& chosen = *Obstacles[static_cast<std::size_t>(ObstacleIndex)];
    // `ObstacleAnim` takes the current height as its starting point, so the obstacle must be put 5
    // units down before that call.
    chosen.setPosition({spot->x, spot->y - 5.0f});
    GroundObstacle* obstacle = chosen.getComponent<GroundObstacle>();
    if (!obstacle) return;
    obstacle->Destination_Y = spot->y;
    obstacle->TriggerTime = now;
    chosen.setActive(true);
    obstacle->IsSelected = true;
    obstacle->ObstacleAnim();
}

std::optional<engine::Vec2> GroundObstacleManager::GetRandomPosition() {
    // Without a footballer the stretch around x = 0 is kept free instead.
    const float playerX =
        PlayerController::Instance ? PlayerController::Instance->gameObject().position().x : 0.0f;
    const float low = kSideMargin - width;
    const float high = width - kSideMargin;
    auto tooClose = [&](float x) { return x > playerX - kKeepAway && x < playerX + kKeepAway; };
    tmp_Pos = {0.0f, 1.0f - height};
    // A half-width below the side margin turns the range inside out.
    if (low > high) return std::nullopt;

    engine::Random& random = engine().random();
    for (int draw = 0; draw < kDrawsBeforeDirectChoice; ++draw) {
        tmp_X = random.range(low, high);
        if (!tooClose(tmp_X)) {
            tmp_Pos.x = tmp_X;
            return tmp_Pos;
        }
    }
    // Repeated misses mean little room is left: draw from the allowed stretches themselves, so that the
    // choice always ends.
    const float leftEnd = std::min(high, playerX - kKeepAway);
    // With half-width 5 and the footballer at x = 1, the left stretch is -4.7 to -1 (length 3.7)
    // and the right one 3 to 4.7 (length 1.7). A length of -1 marks a stretch that does not exist,
    // while 0 is still one allowed point.
    const float rightStart = std::max(low, playerX + kKeepAway);
    const float leftLength = leftEnd >= low ? leftEnd - low : -1.0f;
    const float rightLength = high >= rightStart ? high - rightStart : -1.0f;
    if (leftLength < 0.0f && rightLength < 0.0f) return std::nullopt;
    // One draw over both lengths joined weighs each stretch by its size: in that example a pick of
    // 4.5 passes the left 3.7 and lands at 3 + 0.8 = 3.8.
    const float pick = random.range(0.0f, std::max(0.0f, leftLength) + std::max(0.0f, rightLength));
    if (leftLength >= 0.0f && (rightLength < 0.0f || pick <= leftLength))
        tmp_X = low + std::min(pick, leftLength);
    else
        tmp_X = rightStart + std::min(pick - std::max(0.0f, leftLength), rightLength);
    tmp_Pos.x = tmp_X;
    return tmp_Pos;
}
