#include "server/ContinueAPI.h"

#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "gameplay/UIManager.h"
#include "menus/MessageManager.h"
#include "server/APIManager.h"
#include "server/ServerEnvelope.h"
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
    const ServerEnvelope answer = ServerEnvelope::parse(myData);
    if (!answer.hasTypeAndData() || !answer.typeIs("success")) co_return;
    const engine::JsonValue data = answer.data();
    // Values of another JSON type count as missing, so a malformed answer changes nothing.
    const std::optional<std::int32_t> attempts = ServerEnvelope::integer(data.member("attempts_left"));
    const std::optional<float> coins = ServerEnvelope::decimalText(data.member("coin_balance"));
    if (!attempts || !coins) co_return;

    SuperSecured::Set("attempts_left", *attempts);
    if (*coins != APIManager::currentCoins) {
        SuperSecured::Set("coin_balance", *coins);
        APIManager::currentCoins = *coins;
    }
    if (*attempts != APIManager::currentAttempt) {
        APIManager::currentAttempt = *attempts;
        SuperSecured::Set("attempts_left", *attempts);
    }
    co_await engine::seconds(0.2);

    const std::optional<std::string> levelName = ServerEnvelope::text(data.member("level_name"));
    const std::optional<std::int32_t> levelId = ServerEnvelope::integer(data.member("level_id"));
    const std::optional<std::int32_t> rating = ServerEnvelope::integer(data.member("rating"));
    if (levelName && levelId && rating) APIManager::checkLevel(*levelName, *levelId, *rating, false);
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
