#pragma once

#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// The game's sounds, each made from its recipe the first time it is asked for and kept (its samples are
/// synthesised when first played, or in the background when prepared):
/// "click", "kick", "jump", "hit", "gameOver", "run" (footsteps, loops), "music" (a tune that loops),
/// "coin", "countdown", "go", "ability".
class ClipLibrary {
  public:
    ClipLibrary() = default;
    /// Waits for the clips still being made in the background.
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// The clip of that name, or nullptr for a name the library does not have. A clip being made in the
    /// background is waited for.
    ClipHandle find(std::string_view name);
    static const std::vector<std::string>& names();

    /// Starts making the clips of `names` on a thread of their own, in that order, so that a later `find`
    /// waits for no more than what is left of one: start-up goes on meanwhile. Names the library does not
    /// have, and clips already made or on their way, are left out.
    void prepareInBackground(const std::vector<std::string>& names);

  private:
    std::map<std::string, ClipHandle, std::less<>> clips_;
    std::map<std::string, std::shared_future<ClipHandle>, std::less<>> pending_;
    std::vector<std::future<void>> workers_;
};

}  // namespace engine
