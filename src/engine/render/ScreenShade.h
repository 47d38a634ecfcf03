#pragma once

#include "engine/render/Color.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

/// A colour laid over the whole view, above the world drawn before it: it darkens a still background in
/// the still layer, so that the blend is paid once rather than every frame.
class ScreenShade : public WorldDrawable {
  public:
    explicit ScreenShade(Color color) : color_(color) {}

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    Bounds bounds() const override;
    void draw(const DrawContext& context) override;
    std::optional<StillKey> stillKey(const DrawContext& context) override;

  private:
    Color color_;
};

}  // namespace engine
