#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Vec2.h"
#include "engine/render/Color.h"
#include "engine/ui/UiFrame.h"

namespace engine {

/// What the automation driver reports about one object or interface element. Fields that do not apply
/// to the object are empty. A password field's text is its bullets, never the real text.
struct ElementDescription {
    std::string name;
    /// "canvas", "rect", "image", "text", "button", "dropdown", "input", "scroll", "joystick", "jump", or
    /// "object" for an object outside any canvas.
    std::string kind;
    bool active = false;   ///< active in the hierarchy
    bool visible = false;  ///< active, not fully transparent, not scaled to nothing, partly on screen
    std::optional<std::string> text;
    std::optional<bool> interactable;
    std::optional<bool> focused;       ///< controls that take the keyboard: whether the keys go to it now
    std::optional<Vec2> position;      ///< world position, for objects outside a canvas
    std::optional<Vec2> anchored;      ///< anchored position, canvas units
    std::optional<Vec2> size;          ///< rect size, canvas units
    std::optional<UiRect> screenRect;  ///< pixels, y down
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;  ///< degrees, counter-clockwise
    std::optional<Color> color;
    std::optional<std::string> sprite;
    std::optional<std::vector<std::string>> options;
    /// A drop-down's selected index, a joystick's deflection, a scroll offset, a partial image's fill.
    std::optional<double> value;
};

/// One line of the automation tree: an active object, its depth under its root, kind and text.
struct TreeEntry {
    std::string name;
    int depth = 0;
    std::string kind;
    std::optional<std::string> text;
};

}  // namespace engine
