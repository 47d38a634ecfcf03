/*
 * Keeps the waiting competitive result in step between the login state and SuperSecured storage.
 * The form is built from both, and clear wipes both together, after which pending() is false.
 * settle is the closing step once the server has decided.
 */
#include "server/PendingResult.h"

#include <cstdint>

#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ServerTexts.h"
#include "state/SuperSecured.h"

namespace PendingResult {

bool pending() { return APIManager::locStatus == 1; }

ServerRequest::Form form(const std::string& serverURL) {
    ServerRequest::Form form(serverURL + kEndpoint, ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", APIManager::clientID);
    // A score id of 0 means that none is known, so the field is left out instead of sent as 0.
    if (APIManager::locScoreID != 0) form.add("score_id", APIManager::locScoreID);
    form.add("milliseconds", APIManager::locmiliSec);
    form.add("seconds", APIManager::locSec);
    form.add("minutes", APIManager::locMin);
    form.add("hours", APIManager::locHour);
    // When no time is stored, the unset marker itself is sent, so both timestamp fields are
    // present in every form.
    form.add("game_start_timestamp", SuperSecured::GetString("startTime", kUnsetStart));
    form.add("game_end_timestamp", SuperSecured::GetString("endTime", kUnsetEnd));
    // The record of the game that proves the time; a server that does not check results ignores it.
    const std::string replay = SuperSecured::GetString("replay", "");
    if (!replay.empty()) form.add("replay", replay);
    return form;
}

// With `resetTimes` false the stored start and end times survive, and a later form would still
// send them.
void clear(bool resetTimes) {
    for (const char* key : {"status", "score_id", "Hours", "Minutes", "Seconds", "MilliSeconds"})
        SuperSecured::Set(key, std::int32_t{0});
    SuperSecured::Set("replay", std::string_view());
    if (resetTimes) {
        SuperSecured::Set("startTime", std::string_view(kUnsetStart));
        SuperSecured::Set("endTime", std::string_view(kUnsetEnd));
    }
    APIManager::locHour = APIManager::locMin = APIManager::locSec = APIManager::locmiliSec = 0;
    APIManager::locScoreID = 0;
    APIManager::locStatus = 0;
}

// Any status but 3 gives the recorded text, so callers must pass a closed status.
const char* confirmationText(int status) {
    return status == 3 ? ServerTexts::kGameCancelled : ServerTexts::kScoreRecorded;
}

}  // namespace PendingResult

void PendingResult::settle(const std::optional<std::string>& message) {
    // Done first and without condition: when there is no MessageManager the result is still
    // forgotten and just the message is lost.
    clear(true);
    if (MessageManager* messages = MessageManager::insta) {
        messages->checkDataSync(false);
        if (message) messages->showMessageBox(*message);
    }
}
