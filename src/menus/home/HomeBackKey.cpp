/*
 * Looks for a back press each frame and spends it on one thing, the frontmost one open. The
 * loading box comes first and swallows the press, then the message box, then the panels in front
 * of the menus. Only when none of these is open does the press reach the home menu's own Back.
 */
#include "menus/home/HomeBackKey.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LevelStatusPanel.h"
#include "menus/leaderboard/VerifyUserPanel.h"
#include "menus/overlays/MessageManager.h"

namespace {

// A panel under a hidden parent does not count as open, even if its own switch is on.
bool shown(const engine::GameObject* panel) { return panel && panel->activeInHierarchy(); }

/// Closes the panel that stands in front of the menus, as its own close button would; false when none
/// is open. Without this the menu's Back under it would quit the app.
bool closePanelInFront() {
    // The first open panel found ends the search, so two open panels take two presses, the quit
    // question going first.
    if (HomeUIManager* home = HomeUIManager::Instance; home && shown(home->QuitConfirmUI)) {
        home->HideQuitConfirmUI();
        return true;
    }
    if (LevelStatusPanel* level = LevelStatusPanel::Instance; level && shown(level->levelSystemPanel)) {
        level->closeLevelStatus();
        return true;
    }
    if (VerifyUserPanel* verify = VerifyUserPanel::Instance; verify && verify->shown()) {
        verify->HideVerifyUserPanel();
        return true;
    }
    OnlineUIManager* online = OnlineUIManager::insta;
    if (!online) return false;
    for (engine::GameObject* panel :
         {online->itemConfirmPanel, online->overidePanel, online->loginPanel, online->registrationPanel}) {
        if (shown(panel)) {
            online->closeMenu(*panel);
            return true;
        }
    }
    return false;
}

}  // namespace

void HomeBackKey::update() {
    if (!engine().input().backPressed()) return;
    if (MessageManager* messages = MessageManager::insta) {
        if (shown(messages->loadingBoxPanel)) return;
        if (shown(messages->msgBoxPanel)) {
            messages->closeMenu(*messages->msgBoxPanel);
            return;
        }
    }
    if (closePanelInFront()) return;
    if (HomeUIManager::Instance) HomeUIManager::Instance->BackBtn();
}
