// The two prompts of the logged-in menus: confirming a buy and overriding an unfinished competitive game.
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "menus/account/OnlineUIManager.h"
#include "scenes/home/AccountCard.h"
#include "scenes/home/AccountPanels.h"

using engine::UiFactory;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

// Builds the purchase prompt with placeholder texts: the name and price labels go to the manager,
// which needs them to show a particular item. Nothing here knows which item is meant, so Buy
// passes no item and the manager must already hold the choice when itmBuyButtonConfirm runs.
void buildItemConfirmPanel(engine::GameObject& parent, OnlineUIManager& manager) {
    AccountCard::Card panel =
        AccountCard::modal(parent, "itemConfirmPanel", {1100.0f, 640.0f}, "Confirm purchase");
    auto name = UiFactory::text(panel.card, "itemNameTxt", "Buy this item?", Theme::kBodySize + 4.0f,
                                Theme::kTextPrimary);
    name.rect.place(Anchor::kTop, {0.0f, -170.0f}, {940.0f, 80.0f});
    name.part.setBold(true);
    auto price = UiFactory::text(panel.card, "itemPriceTxt", "", Theme::kBodySize, Theme::kAccent);
    price.rect.place(Anchor::kTop, {0.0f, -270.0f}, {940.0f, 70.0f});

    auto cancel =
        UiFactory::button(panel.card, "closeMenu(itemConfirmPanel)", "Cancel", engine::ButtonStyle::Neutral);
    cancel.rect.place(Anchor::kBottom, {-240.0f, 60.0f}, {420.0f, Theme::kButtonHeight});
    // The listener outlives this function, so it must not refer to the local `panel`. This
    // reference names the layer object itself, which stays valid after the return.
    engine::GameObject& layer = panel.layer;
    cancel.part.addListener([&manager, &layer] { manager.closeMenu(layer); });
    auto confirm = UiFactory::button(panel.card, "itmBuyButtonConfirm", "Buy", engine::ButtonStyle::Primary);
    confirm.rect.place(Anchor::kBottom, {240.0f, 60.0f}, {420.0f, Theme::kButtonHeight});
    confirm.part.addListener([&manager] { manager.itmBuyButtonConfirm(); });
    manager.itemConfirmPanel = &panel.layer;
    manager.itemNameTxt = &name.part;
    manager.itemPriceTxt = &price.part;
}

// Builds the prompt about an unfinished game, with an empty text that is reached through
// manager.overideTxt. Both action buttons are handed over as well, because which of them shows,
// and where, depends on the game found.
void buildOverridePanel(engine::GameObject& parent, OnlineUIManager& manager) {
    AccountCard::Card panel =
        AccountCard::modal(parent, "overidePanel", {1200.0f, 640.0f}, "Unfinished game");
    AccountCard::closeButton(panel, manager);
    auto info = UiFactory::text(panel.card, "overideTxt", "", Theme::kBodySize, Theme::kTextPrimary);
    info.rect.place(Anchor::kTop, {0.0f, -160.0f}, {1000.0f, 220.0f});
    auto end = UiFactory::button(panel.card, "overidePlayBtn", "End it", engine::ButtonStyle::Primary);
    end.rect.place(Anchor::kBottom, {0.0f, 60.0f}, {560.0f, Theme::kButtonHeight});
    end.part.addListener([&manager] { manager.overidePlayBtn(); });
    // Beside End it when it shows: the game this device opened and never got to play.
    auto play = UiFactory::button(panel.card, "PlayOpenGameBtn", "Play it", engine::ButtonStyle::Primary);
    // As placed, this button covers x from -490 to -30 while End it, centred and 560 wide, covers
    // -280 to 280. They would overlap, so End it has to make room before this one is shown; until
    // then this one stays inactive.
    play.rect.place(Anchor::kBottom, {-260.0f, 60.0f}, {460.0f, Theme::kButtonHeight});
    play.part.addListener([&manager] { manager.PlayOpenGameBtn(); });
    play.part.gameObject().setActive(false);
    manager.overidePanel = &panel.layer;
    manager.overideTxt = &info.part;
    manager.playOpenGameBtn = &play.part;
    manager.overideEndBtn = &end.part;
}
