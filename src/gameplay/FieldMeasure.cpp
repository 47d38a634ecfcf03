/*
 * Derives the field's half-sizes from the camera and the screen, or reads them back from the
 * scene's manager, and stretches a picture over the view. `of` measures afresh and fills the pixel
 * sizes; `ofLoadedScene` leaves those at zero, so its result makes `coverView` do nothing.
 */
#include "gameplay/FieldMeasure.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/TutorialManager.h"

FieldMeasure FieldMeasure::of(const engine::Camera& camera, const engine::Renderer& renderer) {
    FieldMeasure field;
    field.screenWidth = renderer.width();
    field.screenHeight = renderer.height();
    field.height = camera.orthographicSize();
    // Half-height 5 on a 1920 by 1080 screen gives a half-width of about 8.89; a zero screen
    // height gives 0 instead of a division by zero.
    field.width = field.screenHeight > 0
                      ? field.height * static_cast<float>(field.screenWidth) / field.screenHeight
                      : 0.0f;
    return field;
}

FieldMeasure FieldMeasure::ofLoadedScene() {
    FieldMeasure field;
    if (GameManager::Instance) {
        field.height = GameManager::Instance->Height;
        field.width = GameManager::Instance->Width;
    } else if (TutorialManager::Instance) {
        field.height = TutorialManager::Instance->Height;
        field.width = TutorialManager::Instance->Width;
    }
    return field;
}

void coverView(engine::SpriteRenderer& picture, const FieldMeasure& field) {
    const engine::Vec2 bounds = picture.bounds().size;
    // These three values are divisors below.
    if (bounds.x <= 0.0f || bounds.y <= 0.0f || field.screenHeight <= 0) return;
    engine::Transform& local = picture.gameObject().local();
    // The bounds include the present scale, so the factor that makes them cover the view multiplies it.
    local.scale = {2.0f * field.height / field.screenHeight * field.screenWidth / bounds.x * local.scale.x,
                   2.0f * field.height / bounds.y * local.scale.y};
}
