#pragma once

#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class GameObject;
class Image;
class JumpButton;
class OnScreenJoystick;
class RectTransform;
class Scene;
class ScrollArea;
class ScrollSnapRect;

/// A made element: its object, its rect and its main part. Usable at once, also inside a scene's
/// construction scope (before anything has woken).
template <typename Part>
struct UiElement {
    GameObject& object;
    RectTransform& rect;
    Part& part;
};

enum class ButtonStyle { Primary, Secondary, Neutral, Danger };

/// Builds the interface's elements in the game's look. Each element is made under `parent` with a
/// sensible default size, centred; place it with its rect afterwards.
class UiFactory {
  public:
    /// A canvas root object in `scene`. Overlays that must cover every scene's interface use a higher
    /// `sortOrder`.
    static UiElement<Canvas> canvas(Scene& scene, std::string name, int sortOrder = 0);
    /// An element with only a rect: a group to show, hide or move together.
    static UiElement<RectTransform> group(GameObject& parent, std::string name);
    /// A rounded panel with a soft shadow.
    static UiElement<Image> panel(GameObject& parent, std::string name, Color color = UiTheme::kPanel,
                                  float cornerRadius = UiTheme::kPanelRadius);
    /// A sprite by logical name, keeping its proportions.
    static UiElement<Image> image(GameObject& parent, std::string name, std::string sprite);
    static UiElement<Text> text(GameObject& parent, std::string name, std::string text,
                                float fontSize = UiTheme::kBodySize, Color color = UiTheme::kTextPrimary,
                                TextAlign alignment = TextAlign::Center);
    /// A rounded button with a bold caption in a child "Label".
    static UiElement<Button> button(GameObject& parent, std::string name, std::string label,
                                    ButtonStyle style = ButtonStyle::Primary);
    /// A field with children "Text" and "Placeholder".
    static UiElement<InputField> inputField(GameObject& parent, std::string name, std::string placeholder,
                                            ContentType type = ContentType::Standard);
    /// A drop-down with its caption in a child "Label".
    static UiElement<Dropdown> dropdown(GameObject& parent, std::string name,
                                        std::vector<std::string> options);
    /// A vertical scroll area; add rows under its content (`part.content()`), a child "Content".
    static UiElement<ScrollArea> scrollArea(GameObject& parent, std::string name);
    /// A paged, snapping row in a group `name`: the viewport "Pages" (the ScrollSnapRect; add pages
    /// side by side under `part.content()` and set its width), round "previousScreen" and "nextScreen"
    /// buttons at the sides and the "PageDots" under the viewport, all inside the group's rect.
    static UiElement<ScrollSnapRect> pagedView(GameObject& parent, std::string name);
    /// The on-screen stick: a translucent ring base with a child "Knob".
    static UiElement<OnScreenJoystick> joystick(GameObject& parent, std::string name);
    static UiElement<JumpButton> jumpButton(GameObject& parent, std::string name);
    /// A ring with a gap, for a loading overlay (turn it with a repeating rotation tween).
    static UiElement<Image> spinner(GameObject& parent, std::string name);

    /// The open list of a drop-down: a dimmed click-catcher over its canvas holding the options, named
    /// after the drop-down + "List" with rows "Option(i)". Null when the drop-down is not on an active
    /// canvas.
    static GameObject* dropdownList(Dropdown& dropdown);

    /// Outlines the card a choice's button sits on (its parent's image) in the accent colour while the
    /// choice is taken, and plainly otherwise.
    static void frameChosen(Button* button, bool chosen);
};

}  // namespace engine
