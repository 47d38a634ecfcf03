#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

/// The shop's elements and shown prices, as the home scene's builder fills them. The home menu's
/// controller holds them; its shop operations fill the pages from the owned items and the stored choices.
struct ShopPages {
    /// Page tabs: 0 players, 1 balls, 2 backgrounds, 3 boosters.
    std::vector<engine::Button*> StoreUIButtons;
    engine::GameObject* PlayerSelectionUI = nullptr;
    engine::GameObject* BallSelectionUI = nullptr;
    engine::GameObject* BackgroundSelectionUI = nullptr;
    engine::GameObject* BoosterUI = nullptr;
    /// The coin balance while the shop is open (the main menu's counter is hidden then).
    engine::Text* StoreCoinsTxt = nullptr;

    std::vector<engine::Button*> PlayerBuyBtns;        ///< players 2 to 5, a price label inside each
    std::vector<engine::Button*> PlayerSelectionBtns;  ///< players 1 to 5, a label inside each
    std::vector<std::string> PlayerKeys;               ///< one per buyable player: how many prices show
    std::vector<int> PlayerPrice;

    std::vector<engine::Button*> BallBuyBtns;
    std::vector<engine::Button*> BallSelectionBtns;
    std::vector<std::string> BallKeys;
    std::vector<int> BallPrice;

    std::vector<engine::Button*> BackgroundBuyBtns;
    std::vector<engine::Button*> BackgroundSelectionBtns;
    std::vector<int> BackgroundPrice;

    engine::Text* Booster2xTxt = nullptr;
    engine::Text* Booster3xTxt = nullptr;
    engine::Text* BoosterReviveTxt = nullptr;
    std::vector<engine::Text*> BoosterBuyTxt;  ///< price labels of the booster buy buttons
    std::vector<engine::Button*> BoosterBuyBtns;
    std::vector<int> BoosterPrice;

    /// The price the shop shows for an item, or nullopt for a number that is not for sale here.
    std::optional<int> shownPrice(int item) const;
};
