// The account requests of the game server client: registration, the availability checks and login.
#include <string>
#include <utility>

#include "ads/AdServer.h"
#include "engine/Engine.h"
#include "menus/account/OnlineUIManager.h"
#include "menus/home/HomeUIManager.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/AccountTexts.h"
#include "server/ContinueAPI.h"
#include "server/LoginAnswer.h"
#include "server/ServerEnvelope.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"
#include "server/SignupAnswer.h"
#include "state/SuperSecured.h"

void APIManager::userRegister() {
    // Offline, online(true) shows the no-internet box itself where it can, so this ends without a
    // request or a message of its own.
    if (ContinueAPI::online(true)) startTask(registration());
}

// Sends the reg_ fields as one form; addIfPresent is given each optional field as it stands, and
// the server's refusal text tells the player what was wrong.
engine::Task<> APIManager::registration() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "signup", ServerRequest::Access::Public);
    form.addIfPresent("first_name", reg_fname);
    form.addIfPresent("last_name", reg_lname);
    form.addIfPresent("user_name", reg_username);
    form.addIfPresent("phone_number", reg_phone);
    form.addIfPresent("address", reg_address);
    form.addIfPresent("state", reg_state);
    form.addIfPresent("password", reg_pass);
    form.addIfPresent("password_confirmation", reg_cpass);
    // Joins the parts as they stand: 1990, 5 and 12 give "1990-5-12" without padding, and three
    // unset parts still send "--".
    form.add("dob", reg_year.value_or("") + "-" + reg_month.value_or("") + "-" + reg_date.value_or(""));
    form.addIfPresent("email", reg_email);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));

    if (answer.timedOut()) {
        ServerFeedback::message(ServerTexts::kNoActiveInternet);
    } else if (answer.failed()) {
        ServerFeedback::message(SignupAnswer::refusalText(answer.body));
    } else {
        // acceptedText picks the text and also sets the flag, so it has to run before the test
        // below. The flag starts false, so an answer that does not confirm the registration leaves
        // the login menu closed.
        bool registered = false;
        ServerFeedback::message(SignupAnswer::acceptedText(answer.body, registered));
        if (registered && OnlineUIManager::insta) OnlineUIManager::insta->loginMenu();
    }
}

engine::Task<> APIManager::checkUserName(std::string username, std::function<void(bool)> callback) {
    return checkAvailability("check_username", "user_name", std::move(username), std::move(callback));
}

engine::Task<> APIManager::checkEmail(std::string emailID, std::function<void(bool)> callback) {
    return checkAvailability("check_email", "email", std::move(emailID), std::move(callback));
}

// Shared by both checks. The callback runs at most once and sometimes not at all, so a caller must
// not depend on hearing back. The parameters are held by value because the coroutine still needs
// them after the caller's statement has ended.
engine::Task<> APIManager::checkAvailability(std::string endpoint, std::string field, std::string value,
                                             std::function<void(bool)> callback) {
    ServerRequest::Form form(serverURL + endpoint, ServerRequest::Access::Public);
    form.addIfPresent(field, value);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    // A check that got no answer in time says nothing about the value, so it reports nothing.
    if (answer.timedOut()) co_return;
    const ServerEnvelope envelope = ServerEnvelope::parse(answer.body);
    // The status and the envelope's type have to agree before anything is reported. A 400 with
    // type "error" gives false, while a 500 with the same body leaves the callback uncalled.
    if (answer.succeeded() && envelope.typeIs("success")) {
        callback(true);
    } else if (answer.failed() && answer.status == 400 && envelope.typeIs("error")) {
        callback(false);
    }
}

void APIManager::userLogin() {
    if (!ContinueAPI::online(true)) return;
    if (!login_email || !login_password) {
        ServerFeedback::message(AccountTexts::kCheckDetails);
        return;
    }
    startTask(login());
}

// Works in stages: ask, read the answer, stop the background work, store the account, take it into
// memory, then start the background work again. Nothing of the current account changes before the
// answer has proved Complete, so a refused login leaves it as it was.
engine::Task<> APIManager::login() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "login", ServerRequest::Access::Public);
    form.addIfPresent("email", login_email);
    form.addIfPresent("password", login_password);
    form.add("device_id", "android" + deviceId);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.timedOut() || answer.failed()) {
        // Only a server that answered can have refused the details; no answer is the connection's fault.
        const bool answered = answer.failed() && answer.status != 0;
        ServerFeedback::message(answered ? AccountTexts::kInvalidLogin : ServerTexts::kNoActiveInternet);
        co_return;
    }
    const LoginAnswer account = LoginAnswer::read(answer.body);
    if (account.shape != LoginAnswer::Shape::Complete) {
        if (account.shape == LoginAnswer::Shape::MissingAccount)
            ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }

    // The background work stops while the new account is installed.
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    co_await engine::seconds(0.2);

    const std::string customerId = std::to_string(account.customerId);
    SuperSecured::Set("access_token", account.accessToken);
    SuperSecured::Set("customer_id", customerId);
    SuperSecured::Set("attempts_left", account.attempts);
    SuperSecured::SetFloat("coin_balance", account.coinText);
    co_await engine::seconds(0.2);

    // From here on requests such as checkUps name the new account as their customer_id.
    clientID = customerId;
    accessToken = account.accessToken;
    currentCoins = account.coins;
    currentAttempt = account.attempts;
    // The true marks a login: going from an account on level 3 to one on level 5 is then not
    // reported as a level change.
    if (account.level) checkLevel(account.level->name, account.level->id, account.level->rating, true);
    if (account.userName) {
        user_name = account.userName;
        SuperSecured::Set("user_name", *account.userName);
    }
    resetLocalItem();
    applyServerItems(account.items());
    // checkupData sends nothing unless this is 1, so it is written once the account's values are
    // in place.
    SuperSecured::Set("login", std::int32_t{1});
    co_await engine::seconds(0.2);

    SetLocaltem();
    ServerFeedback::message(AccountTexts::kLoginSuccessful);
    if (HomeUIManager::Instance) HomeUIManager::Instance->ResetUI();
    co_await engine::seconds(0.1);

    // The instance is tested again because it may have gone during the waits. These calls rearm
    // the timers that cancelMethods ended.
    if (ContinueAPI::insta) {
        ContinueAPI::insta->checkContinueAdvInternet(true);
        ContinueAPI::insta->checkContinueCheckUp(true);
    }
    if (MessageManager::insta) MessageManager::insta->checkDataSync(true);
    if (ContinueAPI::insta) ContinueAPI::insta->checkPendingScore(true);
    if (AdServer::insta) AdServer::insta->loadAd();
    checkUpdate();
}
