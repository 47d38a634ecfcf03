#pragma once

namespace engine {
class Camera;
class Renderer;
class SpriteRenderer;
}  // namespace engine

/// Half the view's height and width in world units; the view is centred on x = 0.
struct FieldMeasure {
    float height = 0.0f;
    float width = 0.0f;
    int screenWidth = 0;
    int screenHeight = 0;

    static FieldMeasure of(const engine::Camera& camera, const engine::Renderer& renderer);
    /// The measures the loaded scene's manager took; zero when it has none.
    static FieldMeasure ofLoadedScene();
};

/// Scales a full-screen picture so that it exactly covers the view.
void coverView(engine::SpriteRenderer& picture, const FieldMeasure& field);
