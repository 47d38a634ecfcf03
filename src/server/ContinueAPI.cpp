/*
 * Keeps the client in step with the server: a connection probe, an account check-up and the
 * resending of a waiting result run on repeating timers, and the leaderboards are fetched on
 * demand. A timer tick starts a coroutine, whose answer goes into APIManager's shared values and,
 * for the account, into SuperSecured storage before the screens that exist are refreshed. Where a
 * 401 is handled, it leads to resetData. A change of account has to call cancelMethods first and
 * start the timers again afterwards, as login() does.
 */
#include "server/ContinueAPI.h"

#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SingleInstance.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/Reachability.h"
#include "gameplay/TutorialManager.h"
#include "gameplay/UIManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/leaderboard/LeaderboardScreen.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/CheckUpAnswer.h"
#include "server/LeaderboardAnswers.h"
#include "server/PendingResult.h"
#include "server/ResultAnswer.h"
#include "server/ServerEnvelope.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"
#include "state/SuperSecured.h"

ContinueAPI* ContinueAPI::insta = nullptr;

namespace {

void showNoInternet(bool show) {
    if (MessageManager::insta) MessageManager::insta->internetCheckShow(show);
}

void keepBestTime(const LeaderboardAnswer::Time& best) {
    APIManager::bestHour = best.hours;
    APIManager::bestMin = best.minutes;
    APIManager::bestSec = best.seconds;
    APIManager::bestmiliSec = best.milliseconds;
    // The numbers are not padded: 0, 4, 7 and 52 give "0 H 4 M 7 S 52 MS ", with the space at the
    // end.
    APIManager::compBestScore = std::to_string(best.hours) + " H " + std::to_string(best.minutes) + " M " +
                                std::to_string(best.seconds) + " S " + std::to_string(best.milliseconds) +
                                " MS ";
}

void showLeaderboard() {
    if (LeaderboardScreen::Instance) LeaderboardScreen::Instance->SetLeaderboardData();
}

}  // namespace

void ContinueAPI::awake() {
    if (!engine::claimSingleInstance(insta, *this)) return;
}

void ContinueAPI::onDestroy() { engine::releaseSingleInstance(insta, *this); }

// Coming back to the app asks for a check-up at once instead of waiting for the timer's next tick.
void ContinueAPI::onApplicationFocus(bool hasFocus) {
    // Nothing runs in the background during a game, the tutorial's included.
    if (!hasFocus || !APIManager::insta || UIManager::Instance || TutorialManager::Instance) return;
    engine().log().write("Game Resume 2");
    checkupData();
}

// Asks only the platform and sends nothing, so true means that a network is there, not that the
// server answers. checkInternetConnection tests the latter more closely.
bool ContinueAPI::checkbasicInternet(bool showBox) {
    if (engine().reachability().reachable()) return true;
    if (showBox && MessageManager::insta)
        MessageManager::insta->showMessageBox(ServerTexts::kNoWorkingInternet);
    return false;
}

// Without an instance the answer is false and no box appears, even when showBox is true.
bool ContinueAPI::online(bool showBox) { return insta && insta->checkbasicInternet(showBox); }

void ContinueAPI::checkContinueAdvInternet(bool check) {
    if (check) {
        invokeRepeating("checkadvancedInternet", kProbeFirstDelay, kProbePeriod,
                        [this] { checkadvancedInternet(); });
        return;
    }
    // Hiding the notice is not enough by itself: a later tick or a probe still under way could
    // bring it back, so both are stopped as well.
    showNoInternet(false);
    cancelInvoke("checkadvancedInternet");
    stopTask(probe_);
}

void ContinueAPI::checkadvancedInternet() {
    // A probe still waiting is replaced, so an old answer cannot overrule a newer one.
    stopTask(probe_);
    probe_ = startTask(checkInternetConnection());
}

engine::Task<> ContinueAPI::checkInternetConnection() {
    if (!engine().reachability().reachable()) {
        showNoInternet(true);
        co_await engine::nextFrame();
        co_return;
    }
    // A reachable network may still pass no data, so a page is fetched; anything but success, a
    // time-out included, shows the notice.
    const ServerRequest::Answer answer =
        co_await ServerRequest::get(engine(), websiteURL, kProbeTimeoutSeconds, ServerRequest::Fetch::Page);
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

// Called by the timer, on return to the app and after a pending result is cleared. The stored
// login flag keeps it idle while nobody is logged in.
void ContinueAPI::checkupData() {
    if (!engine().reachability().reachable() || SuperSecured::GetInt("login", 0) != 1) return;
    stopTask(checkUp_);
    checkUp_ = startTask(checkUps());
}

engine::Task<> ContinueAPI::checkUps() {
    // The stored login flag does not prove that clientID is set in memory, and it is dereferenced
    // below.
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

// Owns its copy of the body, because checkUps and its answer are gone by the time the first wait
// ends.
engine::Task<> ContinueAPI::saveCheckUp(std::string myData) {
    co_await engine::seconds(0.5);
    const std::optional<CheckUpAnswer> answer = CheckUpAnswer::read(myData);
    if (!answer) co_return;

    SuperSecured::Set("attempts_left", answer->attempts);
    // Coins are written only when they differ, to storage and memory together, so the two stay
    // equal.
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

    if (answer->level) {
        // The false lets checkLevel report a move: holding level 3 and receiving level 4 reaches
        // LevelStatusPanel.
        APIManager::checkLevel(answer->level->name, answer->level->id, answer->level->rating, false);
        // Counts only answers that carried a full level, once checkLevel has taken it over.
        ++levelAnswers_;
    }
}

void ContinueAPI::checkPendingScore(bool check) {
    if (!PendingResult::pending()) return;
    if (check) {
        invokeRepeating("startPendingScoreUpdate", kPendingScoreFirstDelay, kPendingScorePeriod,
                        [this] { startPendingScoreUpdate(); });
        return;
    }
    cancelInvoke("startPendingScoreUpdate");
    // Several retries can be under way at once, so each handle has to be stopped.
    for (engine::TaskHandle& retry : retries_) stopTask(retry);
    retries_.clear();
}

void ContinueAPI::startPendingScoreUpdate() {
    if (!engine().reachability().reachable()) return;
    // The result may have been delivered or cancelled elsewhere since the timer was armed; the
    // timer then ends itself.
    if (!PendingResult::pending()) {
        cancelInvoke("startPendingScoreUpdate");
        return;
    }
    // Unlike the probe and the check-up, a new retry does not stop the one before, so a slow one
    // may still finish. Dropping ended handles first keeps the list from growing with each tick.
    std::erase_if(retries_, [this](engine::TaskHandle retry) { return !isRunning(retry); });
    retries_.push_back(startTask(submitPendingScore()));
}

engine::Task<> ContinueAPI::submitPendingScore() {
    const ServerRequest::Answer answer =
        co_await ServerRequest::post(engine(), PendingResult::form(serverURL));
    // Tested before the refusal, so an expired login is never taken as a final no to the result.
    if (answer.unauthorized()) {
        if (APIManager::insta) APIManager::insta->resetData();
        co_return;
    }
    if (answer.failed() && ResultAnswer::refusedForGood(answer.body)) {
        // The server will never take this result: keeping it would retry it for ever.
        PendingResult::settle(ServerEnvelope::parse(answer.body).message());
        cancelInvoke("startPendingScoreUpdate");
        co_return;
    }
    // Other failures, and a success without a closed status, leave the result waiting and the
    // timer running for the next try.
    if (!answer.succeeded()) co_return;
    const std::optional<int> status = ResultAnswer::closedStatus(answer.body);
    if (!status) co_return;
    PendingResult::settle(PendingResult::confirmationText(*status));
    cancelInvoke("startPendingScoreUpdate");
}

// Fetches the level catalogue first; the board itself follows only when that could be read.
void ContinueAPI::checkleaderboards() { startTask(getAllLevelData()); }

void ContinueAPI::loadleaderboardfromID() { startTask(globleaderboards()); }

engine::Task<> ContinueAPI::getAllLevelData() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "all_levels", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", APIManager::clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.timedOut()) {
        showLeaderboard();
        ServerFeedback::message(ServerTexts::kNoActiveInternet);
        co_return;
    }
    const std::optional<LevelCatalogueAnswer> catalogue =
        answer.succeeded() ? LevelCatalogueAnswer::read(answer.body) : std::nullopt;
    if (catalogue) {
        if (LeaderboardScreen::Instance) LeaderboardScreen::Instance->buildLevelTabs(catalogue->levels);
        // The board that opens is always the user's own level's.
        APIManager::levelButtonNo = catalogue->levelId;
        // levelButtonNo has to be set before this call, as globleaderboards reads it to build its
        // form.
        loadleaderboardfromID();
    }
}

engine::Task<> ContinueAPI::globleaderboards() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "leaderboards", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", APIManager::clientID);
    // With 0 no level is named in the request.
    if (APIManager::levelButtonNo != 0) form.add("level_id", APIManager::levelButtonNo);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.unauthorized()) {
        if (APIManager::insta) APIManager::insta->resetData();
        co_return;
    }
    if (!answer.succeeded()) {
        ServerFeedback::message(ServerTexts::kNoActiveInternet);
    } else if (const std::optional<LeaderboardAnswer> board = LeaderboardAnswer::read(answer.body)) {
        // Level, best time and rows are taken independently, so an answer without rows can still
        // update the other two.
        if (board->level)
            APIManager::checkLevel(board->level->name, board->level->id, board->level->rating, false);
        if (board->best) keepBestTime(*board->best);
        if (board->rows) {
            ldData = *board->rows;
        } else {
            // Rows left from another level would otherwise stand under this one.
            ldData.clear();
            ServerFeedback::message(ServerTexts::kNoData);
        }
    }
    // A failed request also gets here with ldData untouched; only the forced logout leaves
    // earlier.
    showLeaderboard();
}

void ContinueAPI::restartMethods() {
    checkContinueAdvInternet(true);
    checkContinueCheckUp(true);
    if (MessageManager::insta) MessageManager::insta->checkDataSync(true);
    // Arms its timer only if a result is waiting.
    checkPendingScore(true);
}

void ContinueAPI::cancelMethods() {
    if (MessageManager::insta) {
        MessageManager::insta->checkDataSync(false);
        // With the probe stopped, nothing else would take the notice down.
        MessageManager::insta->internetCheckShow(false);
    }
    cancelInvoke();
    // Also ends the tasks that no handle keeps, such as saveCheckUp and the leaderboard requests.
    stopAllTasks();
    // The handles name stopped tasks now, so they are emptied before the timers start again.
    probe_ = {};
    checkUp_ = {};
    retries_.clear();
}
