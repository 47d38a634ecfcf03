#pragma once

#include "ads/AdServer.h"
#include "gameplay/GameManager.h"
#include "gameplay/TutorialManager.h"
#include "menus/leaderboard/LevelStatusPanel.h"
#include "server/APIManager.h"

/// The game's static state as a new run of the program finds it.
inline void resetGameStatics() {
    APIManager::resetStatics();
    AdServer::allAdLoaded = false;
    AdServer::waitforscoreSubmit = false;
    GameManager::CurrentGameState = GameManager::GameStates::STARTCOUNTER;
    GameManager::CurrentGameType = GameManager::GameType::PRACTICE;
    TutorialManager::CurrentGameState = TutorialManager::TutorialStates::PAUSE;
    LevelStatusPanel::forgetUnshown();
}
