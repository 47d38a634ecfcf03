/*
 * Supplies the building blocks for the account panels. A panel starts with modal, which returns
 * the full-screen layer and the card inside it; the other functions then add a close cross,
 * captions and input fields to the card. Showing and hiding works on the layer, so the card and
 * its contents follow it. Fields come with a message line already connected, while their
 * validation flags are left to the caller.
 */
#include "scenes/home/AccountCard.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "menus/account/InputFiendValue.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/HomeStyle.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace AccountCard {

namespace {

constexpr float kMessageHeight = 40.0f;

}  // namespace

Card modal(GameObject& parent, const std::string& name, Vec2 size, const std::string& title) {
    auto layer = HomeStyle::modalLayer(parent, name);
    auto card = UiFactory::panel(layer.object, name + "Card");
    card.rect.place(Anchor::kCenter, {}, size);
    auto heading = UiFactory::text(card.object, name + "Title", title, Theme::kTitleSize, Theme::kAccent);
    // The title is 260 narrower than the card, which leaves 130 free on either side for the cross:
    // a 920-wide card gets a 660-wide title.
    heading.rect.place(Anchor::kTop, {0.0f, -30.0f}, {size.x - 260.0f, 90.0f});
    heading.part.setBold(true);
    return {layer.object, card.object};
}

void closeButton(Card& card, OnlineUIManager& manager) {
    // Bound to the layer itself, because the listener outlives the caller's Card. Capturing card
    // by reference would leave the listener dangling once that Card goes out of scope.
    GameObject& panel = card.layer;
    auto button = HomeStyle::roundButton(card.card, "closeMenu(" + panel.name() + ")", "ui/close", 110.0f);
    button.rect.place(Anchor::kTopRight, {-24.0f, -24.0f}, {110.0f, 110.0f});
    button.part.addListener([&manager, &panel] { manager.closeMenu(panel); });
}

engine::Text& messageLine(GameObject& control) {
    auto message =
        UiFactory::text(control, "errorText", "", Theme::kSmallSize, Theme::kDanger, engine::TextAlign::Left);
    // Anchoring to both bottom corners ties the line's width to the control's, and the top pivot
    // hangs it below the bottom edge.
    message.rect.setAnchorMin(Anchor::kBottomLeft);
    message.rect.setAnchorMax(Anchor::kBottomRight);
    message.rect.setPivot(Anchor::kTop);
    message.rect.setAnchoredPosition({0.0f, -4.0f});
    message.rect.setSizeDelta({-24.0f, kMessageHeight});
    message.part.setWrap(false);
    return message.part;
}

// The position is measured from the middle of the parent's top edge. The returned component sits
// on the input's own object, and its errorText points at that object's child.
InputFiendValue& field(GameObject& parent, const std::string& name, const std::string& placeholder,
                       engine::ContentType type, int characterLimit, Vec2 position, float width) {
    auto input = UiFactory::inputField(parent, name, placeholder, type);
    input.rect.place(Anchor::kTop, position, {width, Theme::kFieldHeight});
    input.part.setCharacterLimit(characterLimit);
    auto& value = input.object.addComponent<InputFiendValue>();
    value.errorText = &messageLine(input.object);
    value.onEndEditCheck = true;
    return value;
}

void caption(GameObject& parent, const std::string& name, const std::string& text, Vec2 position,
             float width) {
    auto label = UiFactory::text(parent, name, text, Theme::kSmallSize, Theme::kTextSecondary,
                                 engine::TextAlign::Left);
    label.rect.place(Anchor::kTop, position, {width, 44.0f});
}

}  // namespace AccountCard
