/*
 * Draws a frame in three steps: cull the drawables against the active camera's view, sort the
 * visible ones, then paint them back to front. The leading run of still drawables goes through a
 * cached screen-sized texture, and the rest are drawn over it. The keys gathered in draw are what
 * drawStillLayer compares to decide whether that texture can be reused.
 */
#include "engine/render/WorldRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DrawCalls.h"
#include "engine/render/ScreenFormat.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

void WorldRenderer::add(WorldDrawable& drawable) {
    // The serial survives removal, so a drawable enabled again returns to its old place among
    // equals.
    if (drawable.serial_ == 0) drawable.serial_ = nextSerial_++;
    if (std::find(drawables_.begin(), drawables_.end(), &drawable) == drawables_.end())
        drawables_.push_back(&drawable);
}

void WorldRenderer::remove(WorldDrawable& drawable) { std::erase(drawables_, &drawable); }

void WorldRenderer::add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void WorldRenderer::remove(Camera& camera) { std::erase(cameras_, &camera); }

void WorldRenderer::draw(DrawCalls& draws, TextureCache& textures) {
    const Camera* camera = activeCamera();
    if (!camera) return;
    const View view = camera->view();
    const Color background = camera->backgroundColor();

    visible_.clear();
    for (WorldDrawable* drawable : drawables_) {
        if (view.overlaps(drawable->bounds())) visible_.push_back(drawable);
    }
    std::sort(visible_.begin(), visible_.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->serial_ < b->serial_;
    });
    const DrawContext context{draws, textures, view};
    stillKeys_.clear();
    // Stops at the first drawable without a key, since a still one above it must be painted after
    // it. With still, still, moving, still, `first` becomes 2 and the last two are drawn each
    // frame.
    for (WorldDrawable* drawable : visible_) {
        const std::optional<StillKey> key = drawable->stillKey(context);
        if (!key) break;
        stillKeys_.push_back(*key);
    }
    std::size_t first = stillKeys_.size();
    if (first == 0 || !drawStillLayer(context, background, first)) {
        SDL_SetRenderDrawColor(draws.sdl(), background.r, background.g, background.b, background.a);
        draws.clear();
        // Nothing has reached the screen through the layer, so the still drawables are drawn
        // directly too.
        first = 0;
    }
    for (std::size_t i = first; i < visible_.size(); ++i) visible_[i]->draw(context);
}

void WorldRenderer::releaseTextures() {
    stillLayer_.reset();
    layerKeys_.clear();
}

bool WorldRenderer::drawStillLayer(const DrawContext& context, Color background, std::size_t count) {
    DrawCalls& draws = context.draws;
    SDL_Renderer* renderer = draws.sdl();
    const ScreenSize screen = context.view.screen;
    if (!stillLayer_ || layerSize_.width != screen.width || layerSize_.height != screen.height) {
        if (!SDL_RenderTargetSupported(renderer)) return false;
        stillLayer_.reset(SDL_CreateTexture(renderer, screenLayerFormat(renderer), SDL_TEXTUREACCESS_TARGET,
                                            screen.width, screen.height));
        if (!stillLayer_) return false;
        // The copy overwrites the screen, which is why this path does not clear it first.
        SDL_SetTextureBlendMode(stillLayer_.get(), SDL_BLENDMODE_NONE);
        layerSize_ = screen;
        // A new texture holds no picture yet; empty keys force a redraw.
        layerKeys_.clear();
    }
    // The keys are compared in order, so a drawable entering or leaving the view also causes a
    // redraw.
    const bool current = !layerKeys_.empty() && layerKeys_ == stillKeys_ && layerBackground_ == background;
    if (!current) {
        SDL_Texture* target = draws.target();
        if (!draws.setTarget(stillLayer_.get())) return false;
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
        draws.clear();
        for (std::size_t i = 0; i < count; ++i) visible_[i]->draw(context);
        draws.setTarget(target);
        // Recorded only after drawing, so a failed setTarget leaves the keys describing what the
        // layer really holds.
        layerKeys_ = stillKeys_;
        layerBackground_ = background;
        ++stillLayerDraws_;
    }
    draws.copy(stillLayer_.get(), nullptr, nullptr);
    return true;
}

}  // namespace engine
