/*
 * Runs the builders of three panels in turn and wires their results into the home manager and the
 * Leaderboard button.
 */
#include "scenes/home/StandingScreens.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LeaderboardScreen.h"
#include "scenes/home/HomeLayout.h"
#include "scenes/home/LeaderboardScreen.h"
#include "scenes/home/LevelStatusPanel.h"
#include "scenes/home/VerifyUserPanel.h"

void buildStandingScreens(const HomeLayout& layout, HomeUIManager& home) {
    LeaderboardScreen& leaderboard = buildLeaderboardScreen(layout.LeaderboardUIArea, home);
    home.LeaderboardUI = leaderboard.LeaderboardUI;
    // The listener holds a reference, so the leaderboard has to live as long as its button can be
    // clicked.
    layout.LeaderboardBtn.addListener([&leaderboard] { leaderboard.LeaderboardBtn(); });
    // After the leaderboard: a promotion shows over it.
    buildLevelStatusPanel(layout.LeaderboardUIArea);
    home.verifyuserUI = &buildVerifyUserPanel(layout.verifyuserUIArea);
}
