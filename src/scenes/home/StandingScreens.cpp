#include "scenes/home/StandingScreens.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LeaderboardScreen.h"
#include "scenes/home/HomeLayout.h"
#include "scenes/home/LeaderboardPanel.h"
#include "scenes/home/LevelChangePanel.h"
#include "scenes/home/VerificationPanel.h"

void buildStandingScreens(const HomeLayout& layout, HomeUIManager& home) {
    LeaderboardScreen& leaderboard = buildLeaderboardPanel(layout.LeaderboardUIArea, home);
    home.LeaderboardUI = leaderboard.LeaderboardUI;
    layout.LeaderboardBtn.addListener([&leaderboard] { leaderboard.LeaderboardBtn(); });
    // After the leaderboard: a promotion shows over it.
    buildLevelChangePanel(layout.LeaderboardUIArea);
    home.verifyuserUI = &buildVerificationPanel(layout.verifyuserUIArea);
}
