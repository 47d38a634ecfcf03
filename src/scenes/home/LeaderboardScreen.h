#pragma once

namespace engine {
class GameObject;
}
class HomeUIManager;
class LeaderboardScreen;

/// The leaderboard screen under `area`, hidden, with its row and tab templates; its back button is the
/// home menu's Back.
LeaderboardScreen& buildLeaderboardScreen(engine::GameObject& area, HomeUIManager& home);
