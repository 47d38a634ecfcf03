#include "engine/render/WorldRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

void WorldRenderer::add(WorldDrawable& drawable) {
    if (drawable.serial_ == 0) drawable.serial_ = nextSerial_++;
    if (std::find(drawables_.begin(), drawables_.end(), &drawable) == drawables_.end())
        drawables_.push_back(&drawable);
}

void WorldRenderer::remove(WorldDrawable& drawable) { std::erase(drawables_, &drawable); }

void WorldRenderer::add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void WorldRenderer::remove(Camera& camera) { std::erase(cameras_, &camera); }

void WorldRenderer::draw(SDL_Renderer* renderer, TextureCache& textures) {
    const Camera* camera = activeCamera();
    if (!camera) return;
    const View view = camera->view();
    const Color background = camera->backgroundColor();
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer);

    visible_.clear();
    for (WorldDrawable* drawable : drawables_) {
        if (view.overlaps(drawable->bounds())) visible_.push_back(drawable);
    }
    std::sort(visible_.begin(), visible_.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->serial_ < b->serial_;
    });
    const DrawContext context{renderer, textures, view};
    for (WorldDrawable* drawable : visible_) drawable->draw(context);
}

}  // namespace engine
