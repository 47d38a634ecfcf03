#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class HomeUIManager;

/// The main menu's buttons whose actions other controllers carry out.
struct MainMenuButtons {
    engine::Button& compeBtn;
    engine::Button& StoreBtn;
    engine::Button& LeaderboardBtn;
};

/// `MainMenuUI`: the top strip, the logo, the Practice and Competitive buttons, and a row with the
/// shop, the leaderboard and the two tutorial buttons.
MainMenuButtons buildMainMenu(engine::GameObject& canvas, HomeUIManager& manager);
