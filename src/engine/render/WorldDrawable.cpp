/*
 * Keeps a drawable on the renderer's draw list while enabled, remembering the list so that leaving
 * it needs no engine lookup.
 */
#include "engine/render/WorldDrawable.h"

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

WorldDrawable::~WorldDrawable() {
    // Still set when onDisable has not run since enabling.
    if (drawList_) drawList_->remove(*this);
}

void WorldDrawable::onEnable() {
    if (!engine().hasRenderer()) return;
    drawList_ = &engine().renderer().world();
    drawList_->add(*this);
}

void WorldDrawable::onDisable() {
    if (drawList_) drawList_->remove(*this);
    drawList_ = nullptr;
}

}  // namespace engine
