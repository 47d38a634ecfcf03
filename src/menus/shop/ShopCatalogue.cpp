/*
 * Looks shop items up in the constant slot tables, either one page at a time or by item number
 * across the pages.
 */
#include "menus/shop/ShopCatalogue.h"

namespace ShopCatalogue {

std::span<const Slot> slots(Page page) {
    switch (page) {
        case Page::Players:
            return kPlayers;
        case Page::Balls:
            return kBalls;
        case Page::Backgrounds:
            return kBackgrounds;
        case Page::Boosters:
            break;
    }
    return kBoosters;
}

// `page` is written only on a match, so after nullptr the caller's value is unchanged.
const Slot* find(int item, Page* page) {
    for (Page candidate : {Page::Players, Page::Balls, Page::Backgrounds, Page::Boosters}) {
        for (const Slot& slot : slots(candidate)) {
            if (slot.item != item) continue;
            if (page) *page = candidate;
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace ShopCatalogue
