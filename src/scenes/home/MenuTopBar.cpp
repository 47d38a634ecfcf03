/*
 * Builds the main menu's top strip out of separate elements that share one middle line: Back and
 * the level card at the left, two counters and the sound button at the right. Back and the sound
 * button call the manager. The level picture, the texts and the sound icon are handed to it as
 * pointers, so the manager can reach them without searching the menu.
 */
#include "scenes/home/MenuTopBar.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/home/HomeUIManager.h"
#include "scenes/home/HomeStyle.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

constexpr float kBarTop = -38.0f;  // top edge of the strip's round buttons
// Half of the 124 unit round button below its top edge: -38 - 62 = -100. If kRoundSize changes,
// the 62 has to follow.
constexpr float kBarMiddle = kBarTop - 62.0f;
constexpr float kRoundSize = 124.0f;
constexpr Vec2 kPillSize{340.0f, 85.0f};

/// A counter in the art's pill with its icon overlapping the left end.
engine::Text& counterPill(GameObject& parent, const char* name, const char* textName, const char* icon,
                          float rightEdgeX) {
    auto pill = HomeStyle::counterPill(parent, name, textName, icon, kPillSize);
    // The position is that of the pill's top right corner, so half the height is added to bring
    // its middle onto the strip's: -100 + 42.5 = -57.5.
    pill.rect.place(Anchor::kTopRight, {rightEdgeX, kBarMiddle + kPillSize.y * 0.5f}, kPillSize);
    return pill.part;
}

}  // namespace

void buildMenuTopBar(GameObject& mainMenu, HomeUIManager& manager) {
    auto back = HomeStyle::roundButton(mainMenu, "BackBtn", "ui/back", kRoundSize);
    back.rect.place(Anchor::kTopLeft, {40.0f, kBarTop}, {kRoundSize, kRoundSize});
    back.part.addListener([&manager] { manager.BackBtn(); });

    auto card = UiFactory::panel(mainMenu, "LevelCard", Theme::kPanel, 30.0f);
    // The same centring as for the pills: the top edge is at -30 and the height is 140, so the
    // middle falls on -100.
    card.rect.place(Anchor::kTopLeft, {200.0f, kBarMiddle + 70.0f}, {520.0f, 140.0f});
    auto badge = UiFactory::image(card.object, "currentLevelImg", "");
    badge.rect.place(Anchor::kLeft, {14.0f, 0.0f}, {124.0f, 124.0f});
    manager.currentLevelImg = &badge.part;
    auto name = UiFactory::text(card.object, "levelNametxt", "", Theme::kBodySize, Theme::kTextPrimary,
                                engine::TextAlign::Left);
    // The insets are left and bottom, then right and top. The name keeps the upper 58 units of the
    // card (140 - 70 - 12) and the rating below keeps 54 (140 - 14 - 72), so the two lines never
    // overlap.
    name.rect.stretch({156.0f, 70.0f}, {24.0f, 12.0f});
    name.part.setBold(true);
    name.part.setWrap(false);
    manager.levelNametxt = &name.part;
    UiFactory::image(card.object, "RatingIcon", "ui/trophy")
        .rect.place(Anchor::kLeft, {156.0f, -30.0f}, {44.0f, 44.0f});
    auto rating = UiFactory::text(card.object, "ratingTxt", "0", Theme::kSmallSize + 2.0f, Theme::kAccent,
                                  engine::TextAlign::Left);
    rating.rect.stretch({212.0f, 14.0f}, {24.0f, 72.0f});
    rating.part.setBold(true);
    manager.ratingTxt = &rating.part;

    // The icon's picture name is read from the manager during building, so SoundsOn must be set by
    // then.
    auto sound = HomeStyle::roundButton(mainMenu, "SetSoundsBtn", manager.SoundsOn, kRoundSize,
                                        "ui/button_round_blue");
    sound.rect.place(Anchor::kTopRight, {-40.0f, kBarTop}, {kRoundSize, kRoundSize});
    sound.part.addListener([&manager] { manager.SetSoundsBtn(); });
    manager.SoundsBtnImg = sound.object.find("Icon")->getComponent<engine::Image>();

    // Counters are laid out from the right: the sound button's margin and width plus a gap give
    // -204. The next pill ends at -204 - 340 - 60 = -604, and the 60 leaves room for the icon that
    // overlaps a pill's left end.
    const float attemptsRight = -40.0f - kRoundSize - 40.0f;
    manager.SilverCoinsTxt =
        &counterPill(mainMenu, "SilverCoins", "SilverCoinsTxt", "ui/ticket", attemptsRight);
    manager.GoldCoinsTxt =
        &counterPill(mainMenu, "GoldCoins", "GoldCoinsTxt", "ui/coin", attemptsRight - kPillSize.x - 60.0f);
}
