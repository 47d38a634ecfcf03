/*
 * Turns an orthographic size and the renderer's screen size into the view, and lists the camera
 * with the world renderer while it is enabled. `drawList_` is set only between enabling and
 * disabling, so disabling and then destroying removes the camera once. Without a renderer it stays
 * null and a fixed screen size is used.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

Camera::~Camera() {
    if (drawList_) drawList_->remove(*this);
}

void Camera::setOrthographicSize(float size) { orthographicSize_ = std::max(size, 1e-3f); }

ScreenSize Camera::screenSize() const {
    if (!engine().hasRenderer()) return kScreenWithoutRenderer;
    const Renderer& renderer = engine().renderer();
    return {renderer.width(), renderer.height()};
}

float Camera::halfWidth() const {
    const ScreenSize screen = screenSize();
    // Size 5 on a 1280 by 720 screen gives 5 × 1280 ÷ 720, about 8.89. A height of 0 divides by 1
    // instead.
    return orthographicSize_ * static_cast<float>(screen.width) /
           static_cast<float>(std::max(screen.height, 1));
}

View Camera::view() const {
    const ScreenSize screen = screenSize();
    return View{{0.0f, gameObject().position().y},
                halfWidth(),
                orthographicSize_,
                {std::max(screen.width, 1), std::max(screen.height, 1)}};
}

void Camera::onEnable() {
    if (!engine().hasRenderer()) return;
    drawList_ = &engine().renderer().world();
    drawList_->add(*this);
}

void Camera::onDisable() {
    if (drawList_) drawList_->remove(*this);
    drawList_ = nullptr;
}

}  // namespace engine
