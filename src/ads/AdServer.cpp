#include "ads/AdServer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

AdServer* AdServer::insta = nullptr;
bool AdServer::allAdLoaded = false;
bool AdServer::waitforscoreSubmit = false;

void AdServer::awake() {
    if (insta) {
        gameObject().destroy();
        return;
    }
    insta = this;
    gameObject().surviveSceneLoads();
}

void AdServer::onDestroy() {
    if (insta == this) insta = nullptr;
}

// No ad service is connected yet: nothing loads and no panel is shown.
void AdServer::loadAd() {}

void AdServer::showhideAd(bool /*show*/) {}

void AdServer::checkAdLoading() {
    stopAllTasks();
    cancelInvoke();
    engine().scenes().loadScene(1);
}
