/*
 * Builds the hidden shop: a header, four tabs and one paged row of cards for each of players,
 * balls, backgrounds and boosters. The catalogue's slots drive everything: a slot's place in its
 * list decides where the card stands, while its `buy` and `selection` numbers decide where the
 * buttons go in the manager's lists. Prices and the number of cards per page come from the "shop"
 * tunables. Buy buttons lead to offerItem, selection buttons to the manager's Select methods.
 */
#include "scenes/home/ShopScreen.h"

#include <span>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollSnapRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "menus/home/HomeUIManager.h"
#include "menus/shop/ShopCatalogue.h"
#include "menus/shop/ShopOffer.h"
#include "scenes/SceneTunables.h"
#include "scenes/home/HomeStyle.h"

using engine::Button;
using engine::ButtonStyle;
using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
using ShopCatalogue::Page;
using ShopCatalogue::Slot;
namespace Anchor = engine::Anchor;
namespace Theme = engine::UiTheme;

namespace {

constexpr Vec2 kShopSize{1840.0f, 1030.0f};
constexpr float kHeaderY = -75.0f;  // from the top edge
constexpr Vec2 kTabSize{340.0f, 96.0f};
constexpr float kTabGap = 20.0f;
constexpr float kTabsY = -205.0f;      // from the top edge
constexpr float kPagesTop = 270.0f;    // the pages start this far below the top edge
constexpr float kPagesBottom = 20.0f;  // and end this far above the bottom edge
constexpr Vec2 kCardSize{460.0f, 640.0f};
constexpr Vec2 kCardButtonSize{400.0f, 100.0f};

// Gives an object the name of a list entry, such as "StoreUIButtons[2]".
std::string member(const char* list, int index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

/// A tab in the art's tab shape: the current one cannot be pressed and shows in gold.
Button& tab(GameObject& row, int index, const char* caption) {
    auto made = UiFactory::image(row, member("StoreUIButtons", index), "ui/tab");
    made.part.setPreserveAspect(false);
    made.part.setSlice({40.0f, 40.0f, 36.0f, 36.0f});
    made.part.setRaycastTarget(true);
    // Four tabs centred on the row, 360 apart: x = -540, -180, 180 and 540. A fifth tab would need
    // a new middle index as well as a wider row.
    const float x = (static_cast<float>(index) - 1.5f) * (kTabSize.x + kTabGap);
    made.rect.place(Anchor::kCenter, {x, 0.0f}, kTabSize);
    auto& button = made.object.addComponent<Button>();
    // The current tab is the disabled one, so the disabled tint must be white: tinting with white
    // leaves the colours of ui/tab_active as they are.
    button.tints().disabled = engine::Color::white();
    button.setDisabledSprite("ui/tab_active");
    auto label = UiFactory::text(made.object, "Label", caption, Theme::kBodySize - 2.0f, Theme::kInk);
    label.rect.stretch({16.0f, 4.0f}, {16.0f, 4.0f});
    label.part.setBold(true);
    label.part.setWrap(false);
    return button;
}

// Holds references, so a copy still means the same page and content objects, and the address of
// `page` is that of the object itself.
struct PageParts {
    GameObject& page;
    GameObject& content;  ///< where the cards go
    float slotWidth;
};

/// A page of `cards` cards, hidden, with as many pages of cards as it needs.
PageParts itemPage(GameObject& shop, const char* name, std::size_t cards, int cardsPerPage) {
    auto page = UiFactory::group(shop, name);
    page.rect.stretch({40.0f, kPagesBottom}, {40.0f, kPagesTop});
    auto view = UiFactory::pagedView(page.object, std::string(name) + "Pages");
    view.rect.stretch();
    // The viewport is the group less the room of the page buttons at its sides.
    const float viewport = kShopSize.x - 80.0f - 240.0f;
    // Division rounded up: 7 cards at 3 a page give (7 + 2) / 3 = 3 pages, and 6 cards give 2.
    // cardsPerPage must be at least 1.
    const int pages = (static_cast<int>(cards) + cardsPerPage - 1) / cardsPerPage;
    view.part.content()->setSizeDelta({viewport * static_cast<float>(pages), 0.0f});
    page.object.setActive(false);
    // At 3 cards a page a slot is about 507 wide and holds a 460 wide card with some space. At 4
    // it would be 380, narrower than the card, so kCardSize would have to shrink too.
    return {page.object, view.part.content()->gameObject(), viewport / static_cast<float>(cardsPerPage)};
}

/// A card with the item's picture and name at slot `index` of the row.
GameObject& card(PageParts& page, int index, const Slot& slot, const char* cardList) {
    auto made = UiFactory::panel(page.content, member(cardList, index), Theme::kPanelRaised, 28.0f);
    // The card's middle goes to the middle of its slot: with 507 wide slots, card 0 is at about
    // 253 and card 1 at 760. The pivot is set to the centre for this, as the position would
    // otherwise not mean the card's middle.
    made.rect.place(Anchor::kLeft, {page.slotWidth * (static_cast<float>(index) + 0.5f), 0.0f}, kCardSize);
    made.rect.setPivot(Anchor::kCenter);
    auto frame = UiFactory::panel(made.object, "Picture", Theme::kFieldFill, 20.0f);
    frame.rect.place(Anchor::kTop, {0.0f, -24.0f}, {400.0f, 260.0f});
    frame.part.setRaycastTarget(false);
    auto art = UiFactory::image(frame.object, "Art", slot.picture);
    art.rect.stretch({16.0f, 16.0f}, {16.0f, 16.0f});
    art.part.setRaycastTarget(false);
    auto name = UiFactory::text(made.object, "Name", slot.name, Theme::kBodySize);
    name.rect.place(Anchor::kTop, {0.0f, -318.0f}, {420.0f, 56.0f});
    name.part.setBold(true);
    name.part.setWrap(false);
    return made.object;
}

/// The buy button of an item: the coin icon and its price, bound to the confirmation.
Button& buyButton(GameObject& card, const char* list, const Slot& slot, float y, HomeUIManager& manager) {
    auto made = HomeStyle::iconButton(card, member(list, slot.buy), "", "ui/coin", ButtonStyle::Primary,
                                      kCardButtonSize);
    made.rect.place(Anchor::kBottom, {0.0f, y}, kCardButtonSize);
    // Copied so that the listener keeps the number itself and does not depend on `slot`.
    const int item = slot.item;
    made.part.addListener([&manager, item] { offerItem(manager, item); });
    return made.part;
}

/// The selection button: "Locked" until the item is owned.
Button& selectionButton(GameObject& card, const char* list, const Slot& slot) {
    auto made = UiFactory::button(card, member(list, slot.selection), "Locked", ButtonStyle::Secondary);
    made.rect.place(Anchor::kBottom, {0.0f, 30.0f}, kCardButtonSize);
    // Starts out unusable; whoever finds the item owned has to enable it and change the caption.
    made.part.setInteractable(false);
    return made.part;
}

// Where a page's buttons are stored and what they are called. The vectors are the manager's own,
// held by reference, so filling them here fills the manager.
struct ItemLists {
    std::vector<Button*>& buy;
    std::vector<Button*>& selection;
    const char* buyName;
    const char* selectionName;
    const char* cardName;
};

void buildItemPage(PageParts page, std::span<const Slot> slots, ItemLists lists, HomeUIManager& manager,
                   void (HomeUIManager::*select)(int)) {
    for (const Slot& slot : slots) {
        // Makes both lists long enough before anything is stored by index, since the slots may
        // come in any order. The lists only grow: buy numbers 0 and 2 would give three entries,
        // with a null pointer left at 1. A negative `buy` means the item has no buy button.
        if (slot.buy >= 0 && static_cast<int>(lists.buy.size()) <= slot.buy) lists.buy.resize(slot.buy + 1);
        if (static_cast<int>(lists.selection.size()) <= slot.selection)
            lists.selection.resize(slot.selection + 1);
    }
    int index = 0;
    for (const Slot& slot : slots) {
        GameObject& item = card(page, index++, slot, lists.cardName);
        if (slot.buy >= 0)
            lists.buy[slot.buy] =
                &buyButton(item, lists.buyName, slot, 30.0f + kCardButtonSize.y + 16.0f, manager);
        Button& choose = selectionButton(item, lists.selectionName, slot);
        // The Select methods are given a number that starts at 1, while the list starts at 0: the
        // button at selection 0 passes 1.
        const int position = slot.selection + 1;
        choose.addListener([&manager, select, position] { (manager.*select)(position); });
        lists.selection[slot.selection] = &choose;
    }
}

void buildBoosterPage(PageParts page, HomeUIManager& manager) {
    // Matched to kBoosters by position, so the catalogue must list the 2x, 3x and revive boosters
    // in this order and no more than these three.
    engine::Text** counts[] = {&manager.Booster2xTxt, &manager.Booster3xTxt, &manager.BoosterReviveTxt};
    const char* countNames[] = {"Booster2xTxt", "Booster3xTxt", "BoosterReviveTxt"};
    int index = 0;
    for (const Slot& slot : ShopCatalogue::kBoosters) {
        GameObject& item = card(page, index, slot, "BoosterCard");
        auto held = UiFactory::text(item, "Held", "Held", Theme::kSmallSize, Theme::kTextSecondary,
                                    engine::TextAlign::Right);
        held.rect.place(Anchor::kTop, {-60.0f, -392.0f}, {180.0f, 50.0f});
        auto count = UiFactory::text(item, countNames[index], "0", Theme::kBodySize, Theme::kAccent,
                                     engine::TextAlign::Left);
        count.rect.place(Anchor::kTop, {80.0f, -392.0f}, {80.0f, 50.0f});
        count.part.setBold(true);
        *counts[index] = &count.part;

        Button& buy = buyButton(item, "BoosterBuyBtns", slot, 30.0f, manager);
        // Appended in catalogue order, whereas the names and the price list use slot.buy. The
        // booster slots must therefore be numbered 0, 1, 2 in the order they are listed, or a
        // label would show another booster's price.
        manager.BoosterBuyBtns.push_back(&buy);
        // The button's own label serves as the price text, so it is renamed and listed instead of
        // adding a second text.
        engine::Text* price = buy.label();
        price->gameObject().setName(member("BoosterBuyTxt", slot.buy));
        manager.BoosterBuyTxt.push_back(price);
        ++index;
    }
}

/// Shown prices of `slots`' buy buttons in buy-button order.
std::vector<int> prices(const SceneTunables& tunables, std::span<const Slot> slots) {
    std::vector<int> shown;
    for (const Slot& slot : slots) {
        if (slot.buy < 0) continue;
        if (static_cast<int>(shown.size()) <= slot.buy) shown.resize(slot.buy + 1);
        // Stored by buy number and looked up by item number: a slot with item 7 and buy 2 puts the
        // value of "prices.7" at index 2. A price that is not set counts as 0.
        shown[slot.buy] = tunables.whole("prices." + std::to_string(slot.item), 0);
    }
    return shown;
}

/// One key per buyable item of a page, so that every price label is filled.
std::vector<std::string> keys(std::span<const Slot> slots) {
    std::vector<std::string> names;
    for (const Slot& slot : slots)
        if (slot.buy >= 0) names.push_back("item_" + std::to_string(slot.item));
    return names;
}

}  // namespace

void buildShopScreen(GameObject& area, HomeUIManager& manager) {
    const SceneTunables tunables = SceneTunables::load("shop");
    // At least 1, because itemPage divides by it.
    const int cardsPerPage = std::max(1, tunables.whole("layout.cards_per_page", 3));

    auto shop = UiFactory::panel(area, "StoreUI", Theme::kPanel);
    shop.rect.place(Anchor::kCenter, {0.0f, 0.0f}, kShopSize);
    manager.StoreUI = &shop.object;

    auto back = HomeStyle::roundButton(shop.object, "BackBtn", "ui/back", 110.0f);
    back.rect.place(Anchor::kTopLeft, {40.0f + 55.0f, kHeaderY}, {110.0f, 110.0f});
    back.part.addListener([&manager] { manager.BackBtn(); });
    auto title = UiFactory::text(shop.object, "StoreTitle", "Shop", Theme::kTitleSize, Theme::kTextPrimary,
                                 engine::TextAlign::Left);
    title.rect.place(Anchor::kTopLeft, {180.0f + 200.0f, kHeaderY}, {400.0f, 90.0f});
    title.part.setBold(true);

    auto coins =
        HomeStyle::counterPill(shop.object, "StoreCoins", "StoreCoinsTxt", "ui/coin", {340.0f, 85.0f});
    coins.rect.place(Anchor::kTopRight, {-40.0f - 170.0f, kHeaderY}, {340.0f, 85.0f});
    manager.StoreCoinsTxt = &coins.part;

    auto tabs = UiFactory::group(shop.object, "StoreTabs");
    // Wide enough for exactly four tabs and three gaps: 1360 + 60 = 1420.
    tabs.rect.place(Anchor::kTop, {0.0f, kTabsY}, {4.0f * kTabSize.x + 3.0f * kTabGap, kTabSize.y});
    tab(tabs.object, 0, "Players").addListener([&manager] { manager.PlayerSelectionUIBtn(); });
    tab(tabs.object, 1, "Balls").addListener([&manager] { manager.BallSelectionUIBtn(); });
    tab(tabs.object, 2, "Backgrounds").addListener([&manager] { manager.BackgroundSelectionUIBtn(); });
    tab(tabs.object, 3, "Boosters").addListener([&manager] { manager.BoosterShopBtn(); });
    // Collects the tabs in the order they were added, so the index here equals the one in their
    // names. The group must hold nothing but tabs, or the later indexes would shift.
    for (GameObject* child : tabs.object.children())
        manager.StoreUIButtons.push_back(child->getComponent<Button>());

    PageParts players =
        itemPage(shop.object, "PlayerSelectionUI", ShopCatalogue::kPlayers.size(), cardsPerPage);
    // The order of steps is the same for each kind of item: make the page, give it to the manager,
    // fill it, then list the prices.
    manager.PlayerSelectionUI = &players.page;
    buildItemPage(players, ShopCatalogue::kPlayers,
                  {manager.PlayerBuyBtns, manager.PlayerSelectionBtns, "PlayerBuyBtns", "PlayerSelectionBtns",
                   "PlayerCard"},
                  manager, &HomeUIManager::SelectPlayer);
    manager.PlayerPrice = prices(tunables, ShopCatalogue::kPlayers);
    manager.PlayerKeys = keys(ShopCatalogue::kPlayers);

    PageParts balls = itemPage(shop.object, "BallSelectionUI", ShopCatalogue::kBalls.size(), cardsPerPage);
    manager.BallSelectionUI = &balls.page;
    buildItemPage(
        balls, ShopCatalogue::kBalls,
        {manager.BallBuyBtns, manager.BallSelectionBtns, "BallBuyBtns", "BallSelectionBtns", "BallCard"},
        manager, &HomeUIManager::SelectBall);
    manager.BallPrice = prices(tunables, ShopCatalogue::kBalls);
    manager.BallKeys = keys(ShopCatalogue::kBalls);

    PageParts backgrounds =
        itemPage(shop.object, "BackgroundSelectionUI", ShopCatalogue::kBackgrounds.size(), cardsPerPage);
    manager.BackgroundSelectionUI = &backgrounds.page;
    buildItemPage(backgrounds, ShopCatalogue::kBackgrounds,
                  {manager.BackgroundBuyBtns, manager.BackgroundSelectionBtns, "BackgroundBuyBtns",
                   "BackgroundSelectionBtns", "BackgroundCard"},
                  manager, &HomeUIManager::SelectBackground);
    manager.BackgroundPrice = prices(tunables, ShopCatalogue::kBackgrounds);

    PageParts boosters = itemPage(shop.object, "BoosterUI", ShopCatalogue::kBoosters.size(), cardsPerPage);
    manager.BoosterUI = &boosters.page;
    buildBoosterPage(boosters, manager);
    manager.BoosterPrice = prices(tunables, ShopCatalogue::kBoosters);

    // Each page was already hidden by itemPage, so showing the shop takes two steps: activate
    // StoreUI and one of its pages.
    shop.object.setActive(false);
}
