#pragma once

#include <memory>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

/// A polyline through world points, drawn as segments of a constant world width.
class LineRenderer : public WorldDrawable {
  public:
    LineRenderer();
    ~LineRenderer() override;

    const std::vector<Vec2>& points() const { return points_; }
    /// Copies into the storage the line already has, so that points set every frame allocate nothing.
    void setPoints(const std::vector<Vec2>& points) { points_ = points; }
    std::size_t pointCount() const { return points_.size(); }
    float width() const { return width_; }
    void setWidth(float worldWidth) { width_ = worldWidth; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    /// The points' bounding box grown by the width.
    Bounds bounds() const override;
    void draw(const DrawContext& context) override;

  private:
    std::vector<Vec2> points_;
    float width_ = 0.1f;
    Color color_ = Color::white();
    struct Mesh;
    std::unique_ptr<Mesh> mesh_;  ///< reused between frames
};

}  // namespace engine
