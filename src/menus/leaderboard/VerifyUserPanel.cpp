/*
 * Stands between the Competitive button and competitive play. Opening starts an account check in
 * UserVerifyAPI, and the verdict comes back through resultUserVerification, which either shows the
 * panel or starts play through APIManager.
 */
#include "menus/leaderboard/VerifyUserPanel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/LinkOpener.h"
#include "menus/home/HomeUIManager.h"
#include "server/APIManager.h"
#include "server/UserVerifyAPI.h"

VerifyUserPanel* VerifyUserPanel::Instance = nullptr;
std::optional<std::string> VerifyUserPanel::verifyURL;

void VerifyUserPanel::awake() { Instance = this; }

void VerifyUserPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VerifyUserPanel::openCloseVerifyUserPanel() {
    if (shown()) {
        HideVerifyUserPanel();
        return;
    }
    // Nothing is shown yet; the panel waits for the verdict.
    if (UserVerifyAPI::insta) UserVerifyAPI::insta->checkVerification();
}

void VerifyUserPanel::resultUserVerification(bool check) {
    if (check) {
        if (verifyuserUI) verifyuserUI->setActive(true);
        return;
    }
    if (APIManager::insta) APIManager::insta->compPlayBtn();
}

void VerifyUserPanel::verifyUserButton() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->playClick();
    // The address is static and may never have been set, so both a missing and an empty one leave
    // the button without effect beyond its click.
    if (verifyURL && !verifyURL->empty()) engine().links().open(*verifyURL);
}

void VerifyUserPanel::HideVerifyUserPanel() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->playClick();
    if (verifyuserUI) verifyuserUI->setActive(false);
}

bool VerifyUserPanel::shown() const { return verifyuserUI && verifyuserUI->activeSelf(); }
