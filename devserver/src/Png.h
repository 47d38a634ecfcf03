#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

/// An RGB picture written as a PNG file. The image data goes into stored (uncompressed) deflate blocks,
/// which every PNG reader accepts, so no compression library is needed.
class Png {
  public:
    Png(int width, int height);

    void set(int x, int y, std::uint32_t rgb);
    int width() const { return width_; }
    int height() const { return height_; }

    /// The whole PNG file.
    std::string encode() const;

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;  // RGB rows, top first
};

}  // namespace devserver
