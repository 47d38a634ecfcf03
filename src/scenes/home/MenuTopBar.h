#pragma once

namespace engine {
class GameObject;
}

class HomeUIManager;

/// The main menu's top strip: Back at the left with the level badge, rating and level name beside it;
/// the coin and attempt counters and the sound switch at the right.
void buildMenuTopBar(engine::GameObject& mainMenu, HomeUIManager& manager);
