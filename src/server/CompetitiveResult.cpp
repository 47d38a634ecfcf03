// APIManager's end of a competitive game: the result submission at game over, and the level check that
// takes over the level the server reports.

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "menus/leaderboard/LevelStatusPanel.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/PendingResult.h"
#include "server/ResultAnswer.h"
#include "server/ServerEnvelope.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"
#include "state/SuperSecured.h"

namespace {

constexpr double kSubmissionTimeoutSeconds = 15.0;
constexpr char kCompetitiveScoreWillSync[] =
    "Please make sure you are connected to the internet so that your competitive score will sync";
constexpr char kScoreWillSync[] =
    "Please make sure you are connected to the internet so that your score will sync";

}  // namespace

void APIManager::submitScoreBtn() {
    if (!ContinueAPI::online(false)) {
        ServerFeedback::message(kCompetitiveScoreWillSync);
        return;
    }
    stopTask(submission_);
    submission_ = startTask(submitScore());
}

engine::Task<> APIManager::submitScore() {
    const ServerRequest::Answer answer =
        co_await ServerRequest::post(engine(), PendingResult::form(serverURL), kSubmissionTimeoutSeconds);
    if (answer.timedOut()) {
        ServerFeedback::hideLoading();
        ServerFeedback::message(kCompetitiveScoreWillSync);
        co_return;
    }
    if (answer.unauthorized()) {
        resetData();
        co_return;
    }
    if (answer.failed()) {
        const ServerEnvelope refusal = ServerEnvelope::parse(answer.body);
        const std::optional<std::string> message = refusal.has("type") ? refusal.message() : std::nullopt;
        if (ResultAnswer::refusedForGood(answer.body)) {
            // The server will never take this result: kept, it would be retried for ever. Its message
            // tells the player why.
            PendingResult::settle(message);
        } else {
            // A server that was reached and refused says why; anything else is the connection's fault.
            ServerFeedback::message(message.value_or(kScoreWillSync));
        }
        co_return;
    }
    const ServerEnvelope closed = ServerEnvelope::parse(answer.body);
    if (!closed.hasTypeAndData()) {
        ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    if (const std::optional<int> status = ResultAnswer::closedStatus(answer.body))
        PendingResult::settle(PendingResult::confirmationText(*status));
}

void APIManager::checkLevel(const std::string& levelName, std::int64_t levelId, std::int32_t rating,
                            bool login) {
    if (!login && _level_id >= 1 && levelId != _level_id) {
        LevelStatusPanel::report(std::to_string(rating), levelName, levelId, _level_id);
    }
    _level_name = levelName;
    _level_id = levelId;
    _rating = rating;
    SuperSecured::Set("level_name", levelName);
    SuperSecured::SetId("level_id", levelId);
    SuperSecured::Set("rating", rating);
}
