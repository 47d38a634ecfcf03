// The shop of the home menu: opening it, its page tabs, filling each page from
// the owned items and the stored choices, and choosing the footballer, ball and
// background of the next game.

#include <span>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "menus/home/HomeUIManager.h"
#include "menus/shop/ShopCatalogue.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"

namespace {

using ShopCatalogue::Slot;

// The range test runs before the array is read, so item 0, a negative id or one past the list
// counts as not owned instead of indexing out of bounds.
bool owned(int item) {
    return item > 0 && item < APIManager::kItemCount && APIManager::localItems[item] == 1;
}

void setLabel(engine::Button* button, const std::string& text) {
    if (!button) return;
    if (engine::Text* label = button->label()) label->setText(text);
}

// Turns a position that may not exist into null, which the callers here skip, so neither a slot
// nor a stored choice can index past the buttons.
engine::Button* at(const std::vector<engine::Button*>& buttons, int index) {
    return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[index] : nullptr;
}

void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

bool shown(const engine::GameObject* object) { return object && object->activeSelf(); }

/// The chosen item's card is framed in the accent colour, so that it stands out from the locked ones.
struct ItemPage {
    // Each slot ties an item id to its positions in the buy and selection lists, which need not
    // match each other.
    std::span<const Slot> slots;
    // The lists are held by reference, so an ItemPage must not outlive them; the loaders below
    // build one just for the length of a call.
    const std::vector<engine::Button*>& buy;
    const std::vector<engine::Button*>& selection;
    std::size_t pricesShown;
    const std::vector<int>& prices;
    const char* choiceKey;
    // Choices count from 1, so a default of 4 marks the button at position 3.
    int defaultChoice;
};

/// Prices, then owned items selectable and the rest for sale, then the stored
/// choice marked.
void loadItemPage(const ItemPage& page) {
    // Prices are matched to buy buttons by position, not through the slots, and stop at the
    // smaller of the two limits.
    for (std::size_t i = 0; i < page.pricesShown && i < page.prices.size(); ++i)
        setLabel(at(page.buy, static_cast<int>(i)), std::to_string(page.prices[i]));
    for (const Slot& slot : page.slots) {
        engine::Button* buy = at(page.buy, slot.buy);
        if (owned(slot.item)) {
            if (buy) show(&buy->gameObject(), false);
            engine::Button* select = at(page.selection, slot.selection);
            setLabel(select, "Select");
            // Undoes the disabling of the card that was chosen at an earlier load; without this it
            // could not be picked again.
            if (select) select->setInteractable(true);
        } else if (buy) {
            show(&buy->gameObject(), true);
        }
    }
    // A stored choice outside the page names no button.
    engine::Button* chosen = at(page.selection, SuperSecured::GetInt(page.choiceKey, page.defaultChoice) - 1);
    for (engine::Button* select : page.selection) engine::UiFactory::frameChosen(select, select == chosen);
    // Must follow the loop over the slots, which relabels and enables the owned cards and would
    // wipe out the mark.
    setLabel(chosen, "Selected");
    if (chosen) chosen->setInteractable(false);
}

}  // namespace

// Starts on the player page, filled before it is shown. The reset hides a page left open by an
// earlier visit, so that two pages do not show together.
void HomeUIManager::StoreBtn() {
    LoadPlayerUI();
    show(MainMenuUI, false);
    show(StoreUI, true);
    ResetStoreUIs();
    show(PlayerSelectionUI, true);
    CheckStoreBtn(0);
}

void HomeUIManager::PlayerSelectionUIBtn() {
    playClick();
    LoadPlayerUI();
    ResetStoreUIs();
    show(PlayerSelectionUI, true);
    CheckStoreBtn(0);
}

void HomeUIManager::BallSelectionUIBtn() {
    playClick();
    LoadBallUI();
    ResetStoreUIs();
    show(BallSelectionUI, true);
    CheckStoreBtn(1);
}

void HomeUIManager::BackgroundSelectionUIBtn() {
    playClick();
    LoadBackgroundUI();
    ResetStoreUIs();
    show(BackgroundSelectionUI, true);
    CheckStoreBtn(2);
}

void HomeUIManager::BoosterShopBtn() {
    playClick();
    LoadBoosterUI();
    ResetStoreUIs();
    show(BoosterUI, true);
    CheckStoreBtn(3);
}

// Refills the open page by rerunning its tab handler, click sound included. That handler hides the
// other pages before showing its own, so the later tests find them hidden and at most one handler
// runs.
void HomeUIManager::updateStoreUI() {
    if (shown(PlayerSelectionUI)) PlayerSelectionUIBtn();
    if (shown(BallSelectionUI)) BallSelectionUIBtn();
    if (shown(BackgroundSelectionUI)) BackgroundSelectionUIBtn();
    if (shown(BoosterUI)) BoosterShopBtn();
}

void HomeUIManager::ResetStoreUIs() {
    for (engine::GameObject* page : {PlayerSelectionUI, BallSelectionUI, BackgroundSelectionUI, BoosterUI})
        show(page, false);
}

// Tabs stand in the order players 0, balls 1, backgrounds 2, boosters 3. All are enabled first to
// free the tab being left; an index outside the list leaves every tab enabled.
void HomeUIManager::CheckStoreBtn(int index) {
    for (engine::Button* tab : StoreUIButtons)
        if (tab) tab->setInteractable(true);
    if (engine::Button* current = at(StoreUIButtons, index)) current->setInteractable(false);
}

void HomeUIManager::LoadPlayerUI() {
    loadItemPage({ShopCatalogue::kPlayers, PlayerBuyBtns, PlayerSelectionBtns, PlayerKeys.size(), PlayerPrice,
                  "CurrentPlayer", 1});
}

void HomeUIManager::LoadBallUI() {
    loadItemPage({ShopCatalogue::kBalls, BallBuyBtns, BallSelectionBtns, BallKeys.size(), BallPrice,
                  "CurrentBall", 1});
}

void HomeUIManager::LoadBackgroundUI() {
    loadItemPage({ShopCatalogue::kBackgrounds, BackgroundBuyBtns, BackgroundSelectionBtns,
                  BackgroundBuyBtns.size(), BackgroundPrice, "CurrentBackground", 4});
}

void HomeUIManager::LoadBoosterUI() {
    const std::vector<engine::Text*> counts{Booster2xTxt, Booster3xTxt, BoosterReviveTxt};
    // The loop is bounded by the catalogue, not by the three texts, so kBoosters must hold no more
    // than three entries, in the order of those texts, and their item ids must be valid positions
    // in localItems.
    for (std::size_t i = 0; i < ShopCatalogue::kBoosters.size(); ++i)
        if (counts[i])
            counts[i]->setText(std::to_string(APIManager::localItems[ShopCatalogue::kBoosters[i].item]));
    for (std::size_t i = 0; i < BoosterBuyTxt.size() && i < BoosterPrice.size(); ++i)
        if (BoosterBuyTxt[i]) BoosterBuyTxt[i]->setText(std::to_string(BoosterPrice[i]));
    for (const Slot& slot : ShopCatalogue::kBoosters)
        SetBoosterShopBtnsInteractibility(slot.item, at(BoosterBuyBtns, slot.buy));
}

void HomeUIManager::SetBoosterShopBtnsInteractibility(int key, engine::Button* booster) {
    // The held count comes only from the server's item lists; one of a kind at a
    // time.
    if (booster) booster->setInteractable(!owned(key));
}

// Takes a choice that counts from 1. It is stored before the page is refilled because LoadPlayerUI
// reads it back: index 2 marks the selection button at position 1.
void HomeUIManager::SelectPlayer(int index) {
    playClick();
    SuperSecured::Set("CurrentPlayer", static_cast<std::int32_t>(index));
    ShowChosenFootballer();
    LoadPlayerUI();
}

void HomeUIManager::SelectBall(int index) {
    playClick();
    SuperSecured::Set("CurrentBall", static_cast<std::int32_t>(index));
    LoadBallUI();
}

void HomeUIManager::SelectBackground(int index) {
    playClick();
    SuperSecured::Set("CurrentBackground", static_cast<std::int32_t>(index));
    LoadBackgroundUI();
}

// Which page the item belongs to is not worked out from the key, so all three item pages are
// refilled after the value is stored.
void HomeUIManager::ShopBuyBtn(const std::string& key) {
    playClick();
    SuperSecured::Set(key, std::int32_t{1});
    LoadPlayerUI();
    LoadBallUI();
    LoadBackgroundUI();
}
