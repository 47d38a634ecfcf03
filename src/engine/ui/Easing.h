#pragma once

namespace engine {

/// The shape of a tween's progress over time.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

/// Eased progress for linear progress `t` in 0…1; 0 gives 0 and 1 gives 1 (back and elastic pass
/// beyond 1 on the way).
float applyEase(Ease ease, float t);

}  // namespace engine
