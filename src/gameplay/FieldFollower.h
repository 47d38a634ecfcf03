#pragma once

#include "engine/Component.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine
class Borders;
class GroundObstacleManager;

/// Keeps the field in step with the screen. When the window changes size (a person dragging its edge,
/// full screen on or off) the view keeps its height and shows more or less of the width, and at the next
/// frame, in play or not, the scene's `Width` and `Height`, the walls, the footballer's clamp, the
/// obstacles' measures and the background's cover follow it. A ball or footballer left beyond a new wall
/// is brought back inside it.
class FieldFollower : public engine::Component {
  public:
    engine::Camera* camera = nullptr;
    Borders* borders = nullptr;
    engine::SpriteRenderer* background = nullptr;
    GroundObstacleManager* groundObstacles = nullptr;  ///< absent in scenes without ground obstacles

    void start() override;
    void update() override;

  private:
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};
