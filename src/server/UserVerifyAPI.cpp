/*
 * Checks the account's verification with the web site and turns the verdict into a panel.
 * checkVerification starts the coroutine, which posts APIManager's client id and needs both "link"
 * and "status" in the answer. Statuses 0 and 2 go through offerPage with different texts, 1
 * reports a verified account to the panel, and other values show nothing.
 */
#include "server/UserVerifyAPI.h"

#include <algorithm>
#include <optional>

#include "engine/SingleInstance.h"
#include "engine/ui/Text.h"
#include "menus/leaderboard/VerifyUserPanel.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/ServerEnvelope.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"

UserVerifyAPI* UserVerifyAPI::insta = nullptr;

namespace {

/// The panel explains `text` and its button opens `link`.
void offerPage(const char* text, std::string link) {
    // Drops every backslash, so a link whose slashes arrive escaped, as in "a\/b", becomes "a/b".
    std::erase(link, '\\');
    // The link is stored before the panel is shown, and also when no panel exists.
    VerifyUserPanel::verifyURL = std::move(link);
    if (VerifyUserPanel* panel = VerifyUserPanel::Instance) {
        if (panel->verifyErrorTxt) panel->verifyErrorTxt->setText(text);
        panel->resultUserVerification(true);
    }
}

}  // namespace

void UserVerifyAPI::awake() {
    if (!engine::claimSingleInstance(insta, *this)) return;
}

void UserVerifyAPI::onDestroy() { engine::releaseSingleInstance(insta, *this); }

void UserVerifyAPI::checkVerification() {
    if (!ContinueAPI::online(true)) return;
    // The older check is stopped first so that its late verdict cannot reach the panel after the
    // new one.
    stopTask(check_);
    check_ = startTask(checkUserverification());
}

engine::Task<> UserVerifyAPI::checkUserverification() {
    ServerFeedback::Loading loading;
    // Without a client id there is no account to ask about, so the check ends without a message.
    if (!APIManager::clientID || APIManager::clientID->empty()) co_return;
    ServerRequest::Form form(webApiURL + "check_email_verified", ServerRequest::Access::Authorised);
    form.add("customer_id", *APIManager::clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (!answer.succeeded()) {
        ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    const ServerEnvelope envelope = ServerEnvelope::parse(answer.body);
    if (!envelope.hasTypeAndData()) co_return;
    const engine::JsonValue data = envelope.data();
    std::optional<std::string> link = ServerEnvelope::text(data.member("link"));
    const std::optional<std::int32_t> status = ServerEnvelope::integer(data.member("status"));
    if (!link || !status) {
        ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    // Hidden before the verdict is acted on, so that the request it may start keeps its own overlay.
    loading.hide();
    switch (*status) {
        case 0:
            offerPage(kNotVerified, std::move(*link));
            break;
        case 1:
            if (VerifyUserPanel::Instance) VerifyUserPanel::Instance->resultUserVerification(false);
            break;
        case 2:
            offerPage(kBanned, std::move(*link));
            break;
        default:
            break;
    }
}
