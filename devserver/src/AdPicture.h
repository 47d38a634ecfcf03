#pragma once

#include <cstdint>
#include <string>

namespace devserver {

/// The picture of an ad, drawn by the server in the ad's colour: a pitch of stripes with a ball on it.
class AdPicture {
  public:
    /// A PNG file of the given size.
    static std::string draw(std::uint32_t color, int width, int height);
};

}  // namespace devserver
