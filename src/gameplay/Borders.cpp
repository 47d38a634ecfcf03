/*
 * Fits the walls, platform and ground to the measured view, first when the scene wakes and again
 * through `place`; the platform sits one unit above the ground.
 */
#include "gameplay/Borders.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "gameplay/FieldMeasure.h"

void Borders::awake() { place(FieldMeasure::of(*camera, engine().renderer())); }

void Borders::place(const FieldMeasure& field) {
    height = field.height;
    width = field.width;
    Border_Top->setPosition({0.0f, height});
    Platform->setPosition({0.0f, 1.2f - height});
    Ground->setPosition({0.0f, 0.2f - height});
    Border_Left->setPosition({-width, 0.0f});
    Border_Right->setPosition({width, 0.0f});
}
