#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/View.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class Camera;
class DrawCalls;
class TextureCache;

/// The draw list of the world: the enabled cameras and drawables of every loaded scene. Components add and
/// remove themselves as they are enabled and disabled.
class WorldRenderer {
  public:
    void add(WorldDrawable& drawable);
    void remove(WorldDrawable& drawable);
    void add(Camera& camera);
    void remove(Camera& camera);

    /// The camera enabled first among those enabled now, or nullptr.
    Camera* activeCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }

    /// Fills the screen with the active camera's background and draws the drawables it sees by sorting
    /// order, then by the order they were first enabled. Without a camera nothing is drawn. The still
    /// drawables that come first in that order are copied from the still layer, drawn again only when one of
    /// them, the background or the screen size changes.
    void draw(DrawCalls& draws, TextureCache& textures);
    /// Drops the still layer; call before the SDL renderer goes.
    void releaseTextures();
    /// How many times the still layer has been drawn.
    std::size_t stillLayerDraws() const { return stillLayerDraws_; }

  private:
    /// Copies the first `count` visible drawables to the screen through the still layer; false when the
    /// renderer cannot draw into a texture.
    bool drawStillLayer(const DrawContext& context, Color background, std::size_t count);

    std::vector<Camera*> cameras_;
    std::vector<WorldDrawable*> drawables_;
    std::vector<WorldDrawable*> visible_;  ///< reused between frames
    std::vector<StillKey> stillKeys_;      ///< of this frame's still drawables, reused
    std::vector<StillKey> layerKeys_;      ///< of what the still layer holds
    SdlTexture stillLayer_;
    ScreenSize layerSize_;
    Color layerBackground_;
    std::size_t stillLayerDraws_ = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
