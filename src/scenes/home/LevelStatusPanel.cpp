/*
 * Builds the level-change pop-up: a dimmed layer with a card showing two badges, an arrow between
 * them, a title and a Continue button. The texts start empty and both badges start with the same
 * picture, since the panel component is meant to fill them through the pointers stored here.
 * Continue calls back into that component, which sits on its own object and so stays active while
 * the layer is hidden.
 */
#include "scenes/home/LevelStatusPanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/leaderboard/LevelStatusPanel.h"
#include "scenes/home/HomeStyle.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

/// A badge with its "Level n" caption, `x` from the card's centre.
void levelColumn(GameObject& card, const char* badge, const char* caption, float x, engine::Image*& image,
                 engine::Text*& text) {
    auto picture = UiFactory::image(card, badge, "ui/badge/1");
    picture.rect.place(Anchor::kCenter, {x, 60.0f}, {220.0f, 220.0f});
    // The references are the panel's own pointer fields, so one helper fills either the left or
    // the right pair.
    image = &picture.part;
    auto label = UiFactory::text(card, caption, "", 44.0f, Theme::kTextPrimary);
    // The badge reaches down to 60 - 110 = -50 and the caption's box starts at -60, 10 units under
    // it.
    label.rect.place(Anchor::kCenter, {x, -95.0f}, {320.0f, 70.0f});
    label.part.setBold(true);
    text = &label.part;
}

}  // namespace

void buildLevelStatusPanel(GameObject& area) {
    auto& panel = area.scene().create("LevelStatusPanel").addComponent<LevelStatusPanel>();

    auto layer = HomeStyle::modalLayer(area, "levelSystemPanel");
    // Points at the layer and not the card, so hiding it removes the dimming and its click barrier
    // together with the card.
    panel.levelSystemPanel = &layer.object;

    auto card = UiFactory::panel(layer.object, "LevelChangeCard");
    card.rect.place(Anchor::kCenter, {}, {1040.0f, 700.0f});
    auto title = UiFactory::text(card.object, "leveltitleTxt", "", 80.0f, Theme::kAccent);
    title.rect.place(Anchor::kTop, {0.0f, -50.0f}, {800.0f, 110.0f});
    title.part.setBold(true);
    panel.leveltitleTxt = &title.part;

    levelColumn(card.object, "leftBadgeImg", "leftLevelTxt", -300.0f, panel.leftBadgeImg, panel.leftLevelTxt);
    levelColumn(card.object, "rightBadgeImg", "rightLevelTxt", 300.0f, panel.rightBadgeImg,
                panel.rightLevelTxt);
    auto arrow = UiFactory::image(card.object, "arrowImg", "ui/arrow");
    // Level with the badges' centres. The arrow reaches 85 to each side and the badges begin at
    // 300 - 110 = 190, which leaves 105 free on both sides.
    arrow.rect.place(Anchor::kCenter, {0.0f, 60.0f}, {170.0f, 170.0f});
    panel.arrowImg = &arrow.part;

    auto close = UiFactory::button(card.object, "closeLevelStatus", "Continue");
    close.rect.place(Anchor::kBottom, {0.0f, 50.0f}, {420.0f, Theme::kButtonHeight});
    close.part.addListener([&panel] { panel.closeLevelStatus(); });

    layer.object.setActive(false);
}
