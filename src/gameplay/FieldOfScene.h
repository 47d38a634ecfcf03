#pragma once

#include "engine/Engine.h"

/// Half-width and half-height of the field of the loaded scene.
struct FieldOfScene {
    float width = 0.0f;
    float height = 0.0f;
    static FieldOfScene of(engine::Engine& engine);
};
