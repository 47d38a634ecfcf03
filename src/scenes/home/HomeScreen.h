#pragma once

#include "scenes/home/HomeLayout.h"

namespace engine {
class Scene;
}

class HomeUIManager;

/// The home screen's canvas under `manager`'s object: the stadium backdrop, the main menu, the empty
/// areas that the account, shop, leaderboard and verification screens are built into, and the booster
/// choice.
HomeLayout buildHomeScreen(engine::Scene& scene, HomeUIManager& manager);
