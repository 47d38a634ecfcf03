#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/Component.h"
#include "engine/render/View.h"

namespace engine {

class TextureCache;
class WorldRenderer;

/// What a drawable gets for one draw.
struct DrawContext {
    SDL_Renderer* renderer;
    TextureCache& textures;
    const View& view;
};

/// A component drawn in the world through the active camera. While enabled on an active object it is on the
/// renderer's draw list (when the engine has a renderer); drawables are drawn by ascending sorting order,
/// then in the order they were first enabled.
class WorldDrawable : public Component {
  public:
    ~WorldDrawable() override;

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    void onEnable() final;
    void onDisable() final;

    /// The world rectangle the drawing covers, for culling.
    virtual Bounds bounds() const = 0;
    virtual void draw(const DrawContext& context) = 0;

  private:
    friend class WorldRenderer;
    int sortingOrder_ = 0;
    std::uint64_t serial_ = 0;  ///< given by the draw list when first enabled
    WorldRenderer* drawList_ = nullptr;
};

}  // namespace engine
