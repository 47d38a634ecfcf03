#include "ads/AdServer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/SingleInstance.h"

AdServer* AdServer::insta = nullptr;
bool AdServer::allAdLoaded = false;
bool AdServer::waitforscoreSubmit = false;

void AdServer::awake() {
    if (!engine::claimSingleInstance(insta, *this)) return;
}

void AdServer::onDestroy() { engine::releaseSingleInstance(insta, *this); }

// No ad service is connected yet: nothing loads and no panel is shown.
void AdServer::loadAd() {}

void AdServer::showhideAd(bool /*show*/) {}

void AdServer::checkAdLoading() {
    stopAllTasks();
    cancelInvoke();
    engine().scenes().loadScene(1);
}
