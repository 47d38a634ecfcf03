/*
 * Fills the shared purchase panel with an item's name and price, then starts the confirmation.
 */
#include "menus/shop/ShopOffer.h"

#include <optional>
#include <string>

#include "engine/ui/Text.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/shop/ShopCatalogue.h"
#include "menus/shop/ShopPages.h"

void offerItem(const ShopPages& shop, int item) {
    OnlineUIManager* panels = OnlineUIManager::insta;
    if (!panels) return;
    const ShopCatalogue::Slot* slot = ShopCatalogue::find(item);
    const std::optional<int> price = shop.shownPrice(item);
    // An unknown name or price leaves that label's text as it was, and the item number is still
    // passed on.
    if (panels->itemNameTxt && slot) panels->itemNameTxt->setText(slot->name);
    if (panels->itemPriceTxt && price) panels->itemPriceTxt->setText(std::to_string(*price) + " coins");
    panels->itmBuyButton(std::to_string(item));
}
