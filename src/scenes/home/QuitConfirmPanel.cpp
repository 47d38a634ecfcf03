/*
 * Builds the hidden modal card that asks whether to quit, with Stay and Quit each calling its own
 * manager method. The manager gets the card's layer as QuitConfirmUI, which is the handle for
 * showing it. The listeners keep a reference to the manager, so it must outlive the panel.
 */
#include "scenes/home/QuitConfirmPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "menus/home/HomeUIManager.h"
#include "scenes/home/AccountCard.h"

using engine::UiFactory;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

void buildQuitConfirmPanel(engine::GameObject& parent, HomeUIManager& manager) {
    AccountCard::Card panel =
        AccountCard::modal(parent, "QuitConfirmUI", {1000.0f, 520.0f}, "Quit the game?");
    auto text = UiFactory::text(panel.card, "QuitConfirmTxt", "Your coins, items and results stay saved.",
                                Theme::kBodySize, Theme::kTextPrimary);
    text.rect.place(Anchor::kTop, {0.0f, -160.0f}, {880.0f, 120.0f});
    auto stay = UiFactory::button(panel.card, "HideQuitConfirmUI", "Stay", engine::ButtonStyle::Primary);
    // The two buttons mirror each other: 380 wide at -220 and 220, they leave a gap of 60 around
    // the card's middle.
    stay.rect.place(Anchor::kBottom, {-220.0f, 60.0f}, {380.0f, Theme::kButtonHeight});
    stay.part.addListener([&manager] { manager.HideQuitConfirmUI(); });
    auto quit = UiFactory::button(panel.card, "QuitBtn", "Quit", engine::ButtonStyle::Danger);
    quit.rect.place(Anchor::kBottom, {220.0f, 60.0f}, {380.0f, Theme::kButtonHeight});
    quit.part.addListener([&manager] { manager.QuitBtn(); });
    manager.QuitConfirmUI = &panel.layer;
    panel.layer.setActive(false);
}
