#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

/// The home screen as its builders leave it: the canvas, its areas in drawing order and the buttons
/// whose actions belong to other screens' controllers. A screen built later goes into its area.
struct HomeLayout {
    engine::GameObject& canvas;
    engine::GameObject& MainMenuUI;
    /// The logged-out area: terms, start, login and registration panels.
    engine::GameObject& UserMenuUI;
    /// Holds the shop, `StoreUI`, over the whole screen.
    engine::GameObject& StoreUIArea;
    /// Holds the leaderboard, `LeaderboardUI`, and the level-change panel.
    engine::GameObject& LeaderboardUIArea;
    /// Holds the verification panel, `verifyuserUI`, above the booster choice.
    engine::GameObject& verifyuserUIArea;
    /// Holds the logged-in menus' pop-ups: item confirmation, the unfinished-game prompt.
    engine::GameObject& HomePopupsArea;

    /// Main menu buttons: Competitive, Store, Leaderboard.
    engine::Button& compeBtn;
    engine::Button& StoreBtn;
    engine::Button& LeaderboardBtn;
    /// The booster choice's play button.
    engine::Button& compeStartBtn;
};
