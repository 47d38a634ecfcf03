#pragma once

#include <cmath>

/// Frame times in whole milliseconds, the remainder carried into the next frame: a recorded game's frame
/// times then repeat often and its record stays small, while the clock loses nothing.
class WholeMillisecondFrames {
  public:
    /// The time to give the frame for `elapsedSeconds` of real time since the last one.
    float next(double elapsedSeconds) {
        carried_ += elapsedSeconds;
        const double whole = std::floor(carried_ * 1000.0) / 1000.0;
        carried_ -= whole;
        return static_cast<float>(whole);
    }

  private:
    double carried_ = 0.0;
};
