#include "server/ContinueAPI.h"

#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/Reachability.h"
#include "gameplay/UIManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/CheckUpAnswer.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"
#include "state/SuperSecured.h"

ContinueAPI* ContinueAPI::insta = nullptr;

namespace {

void showNoInternet(bool show) {
    if (MessageManager::insta) MessageManager::insta->internetCheckShow(show);
}

}  // namespace

void ContinueAPI::awake() {
    if (!engine::claimSingleInstance(insta, *this)) return;
}

void ContinueAPI::onDestroy() { engine::releaseSingleInstance(insta, *this); }

void ContinueAPI::onApplicationFocus(bool hasFocus) {
    if (!hasFocus || !APIManager::insta || UIManager::Instance) return;
    engine().log().write("Game Resume 2");
    checkupData();
}

bool ContinueAPI::checkbasicInternet(bool showBox) {
    if (engine().reachability().reachable()) return true;
    if (showBox && MessageManager::insta)
        MessageManager::insta->showMessageBox(ServerTexts::kNoWorkingInternet);
    return false;
}

void ContinueAPI::checkContinueAdvInternet(bool check) {
    if (check) {
        invokeRepeating("checkadvancedInternet", kProbeFirstDelay, kProbePeriod,
                        [this] { checkadvancedInternet(); });
        return;
    }
    showNoInternet(false);
    cancelInvoke("checkadvancedInternet");
    stopTask(probe_);
}

void ContinueAPI::checkadvancedInternet() {
    stopTask(probe_);
    probe_ = startTask(checkInternetConnection());
}

engine::Task<> ContinueAPI::checkInternetConnection() {
    if (!engine().reachability().reachable()) {
        showNoInternet(true);
        co_await engine::nextFrame();
        co_return;
    }
    const ServerRequest::Answer answer =
        co_await ServerRequest::get(engine(), websiteURL, kProbeTimeoutSeconds);
    showNoInternet(!answer.succeeded());
}

void ContinueAPI::checkContinueCheckUp(bool check) {
    if (check) {
        invokeRepeating("checkupData", kCheckUpFirstDelay, kCheckUpPeriod, [this] { checkupData(); });
        return;
    }
    cancelInvoke("checkupData");
    stopTask(checkUp_);
}

void ContinueAPI::checkupData() {
    if (!engine().reachability().reachable() || SuperSecured::GetInt("login", 0) != 1) return;
    stopTask(checkUp_);
    checkUp_ = startTask(checkUps());
}

engine::Task<> ContinueAPI::checkUps() {
    if (!APIManager::clientID || APIManager::clientID->empty()) co_return;
    ServerRequest::Form form(serverURL + "check_up", ServerRequest::Access::Authorised);
    form.add("customer_id", *APIManager::clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.succeeded()) {
        // Not kept in checkUp_: the next check-up does not cut short the applying of this answer.
        startTask(saveCheckUp(answer.body));
    } else if (answer.unauthorized() && APIManager::insta) {
        APIManager::insta->resetData();
    }
}

engine::Task<> ContinueAPI::saveCheckUp(std::string myData) {
    co_await engine::seconds(0.5);
    const std::optional<CheckUpAnswer> answer = CheckUpAnswer::read(myData);
    if (!answer) co_return;

    SuperSecured::Set("attempts_left", answer->attempts);
    if (answer->coins != APIManager::currentCoins) {
        SuperSecured::Set("coin_balance", answer->coins);
        APIManager::currentCoins = answer->coins;
    }
    if (answer->attempts != APIManager::currentAttempt) {
        APIManager::currentAttempt = answer->attempts;
        SuperSecured::Set("attempts_left", answer->attempts);
    }
    co_await engine::seconds(0.2);
    if (HomeUIManager::Instance) HomeUIManager::Instance->UpdateCoins();

    if (answer->level)
        APIManager::checkLevel(answer->level->name, answer->level->id, answer->level->rating, false);
}

void ContinueAPI::checkPendingScore(bool check) {
    if (APIManager::locStatus != 1) return;
    if (check) {
        invokeRepeating("startPendingScoreUpdate", kPendingScoreFirstDelay, kPendingScorePeriod,
                        [this] { startPendingScoreUpdate(); });
        return;
    }
    cancelInvoke("startPendingScoreUpdate");
}

void ContinueAPI::startPendingScoreUpdate() {
    if (!engine().reachability().reachable()) return;
    if (APIManager::locStatus != 1) cancelInvoke("startPendingScoreUpdate");
}

void ContinueAPI::cancelMethods() {
    if (MessageManager::insta) {
        MessageManager::insta->checkDataSync(false);
        MessageManager::insta->internetCheckShow(false);
    }
    cancelInvoke();
    stopAllTasks();
    probe_ = {};
    checkUp_ = {};
}
