/*
 * Turns flags into a sprite name once per update. Setting a flag only stores it; the next update
 * reads the flags through the rules, restarts the clock if the choice changed, and derives the
 * frame from the elapsed time.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void Animator::addAnimation(std::string name, AnimationEntry sequence) {
    animations_[std::move(name)] = std::move(sequence);
}

void Animator::addRule(std::vector<std::string> flags, std::string animation) {
    rules_.push_back({std::move(flags), std::move(animation)});
}

void Animator::setBool(std::string_view flag, bool value) {
    if (const auto it = flags_.find(flag); it != flags_.end()) {
        it->second = value;
    } else {
        flags_.emplace(std::string(flag), value);
    }
}

bool Animator::getBool(std::string_view flag) const {
    const auto it = flags_.find(flag);
    return it != flags_.end() && it->second;
}

void Animator::start() {
    if (!target_) target_ = gameObject().getComponent<SpriteRenderer>();
}

// A rule without flags matches at once, so rules added after it are never reached.
const std::string& Animator::chosenAnimation() const {
    for (const Rule& rule : rules_) {
        if (std::all_of(rule.flags.begin(), rule.flags.end(),
                        [this](const std::string& flag) { return getBool(flag); }))
            return rule.animation;
    }
    return idle_;
}

void Animator::update() {
    const std::string& chosen = chosenAnimation();
    if (chosen != current_) {
        current_ = chosen;
        elapsed_ = 0.0;
    } else {
        elapsed_ += engine().time().deltaTime;
    }
    const auto it = animations_.find(current_);
    // An unknown name leaves the renderer's last sprite in place.
    if (it == animations_.end()) return;
    const AnimationEntry& sequence = it->second;
    if (sequence.frames.empty()) return;
    // The small addition absorbs rounding: a product of 2.9999999 counts as step 3, not 2. With 4
    // frames, step 9 shows frame 1.
    const auto step = static_cast<std::size_t>(std::floor(elapsed_ * sequence.framesPerSecond + 1e-6));
    frame_ = step % sequence.frames.size();
    if (target_) target_->setSprite(sequence.frames[frame_]);
}

}  // namespace engine
