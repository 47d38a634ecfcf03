#pragma once

namespace engine {
class Camera;
class Scene;
}  // namespace engine
class SceneTunables;

/// Half the view's height and width in world units.
struct Field {
    float height;
    float width;
};

/// The walls, ground and platform around `field`, with the `Borders` component that fits them to the view.
void buildBorders(engine::Scene& scene, engine::Camera& camera, const Field& field,
                  const SceneTunables& tunables);
