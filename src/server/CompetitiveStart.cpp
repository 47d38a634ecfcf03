// APIManager's way into a competitive game: the access check before the booster choice, the start that
// opens the server's record and the override of an unfinished record.

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Reachability.h"
#include "gameplay/ReplayLog.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/PendingResult.h"
#include "server/ServerEnvelope.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"
#include "state/SuperSecured.h"

namespace {

constexpr char kOverridden[] = "Your last game has been overwritten and is now cancelled";
constexpr char kStillSending[] =
    "Your last competitive game is still being sent. Please try again in a moment.";

void hideOverridePanel() {
    if (OnlineUIManager::insta && OnlineUIManager::insta->overidePanel)
        OnlineUIManager::insta->overidePanel->setActive(false);
}

/// The boosters of the open game the override panel offers to play.
std::int32_t openItem1 = 0, openItem2 = 0;

void takeAttempts(std::int32_t attempts) {
    if (attempts == APIManager::currentAttempt) return;
    APIManager::currentAttempt = attempts;
    SuperSecured::Set("attempts_left", attempts);
}

/// The refusal of an access check or a start: the server's message, or for an unfinished record the
/// override panel with that record in memory.
void reportRefusal(const ServerRequest::Answer& answer) {
    const ServerEnvelope refusal = ServerEnvelope::parse(answer.body);
    if (!refusal.has("type")) {
        ServerFeedback::message(ServerTexts::kNoActiveInternet);
        return;
    }
    if (refusal.errorCode() != "641") {
        if (const auto message = refusal.message(); message && refusal.typeIs("error"))
            ServerFeedback::message(*message);
        return;
    }
    const engine::JsonValue data = refusal.data();
    const auto scoreId = ServerEnvelope::id(data.member("score_id"));
    const auto status = ServerEnvelope::integer(data.member("status"));
    if (!scoreId || status != 1) {
        // The open record cannot be named back to the server: at least the player hears why no game starts.
        if (const auto message = refusal.message()) ServerFeedback::message(*message);
        return;
    }
    // What storage holds, not memory: an earlier 641 also puts its record in memory.
    const bool waitsHere =
        SuperSecured::GetInt("status", 0) == 1 && SuperSecured::GetId("score_id", 0) == *scoreId;
    if (waitsHere) {
        // The open record is the game this device played and has not delivered yet: offering to cancel it
        // would throw the result away, so it is sent now instead.
        if (ContinueAPI::insta) ContinueAPI::insta->startPendingScoreUpdate();
        ServerFeedback::message(kStillSending);
        return;
    }
    APIManager::locScoreID = *scoreId;
    APIManager::locStatus = *status;
    // Opened from this device and not waiting here as a result: the start's answer never arrived, so
    // the attempt and boosters are spent on a game not yet played. The player may play it.
    const auto device = ServerEnvelope::text(data.member("device_id"));
    const bool ownUnplayed =
        APIManager::insta && device && *device == "android" + APIManager::insta->deviceId;
    openItem1 = ServerEnvelope::integer(data.member("item1")).value_or(0);
    openItem2 = ServerEnvelope::integer(data.member("item2")).value_or(0);
    if (OnlineUIManager::insta) OnlineUIManager::insta->showOverridePanel(ownUnplayed);
}

/// Replaces a running instance of a request with `task`, when there is a network.
void restartWhenOnline(APIManager& api, engine::TaskHandle& handle, engine::Task<> task) {
    if (!ContinueAPI::online(true)) return;
    api.stopTask(handle);
    handle = api.startTask(std::move(task));
}

/// Sends `form`. A time-out (told with `timeoutText`) and a 401 (the forced logout) end the request
/// here, as nullopt.
engine::Task<std::optional<ServerRequest::Answer>> sendCovered(APIManager& api, ServerRequest::Form form,
                                                               const char* timeoutText) {
    ServerRequest::Answer answer = co_await ServerRequest::post(api.engine(), std::move(form));
    if (answer.timedOut()) {
        ServerFeedback::message(timeoutText);
        co_return std::nullopt;
    }
    if (answer.unauthorized()) {
        api.resetData();
        co_return std::nullopt;
    }
    co_return answer;
}

}  // namespace

void APIManager::playOpenGame() {
    // The server records the result against this record, with the boosters it was opened with.
    SuperSecured::Set("status", std::int32_t{1});
    SuperSecured::SetId("score_id", locScoreID);
    locStatus = 1;
    locItem1 = openItem1 == 14 || openItem1 == 15 ? openItem1 : 0;
    locItem2 = openItem2 == 16 ? 16 : 0;
    hideOverridePanel();
    if (HomeUIManager::Instance) HomeUIManager::Instance->CompetitivePlayBtn();
}

void APIManager::compPlayBtn() { restartWhenOnline(*this, accessCheck_, checkCompPlay()); }

void APIManager::startCompBtn() { restartWhenOnline(*this, start_, startCompPlay()); }

void APIManager::overridePlayBtn() { restartWhenOnline(*this, override_, overrideCompPlay()); }

engine::Task<> APIManager::checkCompPlay() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "can_access_competitive", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    const std::optional<ServerRequest::Answer> reply =
        co_await sendCovered(*this, std::move(form), ServerTexts::kNoInternet);
    if (!reply) co_return;
    const ServerRequest::Answer& answer = *reply;
    if (answer.failed()) {
        reportRefusal(answer);
        co_return;
    }
    const ServerEnvelope grant = ServerEnvelope::parse(answer.body);
    if (!grant.hasTypeAndData()) {
        ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    const auto attempts = ServerEnvelope::integer(grant.data().member("attempts_left"));
    const engine::JsonValue items = grant.data().member("items");
    if (!grant.typeIs("success") || !attempts || !items.isArray()) co_return;
    takeAttempts(*attempts);
    co_await engine::seconds(0.1);
    if (HomeUIManager::Instance) HomeUIManager::Instance->UpdateCoins();
    resetLocalItem();
    co_await engine::seconds(0.1);
    applyServerItems(items);
    co_await engine::seconds(0.2);
    if (HomeUIManager::Instance) HomeUIManager::Instance->CompetitiveSelectionBtn();
}

engine::Task<> APIManager::startCompPlay() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "can_play_competitive", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    if (locItem1 == 14 || locItem1 == 15) form.add("item1", locItem1);
    if (locItem2 == 16) form.add("item2", locItem2);
    form.add("device_id", "android" + deviceId);
    // This client proves its result with a record of the game; a server that checks one may then insist.
    form.add("replay_version", ReplayLog::kFormVersion);
    const std::optional<ServerRequest::Answer> reply =
        co_await sendCovered(*this, std::move(form), ServerTexts::kNoActiveInternet);
    if (!reply) co_return;
    const ServerRequest::Answer& answer = *reply;
    if (answer.failed()) {
        reportRefusal(answer);
        loading.hide();
        if (HomeUIManager::Instance) HomeUIManager::Instance->BackBtn();
        co_return;
    }
    const ServerEnvelope opened = ServerEnvelope::parse(answer.body);
    if (!opened.hasTypeAndData()) {
        ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    const engine::JsonValue data = opened.data();
    const auto scoreId = ServerEnvelope::id(data.member("score_id"));
    const auto status = ServerEnvelope::integer(data.member("status"));
    const auto attempts = ServerEnvelope::integer(data.member("attempts_left"));
    if (!opened.typeIs("success") || !scoreId || !status || !attempts) co_return;
    SuperSecured::Set("status", *status);
    SuperSecured::SetId("score_id", *scoreId);
    locScoreID = *scoreId;
    locStatus = *status;
    takeAttempts(*attempts);
    // The loading overlay stays up until the game scene comes up.
    loading.leaveUp();
    if (HomeUIManager::Instance) HomeUIManager::Instance->CompetitivePlayBtn();
}

engine::Task<> APIManager::overrideCompPlay() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "override_attempt", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    if (locScoreID != 0) form.add("score_id", locScoreID);
    const std::optional<ServerRequest::Answer> reply =
        co_await sendCovered(*this, std::move(form), ServerTexts::kNoActiveInternet);
    if (!reply) co_return;
    const ServerRequest::Answer& answer = *reply;
    if (answer.failed()) {
        const ServerEnvelope refusal = ServerEnvelope::parse(answer.body);
        if (!refusal.has("type")) {
            ServerFeedback::message(ServerTexts::kNoActiveInternet);
        } else if (refusal.errorCode() != "641") {
            if (const auto message = refusal.message(); message && refusal.typeIs("error"))
                ServerFeedback::message(*message);
            if (refusal.errorCode() == "661") clearPendingResult();
        }
    } else {
        const ServerEnvelope cancelled = ServerEnvelope::parse(answer.body);
        if (!cancelled.hasTypeAndData()) {
            ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        } else if (cancelled.typeIs("success")) {
            hideOverridePanel();
            const engine::JsonValue data = cancelled.data();
            if (data.member("score_id").exists() && ServerEnvelope::integer(data.member("status")) == 3) {
                ServerFeedback::message(kOverridden);
                clearPendingResult();
            }
        }
    }
    loading.hide();
    if (MessageManager::insta) MessageManager::insta->checkDataSync(true);
}

void APIManager::clearPendingResult() {
    PendingResult::clear(false);
    if (ContinueAPI::insta) ContinueAPI::insta->checkupData();
}
