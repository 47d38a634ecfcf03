#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/View.h"

namespace engine {

class Camera;
class TextureCache;
class WorldDrawable;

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
    /// order, then by the order they were first enabled. Without a camera nothing is drawn.
    void draw(SDL_Renderer* renderer, TextureCache& textures);

  private:
    std::vector<Camera*> cameras_;
    std::vector<WorldDrawable*> drawables_;
    std::vector<WorldDrawable*> visible_;  ///< reused between frames
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
