#include "server/ContinueAPI.h"

#include "engine/GameObject.h"

ContinueAPI* ContinueAPI::insta = nullptr;

void ContinueAPI::awake() {
    if (insta) {
        gameObject().destroy();
        return;
    }
    insta = this;
    gameObject().surviveSceneLoads();
}

void ContinueAPI::onDestroy() {
    if (insta == this) insta = nullptr;
}

// The timers carry no requests yet: with no server connection there is nothing to probe or send.
void ContinueAPI::checkContinueAdvInternet(bool run) {
    if (!run) cancelInvoke("checkbasicInternet");
}

void ContinueAPI::checkContinueCheckUp(bool run) {
    if (!run) cancelInvoke("check_up");
}

void ContinueAPI::checkPendingScore(bool run) {
    if (!run) cancelInvoke("game_completed");
}

void ContinueAPI::cancelMethods() {
    cancelInvoke();
    stopAllTasks();
}
