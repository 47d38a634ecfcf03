#pragma once

class HomeUIManager;
struct HomeLayout;

/// The screens that show the user's standing in competitive play, each in its area of the home screen:
/// the leaderboard and the level-change panel, and the verification panel. Hands the leaderboard and the
/// verification panel to `home`, which closes them, and binds the main menu's Leaderboard button.
void buildStandingScreens(const HomeLayout& layout, HomeUIManager& home);
