/*
 * Finds the price shown for an item by using its catalogue slot's buy index in its page's price
 * list.
 */
#include "menus/shop/ShopPages.h"

#include "menus/shop/ShopCatalogue.h"

std::optional<int> ShopPages::shownPrice(int item) const {
    ShopCatalogue::Page page{};
    const ShopCatalogue::Slot* slot = ShopCatalogue::find(item, &page);
    if (!slot || slot->buy < 0) return std::nullopt;
    const std::vector<int>* prices = &BoosterPrice;
    switch (page) {
        case ShopCatalogue::Page::Players:
            prices = &PlayerPrice;
            break;
        case ShopCatalogue::Page::Balls:
            prices = &BallPrice;
            break;
        case ShopCatalogue::Page::Backgrounds:
            prices = &BackgroundPrice;
            break;
        case ShopCatalogue::Page::Boosters:
            break;
    }
    // The price lists are filled at run time and may be shorter than the catalogue. Item 7 has buy
    // index 1, so it needs two player prices.
    if (slot->buy >= static_cast<int>(prices->size())) return std::nullopt;
    return (*prices)[slot->buy];
}
