#pragma once

#include <string>

#include "engine/Vec2.h"
#include "engine/ui/UiFactory.h"

namespace engine {
class GameObject;
}

/// The menu look that the home screen's panels share.
namespace HomeStyle {

/// A round button in the art's style with an icon, named after what it does.
engine::UiElement<engine::Button> roundButton(engine::GameObject& parent, std::string name,
                                              const std::string& icon, float size,
                                              const char* face = "ui/button_round");
/// A wide button with an icon at its left and its caption beside it.
engine::UiElement<engine::Button> iconButton(engine::GameObject& parent, std::string name,
                                             const std::string& caption, const std::string& icon,
                                             engine::ButtonStyle style, engine::Vec2 size);
/// A counter in the art's pill, `size` canvas units, with `icon` overlapping its left end and the value in
/// a bold text `textName`: the pill's object and rect, and the text as its part. Place it by its rect.
engine::UiElement<engine::Text> counterPill(engine::GameObject& parent, std::string name,
                                            std::string textName, const std::string& icon, engine::Vec2 size);
/// A screen-wide dimmed layer that takes every click behind a modal panel.
engine::UiElement<engine::Image> modalLayer(engine::GameObject& parent, std::string name);
/// An element that only groups and places others, covering its whole parent.
engine::GameObject& area(engine::GameObject& parent, std::string name);

}  // namespace HomeStyle
