#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Time.h"
#include "engine/Vec2.h"
#include "engine/ui/Easing.h"

namespace engine {

class GameObject;
class RectTransform;

/// How a repeating tween starts each new run.
enum class TweenLoop {
    Restart,   ///< from the start value again
    PingPong,  ///< back the way it came
};

/// Everything about a tween beyond its target value and length; the defaults run once, linearly, in
/// scaled game time.
struct TweenOptions {
    Ease ease = Ease::Linear;
    float delay = 0.0f;  ///< seconds before the tween starts; the start value is taken then
    int repeats = 0;     ///< runs after the first; -1 repeats without end
    TweenLoop loop = TweenLoop::Restart;
    bool unscaledTime = false;  ///< runs on while the time scale is 0
    /// After the last run, once; never for a cancelled tween. It may start or cancel tweens.
    std::function<void()> onComplete{};
};

/// Identifies a tween; a default handle names none.
struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Tweens of an object's scale, rotation, world position or anchored position, stepped once per frame
/// after the tasks. A tween started during a frame takes its first step in the next frame, so a tween of
/// 0.3 s ends after 0.3 s of frames. Tweens of a destroyed object stop; once the object is gone they are
/// forgotten.
class TweenSystem {
  public:
    explicit TweenSystem(const Time& time) : time_(time) {}
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The object's local scale to `to`.
    TweenHandle scale(GameObject& target, Vec2 to, float seconds, TweenOptions options = {});
    /// The object's world position to `to`.
    TweenHandle move(GameObject& target, Vec2 to, float seconds, TweenOptions options = {});
    /// An interface element's anchored position to `to`; an empty handle for an object without a rect.
    TweenHandle moveAnchored(GameObject& target, Vec2 to, float seconds, TweenOptions options = {});
    /// The object's local rotation by `degrees` (counter-clockwise; negative turns clockwise).
    TweenHandle rotateBy(GameObject& target, float degrees, float seconds, TweenOptions options = {});

    void cancel(TweenHandle handle);
    /// Cancels every tween of the object (its children keep theirs).
    void cancel(const GameObject& target);
    bool isTweening(const GameObject& target) const;

    /// Advances every tween by the frame's time; called by the engine once per frame.
    void step();
    /// The object is being freed.
    void forget(const GameObject& target);

  private:
    enum class Property { Scale, Position, AnchoredPosition, Rotation };
    struct Tween {
        std::uint64_t id = 0;
        GameObject* target = nullptr;
        RectTransform* rect = nullptr;
        Property property = Property::Scale;
        Vec2 from;
        Vec2 to;  ///< for rotations: x is the turn, kept until the start value is known
        float seconds = 0.0f;
        float elapsed = 0.0f;
        bool started = false;
        bool forward = true;
        int repeatsLeft = 0;
        std::int64_t createdFrame = 0;
        bool finished = false;
        TweenOptions options;
    };
    TweenHandle add(GameObject& target, RectTransform* rect, Property property, Vec2 to, float seconds,
                    TweenOptions options);
    Vec2 current(const Tween& tween) const;
    void apply(Tween& tween, float progress);
    void advance(Tween& tween, float seconds);

    const Time& time_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
