#pragma once

namespace engine {
class GameObject;
}

class HomeUIManager;

/// Builds the shop, `StoreUI`, hidden, into `area`: the back button, the coin counter, the four page
/// tabs and the players, balls, backgrounds and boosters pages with a card per item, paged where a page
/// has more cards than fit. Prices come from assets/scenes/shop.toml.
void buildShopScreen(engine::GameObject& area, HomeUIManager& manager);
