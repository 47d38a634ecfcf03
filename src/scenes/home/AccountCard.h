#pragma once

#include <string>

#include "engine/Vec2.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFactory.h"

class InputFiendValue;
class OnlineUIManager;

/// The look the account panels share: a dimmed full-screen layer that takes every click, with a card
/// in the middle, its title, a close cross, and form fields with their message line underneath.
namespace AccountCard {

struct Card {
    engine::GameObject& layer;  ///< the panel that is shown and hidden
    engine::GameObject& card;
};

Card modal(engine::GameObject& parent, const std::string& name, engine::Vec2 size, const std::string& title);
/// A round cross at the card's top right that hides `panel` through the manager.
void closeButton(Card& card, OnlineUIManager& manager);
/// The message line "errorText" under a form control.
engine::Text& messageLine(engine::GameObject& control);
/// A field named after its flag with a child "errorText"; the caller sets the flags.
InputFiendValue& field(engine::GameObject& parent, const std::string& name, const std::string& placeholder,
                       engine::ContentType type, int characterLimit, engine::Vec2 position, float width);
/// A small caption above a group of controls.
void caption(engine::GameObject& parent, const std::string& name, const std::string& text,
             engine::Vec2 position, float width);

}  // namespace AccountCard
