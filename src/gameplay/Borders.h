#pragma once

#include "engine/Component.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
struct FieldMeasure;

/// Places the side walls, the top wall, the ground and the running platform at the edges of the view.
class Borders : public engine::Component {
  public:
    engine::GameObject* Border_Left = nullptr;
    engine::GameObject* Border_Right = nullptr;
    engine::GameObject* Border_Top = nullptr;
    engine::GameObject* Ground = nullptr;
    engine::GameObject* Platform = nullptr;
    engine::Camera* camera = nullptr;

    float height = 0.0f;
    float width = 0.0f;

    void awake() override;
    /// Puts the walls at the edges of a view of these measures.
    void place(const FieldMeasure& field);
};
