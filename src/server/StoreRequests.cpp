// The shop's requests of APIManager: the store list when the shop opens, and
// buying an item.

#include <optional>

#include "engine/Engine.h"
#include "menus/home/HomeUIManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "server/ServerTexts.h"
#include "server/StoreAnswer.h"
#include "state/SuperSecured.h"

namespace {

constexpr char kViewingOffline[] = "No Internet Connection. You are viewing store Offline";
constexpr char kInvalidPurchase[] = "Invalid purchase";
constexpr char kPurchaseError[] = "Purchase error";
constexpr char kPurchased[] = "Purchased successfully";
constexpr char kMayHaveGoneThrough[] =
    "The purchase may have gone through. The shop now shows your coins and items as the server has them.";
// The leading space matters: storeAfterBuy appends this to the network text it was handed, so the
// two read as consecutive sentences.
constexpr char kOpenAgainToSee[] =
    " The purchase may have gone through: open the shop again once you are online to see your coins and "
    "items as the server has them.";

// Does nothing when no HomeUIManager exists, so a task that resumes after the menu is gone can
// still call it.
void openShop() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->StoreBtn();
}
void updateCoins() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->UpdateCoins();
}

}  // namespace

void APIManager::StoreBtn() { startTask(storeList()); }

// Opens the shop on every outcome except an unauthorised one, which resets the data and stops. A
// time-out or a failure shows what the device already holds along with the offline text; a success
// opens the shop at once and leaves the server's figures to storeFollowUp, which opens it a second
// time.
engine::Task<> APIManager::storeList() {
    ServerFeedback::Loading loading;
    ServerRequest::Form form(serverURL + "access_store", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.timedOut()) {
        openShop();
        ServerFeedback::message(kViewingOffline);
        co_return;
    }
    if (answer.unauthorized()) {
        resetData();
        co_return;
    }
    // A 403 still opens the shop, but without the offline text, since the server did answer.
    if (answer.failed() && answer.status != 403) ServerFeedback::message(kViewingOffline);
    // Started as a task of its own, not awaited, so openShop below does not wait for the
    // follow-up's pauses.
    if (answer.succeeded()) startTask(storeFollowUp(answer.body));
    openShop();
}

// Takes the body by value because the coroutine outlives the answer it was copied from: storeList
// finishes while this one is still waiting.
engine::Task<> APIManager::storeFollowUp(std::string body) {
    co_await engine::seconds(0.2);
    const std::optional<StoreAnswer> answer = StoreAnswer::read(body);
    if (!answer) co_return;
    // An unchanged balance skips the write to the store. When it differs, the stored copy and
    // currentCoins change together: the stored one is rounded to three decimals, so "12.3456" is
    // kept as "12.346" while currentCoins holds the unrounded float.
    if (answer->coins() != currentCoins) {
        SuperSecured::SetFloat("coin_balance", answer->coinText());
        currentCoins = answer->coins();
    }
    co_await engine::seconds(0.1);
    updateCoins();
    // The local items are reset before the server's list is applied, the same order as in
    // buyFollowUp and storeAfterBuy; swapped, the reset would come after the new list.
    resetLocalItem();
    co_await engine::seconds(0.1);
    applyServerItems(answer->items());
    openShop();
    updateCoins();
}

// Checks in order: a network, an item id, and no buy under way. Only then does buy_ take the new
// task, which is the handle the next tap is tested against.
void APIManager::itmBuyButton(const std::string& itemID) {
    if (!ContinueAPI::online(true)) return;
    if (itemID.empty()) {
        ServerFeedback::message(kInvalidPurchase);
        return;
    }
    // A second tap while the first buy is under way would pay twice for one item.
    if (isRunning(buy_)) return;
    buy_ = startTask(buyItem(itemID));
}

// Sends the buy and then brings the local copy in line with the server. A success goes to
// buyFollowUp; a time-out or refusal goes to storeAfterBuy, which asks for the store list again.
// An unauthorised answer resets the data and asks for nothing more.
engine::Task<> APIManager::buyItem(std::string itemID) {
    ServerFeedback::Loading loading;
    if (!clientID || clientID->empty()) co_return;
    ServerRequest::Form form(serverURL + "buy_item", ServerRequest::Access::Authorised);
    form.add("customer_id", *clientID);
    form.add("item_id", itemID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.timedOut()) {
        ServerFeedback::message(ServerTexts::kNoInternet);
        // A timed-out request may still have reached the server, so the text is passed on as
        // "lost" to mark the outcome as unknown.
        std::optional<std::string> lost(ServerTexts::kNoInternet);
        co_await storeAfterBuy(std::move(lost));
        co_return;
    }
    if (answer.unauthorized()) {
        resetData();
        co_return;
    }
    if (answer.failed()) {
        const ServerEnvelope refusal = ServerEnvelope::parse(answer.body);
        if (refusal.typeIs("error")) {
            const std::string message = refusal.message().value_or("");
            ServerFeedback::message(message.empty() ? kPurchaseError : message);
        } else if (refusal.has("type")) {
            ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        } else {
            ServerFeedback::message(ServerTexts::kNoActiveInternet);
        }
        // A refusal ("already owned", say) may mean the shop's copy is behind the server.
        std::optional<std::string> lost;
        // A body with a "type" is the server's own verdict, so the outcome is known and "lost"
        // stays empty. A failure without one, such as a plain error page, says nothing about the
        // buy and is treated like a time-out.
        if (!refusal.has("type")) lost = ServerTexts::kNoActiveInternet;
        co_await storeAfterBuy(std::move(lost));
        co_return;
    }
    // The follow-up runs inside this task, so the buy counts as under way, and the overlay stays up,
    // until it has been applied.
    co_await buyFollowUp(answer.body);
}

engine::Task<> APIManager::buyFollowUp(std::string body) {
    co_await engine::seconds(0.3);
    const ServerEnvelope envelope = ServerEnvelope::parse(body);
    if (!envelope.hasTypeAndData()) {
        ServerFeedback::message(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    const std::optional<StoreAnswer> answer = StoreAnswer::read(body);
    if (!answer) co_return;
    // Written without comparing against currentCoins first, unlike in storeFollowUp.
    SuperSecured::SetFloat("coin_balance", answer->coinText());
    currentCoins = answer->coins();
    updateCoins();
    co_await engine::seconds(0.1);
    ServerFeedback::message(kPurchased);
    resetLocalItem();
    co_await engine::seconds(0.2);
    applyServerItems(answer->items());
    if (HomeUIManager::Instance) HomeUIManager::Instance->updateStoreUI();
}

// Fetches the store list after a buy that did not succeed. "lost" holds the network text when the
// outcome of the buy is unknown and is empty when the server refused it; it decides only whether
// the player is told that the purchase may have gone through.
engine::Task<> APIManager::storeAfterBuy(std::optional<std::string> lost) {
    ServerRequest::Form form(serverURL + "access_store", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.unauthorized()) {
        resetData();
        co_return;
    }
    // A failed request and an unusable body both end up as an empty "store", so the one test below
    // covers them.
    const std::optional<StoreAnswer> store =
        answer.succeeded() ? StoreAnswer::read(answer.body) : std::optional<StoreAnswer>();
    if (!store) {
        if (lost) ServerFeedback::message(*lost + kOpenAgainToSee);
        co_return;
    }
    // No wait separates these steps, so balance, items and shop view change within one resumption
    // of the task.
    SuperSecured::SetFloat("coin_balance", store->coinText());
    currentCoins = store->coins();
    resetLocalItem();
    applyServerItems(store->items());
    updateCoins();
    if (HomeUIManager::Instance) HomeUIManager::Instance->updateStoreUI();
    if (lost) ServerFeedback::message(kMayHaveGoneThrough);
}
