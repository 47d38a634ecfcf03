#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/render/ArtManifest.h"

namespace engine {

class SpriteRenderer;

/// Chooses a frame sequence from named boolean flags and plays it on a sprite renderer in scaled game time
/// (so a time scale of 0 holds the frame). The rules are tried in the order they were added: the first whose
/// flags are all set wins; with none, the idle animation plays. A change of animation starts it from its
/// first frame; sequences loop.
class Animator : public Component {
  public:
    /// A named sequence, e.g. from the art manifest's animations.
    void addAnimation(std::string name, AnimationEntry sequence);
    /// Plays `animation` while every flag of `flags` is set.
    void addRule(std::vector<std::string> flags, std::string animation);
    void setIdle(std::string animation) { idle_ = std::move(animation); }
    /// The renderer the frames go to; by default the SpriteRenderer of this object.
    void setTarget(SpriteRenderer* target) { target_ = target; }

    void setBool(std::string_view flag, bool value);
    /// False for a flag never set.
    bool getBool(std::string_view flag) const;

    /// The animation chosen at the last update; empty before the first.
    const std::string& currentAnimation() const { return current_; }
    std::size_t currentFrame() const { return frame_; }

    void start() override;
    void update() override;

  private:
    struct Rule {
        std::vector<std::string> flags;
        std::string animation;
    };
    const std::string& chosenAnimation() const;

    std::map<std::string, AnimationEntry, std::less<>> animations_;
    std::vector<Rule> rules_;
    std::string idle_;
    std::map<std::string, bool, std::less<>> flags_;
    SpriteRenderer* target_ = nullptr;
    std::string current_;
    double elapsed_ = 0.0;
    std::size_t frame_ = 0;
};

}  // namespace engine
