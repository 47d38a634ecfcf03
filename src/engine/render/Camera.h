#pragma once

#include "engine/Component.h"
#include "engine/render/Color.h"
#include "engine/render/View.h"

namespace engine {

class WorldRenderer;

/// An orthographic camera. The view is centred on x = 0 and on the camera object's y; its half height is
/// the orthographic size and its half width follows the screen's aspect. The first camera enabled is the
/// one the world is drawn through.
class Camera : public Component {
  public:
    /// The screen assumed when the engine has no renderer (logic-only runs).
    static constexpr ScreenSize kScreenWithoutRenderer{1280, 720};

    ~Camera() override;

    float orthographicSize() const { return orthographicSize_; }
    /// Values at or below zero are raised to a small positive size.
    void setOrthographicSize(float size);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color) { backgroundColor_ = color; }

    /// The renderer's screen size in pixels.
    ScreenSize screenSize() const;
    float halfHeight() const { return orthographicSize_; }
    /// orthographic size × screen width ÷ screen height.
    float halfWidth() const;
    View view() const;
    /// Pixels with y down; the view's top-left corner is (0, 0) and its bottom-right (width, height).
    Vec2 worldToScreen(Vec2 world) const { return view().toScreen(world); }
    Vec2 screenToWorld(Vec2 pixel) const { return view().toWorld(pixel); }

    void onEnable() override;
    void onDisable() override;

  private:
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{49, 77, 121, 255};
    WorldRenderer* drawList_ = nullptr;
};

}  // namespace engine
