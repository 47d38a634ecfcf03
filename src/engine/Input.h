#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

/// The virtual controls the game reads: the axis "Horizontal" (−1…1) and the button "Jump". Each device
/// feeds its own source; the axis takes the source with the largest deflection, the button is down while
/// any source holds it.
class Input {
  public:
    enum class Source { Keyboard, Gamepad, Touch, Driver, Count };
    enum class Axis { Horizontal };
    enum class Button { Jump };

    /// Keys the game acts on by what they mean to it.
    enum class Key { Pause, Confirm, Next, Previous, Count };

    static std::optional<Axis> axisNamed(std::string_view name);
    /// By SDL's key names: "P", "Return", "Right", "Left".
    static std::optional<Key> keyNamed(std::string_view name);
    static std::optional<Button> buttonNamed(std::string_view name);

    void setAxis(Source source, Axis axis, float value);
    void setButton(Source source, Button button, bool down);
    /// Releases everything a source holds (a device unplugged, a joystick reset).
    void resetSource(Source source);
    /// A person used `source` without moving a control (a touch on the screen).
    void noteUsed(Source source);
    /// The device a person last used, for showing the matching controls; empty before any use. The
    /// driver's controls are not a person's.
    std::optional<Source> lastUsed() const { return lastUsed_; }

    float axis(Axis axis) const;
    bool button(Button button) const;
    /// Pressed since the previous frame began.
    bool buttonDown(Button button) const;
    bool buttonUp(Button button) const;

    /// The system's back action (Escape, a phone's back key): reported once, in the next frame.
    void pressBack() { backSinceFrame_ = true; }
    bool backPressed() const { return backThisFrame_; }
    /// A key press, reported once in the next frame like the back action.
    void pressKey(Key key) { keysSinceFrame_[static_cast<std::size_t>(key)] = true; }
    bool keyPressed(Key key) const { return keysThisFrame_[static_cast<std::size_t>(key)]; }

    /// Latches the presses and releases seen since the last frame; called once at the start of a frame.
    void beginFrame();

    static constexpr std::size_t kSources = static_cast<std::size_t>(Source::Count);
    /// What play reads from the controls in one frame: each source's axis (a joystick reset clears only
    /// its own) and whether Jump went down.
    struct FrameControls {
        std::array<float, kSources> axes{};
        bool jumpPressed = false;
        bool operator==(const FrameControls&) const = default;
    };
    /// The controls of the frame under way.
    FrameControls frameControls() const { return {horizontal_, pressedThisFrame_}; }
    /// Sets the controls a recorded frame read; call before that frame begins.
    void replayControls(const FrameControls& controls);

  private:
    std::array<float, kSources> horizontal_{};
    std::array<bool, kSources> jump_{};
    bool jumpHeld_ = false;        ///< state at the start of this frame
    bool jumpHeldBefore_ = false;  ///< state at the start of the previous frame
    bool pressedSinceFrame_ = false;
    bool pressedThisFrame_ = false;
    std::optional<Source> lastUsed_;
    bool backSinceFrame_ = false;
    bool backThisFrame_ = false;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> keysSinceFrame_{};
    std::array<bool, kKeys> keysThisFrame_{};
};

}  // namespace engine
