/*
 * Builds the booster choice as a dimmed full-screen layer with three cards and two action buttons.
 * Each card is made by one helper that returns the label of its choose button, and those labels
 * are stored in the manager so that it can change their wording later. Clicks on the cards and on
 * Back go straight to the manager, which must therefore outlive the layer. Play gets no listener
 * here: the button is returned, and the caller has to attach its action.
 */
#include "scenes/home/CompetitiveSelection.h"

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/ListMember.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/home/HomeUIManager.h"
#include "scenes/home/HomeStyle.h"

using engine::ButtonStyle;
using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

constexpr Vec2 kPanelSize{1320.0f, 800.0f};
constexpr Vec2 kCardSize{380.0f, 450.0f};
// The top edge of the cards. A card's centre is 220 - 450 / 2 = -5, so it reaches down to -230.
constexpr float kCardTop = 220.0f;  // from the panel's centre
constexpr Vec2 kActionSize{420.0f, 110.0f};
// The centre of the two action buttons. At 110 high they span -255 to -365, 25 units below the
// cards and still inside the panel, whose lower edge is at -400.
constexpr float kActionsY = -310.0f;

// Holds bare pointers and copies no text, so give it string literals or other strings that last
// until the card is built.
struct BoosterCard {
    const char* name;
    const char* icon;
    const char* title;
    const char* detail;
};

/// One booster: picture, name and what it does, with its choose button; returns the button's label.
engine::Text& boosterCard(GameObject& panel, float x, const BoosterCard& card, const std::string& buttonName,
                          const std::string& labelName, std::function<void()> choose) {
    auto box = UiFactory::panel(panel, card.name, Theme::kPanelRaised, 28.0f);
    box.rect.place(Anchor::kCenter, {x, kCardTop - kCardSize.y * 0.5f}, kCardSize);
    UiFactory::image(box.object, "Icon", card.icon)
        .rect.place(Anchor::kTop, {0.0f, -24.0f}, {130.0f, 130.0f});
    auto title = UiFactory::text(box.object, "Title", card.title, Theme::kBodySize + 4.0f);
    title.rect.place(Anchor::kTop, {0.0f, -160.0f}, {kCardSize.x - 40.0f, 56.0f});
    title.part.setBold(true);
    auto detail =
        UiFactory::text(box.object, "Detail", card.detail, Theme::kSmallSize, Theme::kTextSecondary);
    detail.rect.place(Anchor::kTop, {0.0f, -222.0f}, {kCardSize.x - 50.0f, 84.0f});
    auto button = UiFactory::button(box.object, buttonName, "Select", ButtonStyle::Secondary);
    button.rect.place(Anchor::kBottom, {0.0f, 24.0f}, {300.0f, 100.0f});
    // The action was taken by value, so it can be moved into the button instead of copied.
    button.part.addListener(std::move(choose));
    // Relies on the button having a label, which is why it is created with a caption.
    engine::Text& label = *button.part.label();
    label.gameObject().setName(labelName);
    return label;
}

}  // namespace

engine::Button& buildCompetitiveSelection(GameObject& canvas, HomeUIManager& manager) {
    auto layer = HomeStyle::modalLayer(canvas, "CompetitiveGameSelectionUI");
    manager.CompetitiveGameSelectionUI = &layer.object;

    auto panel = UiFactory::panel(layer.object, "CompetitiveSelectionPanel");
    panel.rect.place(Anchor::kCenter, {}, kPanelSize);
    auto ribbon = UiFactory::image(panel.object, "TitleRibbon", "ui/ribbon");
    // The positive y lifts the ribbon 60 units above the panel's top edge. The other 110 of its
    // height lie inside, and the hint starts just below them, at 118.
    ribbon.rect.place(Anchor::kTop, {0.0f, 60.0f}, {880.0f, 170.0f});
    auto title = UiFactory::text(ribbon.object, "Title", "Choose your boosters", Theme::kTitleSize - 18.0f);
    title.rect.stretch({130.0f, 58.0f}, {130.0f, 44.0f});
    title.part.setWrap(false);
    title.part.setBold(true);
    title.part.setShadow(true);
    auto hint = UiFactory::text(panel.object, "Hint", "One score booster and the revive, from those you hold",
                                Theme::kSmallSize, Theme::kTextSecondary);
    hint.rect.place(Anchor::kTop, {0.0f, -118.0f}, {kPanelSize.x - 80.0f, 50.0f});

    // One card width plus a gap of 40 makes 420, so the cards stand at -420, 0 and 420. The outer
    // ones end 610 from the centre, 50 short of the panel's edge.
    const float step = kCardSize.x + 40.0f;
    // The position in this list must agree with the index in the label's name and with the number
    // passed on: entry 0 goes with 14 and entry 1 with 15. Reordering the cards means changing
    // these together.
    manager.CompetitiveBoosterTxts = {
        &boosterCard(panel.object, -step,
                     {"Booster2x", "ui/booster_2x", "2x Score", "The clock runs twice as fast"},
                     "SetScoreMultipler(14)", listMember("CompetitiveBoosterTxts", 0),
                     [&manager] { manager.SetScoreMultipler(14); }),
        &boosterCard(panel.object, 0.0f,
                     {"Booster3x", "ui/booster_3x", "3x Score", "The clock runs three times as fast"},
                     "SetScoreMultipler(15)", listMember("CompetitiveBoosterTxts", 1),
                     [&manager] { manager.SetScoreMultipler(15); }),
    };
    // The revive label is kept in a field of its own, outside the booster list, because its button
    // calls a different method and passes no number.
    manager.GameSelectionReviveStatusTxt = &boosterCard(
        panel.object, step, {"ReviveBooster", "ui/revive", "Revive", "One more go after a game over"},
        "ReviveSelectionBtn", "GameSelectionReviveStatusTxt", [&manager] { manager.ReviveSelectionBtn(); });

    auto back =
        HomeStyle::iconButton(layer.object, "BackBtn", "Back", "ui/back", ButtonStyle::Neutral, kActionSize);
    // Half a button plus 30 puts the centres at -240 and 240, so Back ends at -30, Play begins at
    // 30, and 60 units stay free between them. Both hang on the layer, not the panel, but the two
    // share a centre, so the coordinates match.
    back.rect.place(Anchor::kCenter, {-kActionSize.x * 0.5f - 30.0f, kActionsY}, kActionSize);
    back.part.addListener([&manager] { manager.BackBtn(); });
    auto play = HomeStyle::iconButton(layer.object, "compeStartBtn", "Play", "ui/play", ButtonStyle::Primary,
                                      kActionSize);
    play.rect.place(Anchor::kCenter, {kActionSize.x * 0.5f + 30.0f, kActionsY}, kActionSize);

    layer.object.setActive(false);
    return play.part;
}
