#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// The game's sounds, each synthesised from its recipe the first time it is asked for and kept:
/// "click", "kick", "jump", "hit", "gameOver", "run" (footsteps, loops), "music" (a tune that loops),
/// "coin", "countdown", "go", "ability".
class ClipLibrary {
  public:
    /// The clip of that name, or nullptr for a name the library does not have.
    ClipHandle find(std::string_view name);
    static const std::vector<std::string>& names();

  private:
    std::map<std::string, ClipHandle, std::less<>> clips_;
};

}  // namespace engine
