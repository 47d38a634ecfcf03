#pragma once

#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/render/Color.h"
#include "engine/render/View.h"

namespace engine {

class DrawCalls;
class TextureCache;
class WorldRenderer;

/// What a drawable gets for one draw.
struct DrawContext {
    DrawCalls& draws;
    TextureCache& textures;
    const View& view;
};

/// Everything that decides the pixels of a still drawable: while it stays the same from frame to frame, the
/// still layer holding the drawable need not be drawn again.
struct StillKey {
    const void* picture = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    double angle = 0.0;
    int flip = 0;
    Color color;

    bool operator==(const StillKey&) const = default;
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
    /// For a drawable that never moves, what its drawing depends on; such drawables at the bottom of the
    /// draw order are kept drawn in one screen-sized layer. Empty for a drawable that may change any frame.
    virtual std::optional<StillKey> stillKey(const DrawContext&) { return std::nullopt; }

  private:
    friend class WorldRenderer;
    int sortingOrder_ = 0;
    std::uint64_t serial_ = 0;  ///< given by the draw list when first enabled
    WorldRenderer* drawList_ = nullptr;
};

}  // namespace engine
