#pragma once

namespace engine {
class Camera;
class Scene;
}  // namespace engine
class Borders;
class SceneTunables;
struct FieldMeasure;

/// The walls, ground and platform around `field`, with the `Borders` component that fits them to the view.
/// The ground, platform and top wall are long enough for any window up to four times as wide as high.
Borders& buildBorders(engine::Scene& scene, engine::Camera& camera, const FieldMeasure& field,
                      const SceneTunables& tunables);
