#include "menus/MessageManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

MessageManager* MessageManager::insta = nullptr;

void MessageManager::awake() {
    if (insta) {
        gameObject().destroy();
        return;
    }
    insta = this;
    gameObject().surviveSceneLoads();
}

void MessageManager::onDestroy() {
    if (insta == this) insta = nullptr;
}

// The overlays have no panels yet: messages go to the debug log, the overlays' states are kept.
void MessageManager::showMessageBox(const std::string& message) {
    engine().log().write("message: " + message);
}

void MessageManager::loadingShow(bool show) { loadingShown_ = show; }

void MessageManager::internetCheck(bool /*show*/) {}

void MessageManager::checkDataSync(bool /*check*/) {}
