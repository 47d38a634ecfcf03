/*
 * Shows and hides the message box, loading box, connection notice and data sync notice for the
 * rest of the program, through the shared insta. The panels start hidden, and the manager also
 * reports links that fail to open. Closing a panel can end the program when a logout is pending.
 */
#include "menus/overlays/MessageManager.h"

#include "ads/AdServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Text.h"
#include "gameplay/AudioManagerNew.h"
#include "server/APIManager.h"

MessageManager* MessageManager::insta = nullptr;

namespace {

// The desktop found no browser or dialler for a link the player followed.
constexpr char kLinkNotOpened[] = "The link could not be opened on this device.";

void show(engine::GameObject* panel, bool visible) {
    if (panel) panel->setActive(visible);
}

bool shown(const engine::GameObject* panel) { return panel && panel->activeSelf(); }

}  // namespace

void MessageManager::awake() {
    // An instance that fails the claim leaves here, before it can hide the panels or replace the
    // link handler.
    if (!engine::claimSingleInstance(insta, *this)) return;
    for (engine::GameObject* panel : {msgBoxPanel, loadingBoxPanel, internetCheckPanel, dataSync})
        show(panel, false);
    // The handler captures this object, so it must be removed before the object goes, as onDestroy
    // does.
    engine().links().setFailureHandler([this](const std::string&) { showMessageBox(kLinkNotOpened); });
}

void MessageManager::onDestroy() {
    // Tested before the claim is released, so that a rejected duplicate does not remove the real
    // owner's handler.
    if (insta == this) engine().links().setFailureHandler({});
    engine::releaseSingleInstance(insta, *this);
}

void MessageManager::showMessageBox(const std::string& info) {
    if (AdServer::allAdLoaded) AdServer::waitforscoreSubmit = true;
    show(msgBoxPanel, true);
    if (infoText) infoText->setText(info);
}

void MessageManager::closeMenu(engine::GameObject& temp) {
    if (AdServer::waitforscoreSubmit) AdServer::waitforscoreSubmit = false;
    AudioManagerNew* audio = AudioManagerNew::instance;
    if (audio && audio->soundSource && !clickSound.empty()) audio->soundSource->playOneShot(clickSound);
    // Must be tested before the panel is hidden, since it asks whether the message box is still
    // open.
    if (shown(msgBoxPanel) && APIManager::logOut) engine().requestQuit();
    temp.setActive(false);
}

void MessageManager::loadingShow(bool check) { show(loadingBoxPanel, check); }

void MessageManager::internetCheckShow(bool check) { show(internetCheckPanel, check); }

// A request to show takes effect only while locStatus is 1; with another status it hides the
// panel.
void MessageManager::checkDataSync(bool check) { show(dataSync, check && APIManager::locStatus == 1); }
