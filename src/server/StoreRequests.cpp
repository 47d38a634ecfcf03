// The shop's requests of APIManager: the store list when the shop opens, and
// buying an item.

#include <optional>

#include "engine/Engine.h"
#include "menus/home/HomeUIManager.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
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
constexpr char kOpenAgainToSee[] =
    " The purchase may have gone through: open the shop again once you are online to see your coins and "
    "items as the server has them.";

void showMessage(const std::string& text) {
    if (MessageManager::insta) MessageManager::insta->showMessageBox(text);
}
void showLoading(bool show) {
    if (MessageManager::insta) MessageManager::insta->loadingShow(show);
}
void openShop() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->StoreBtn();
}
void updateCoins() {
    if (HomeUIManager::Instance) HomeUIManager::Instance->UpdateCoins();
}

}  // namespace

void APIManager::StoreBtn() { startTask(storeList()); }

engine::Task<> APIManager::storeList() {
    showLoading(true);
    ServerRequest::Form form(serverURL + "access_store", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.timedOut()) {
        openShop();
        showLoading(false);
        showMessage(kViewingOffline);
        co_return;
    }
    if (answer.unauthorized()) {
        resetData();
        co_return;
    }
    if (answer.failed() && answer.status != 403) showMessage(kViewingOffline);
    if (answer.succeeded()) startTask(storeFollowUp(answer.body));
    openShop();
    showLoading(false);
}

engine::Task<> APIManager::storeFollowUp(std::string body) {
    co_await engine::seconds(0.2);
    const std::optional<StoreAnswer> answer = StoreAnswer::read(body);
    if (!answer) co_return;
    if (answer->coins() != currentCoins) {
        SuperSecured::SetFloat("coin_balance", answer->coinText());
        currentCoins = answer->coins();
    }
    co_await engine::seconds(0.1);
    updateCoins();
    resetLocalItem();
    co_await engine::seconds(0.1);
    applyServerItems(answer->items());
    openShop();
    updateCoins();
}

void APIManager::itmBuyButton(const std::string& itemID) {
    if (ContinueAPI::insta && !ContinueAPI::insta->checkbasicInternet(true)) return;
    if (itemID.empty()) {
        showMessage(kInvalidPurchase);
        return;
    }
    // A second tap while the first buy is under way would pay twice for one item.
    if (isRunning(buy_)) return;
    buy_ = startTask(buyItem(itemID));
}

engine::Task<> APIManager::buyItem(std::string itemID) {
    showLoading(true);
    if (!clientID || clientID->empty()) {
        showLoading(false);
        co_return;
    }
    ServerRequest::Form form(serverURL + "buy_item", ServerRequest::Access::Authorised);
    form.add("customer_id", *clientID);
    form.add("item_id", itemID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.timedOut()) {
        showLoading(false);
        showMessage(ServerTexts::kNoInternet);
        co_await storeAfterBuy(ServerTexts::kNoInternet);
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
            showMessage(message.empty() ? kPurchaseError : message);
        } else if (refusal.has("type")) {
            showMessage(ServerTexts::kSomethingWentWrong);
        } else {
            showMessage(ServerTexts::kNoActiveInternet);
        }
        showLoading(false);
        // A refusal ("already owned", say) may mean the shop's copy is behind the server.
        co_await storeAfterBuy(refusal.has("type") ? std::nullopt
                                                   : std::optional<std::string>(ServerTexts::kNoActiveInternet));
        co_return;
    }
    // The follow-up runs inside this task, so the buy counts as under way until
    // it has been applied.
    co_await buyFollowUp(answer.body);
}

engine::Task<> APIManager::buyFollowUp(std::string body) {
    co_await engine::seconds(0.3);
    const ServerEnvelope envelope = ServerEnvelope::parse(body);
    if (!envelope.hasTypeAndData()) {
        showLoading(false);
        showMessage(ServerTexts::kSomethingWentWrong);
        co_return;
    }
    const std::optional<StoreAnswer> answer = StoreAnswer::read(body);
    if (!answer) {
        showLoading(false);
        co_return;
    }
    SuperSecured::SetFloat("coin_balance", answer->coinText());
    currentCoins = answer->coins();
    updateCoins();
    co_await engine::seconds(0.1);
    showMessage(kPurchased);
    resetLocalItem();
    co_await engine::seconds(0.2);
    applyServerItems(answer->items());
    showLoading(false);
    if (HomeUIManager::Instance) HomeUIManager::Instance->updateStoreUI();
}

engine::Task<> APIManager::storeAfterBuy(std::optional<std::string> lost) {
    ServerRequest::Form form(serverURL + "access_store", ServerRequest::Access::Authorised);
    form.addIfPresent("customer_id", clientID);
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));
    if (answer.unauthorized()) {
        resetData();
        co_return;
    }
    const std::optional<StoreAnswer> store =
        answer.succeeded() ? StoreAnswer::read(answer.body) : std::optional<StoreAnswer>();
    if (!store) {
        if (lost) showMessage(*lost + kOpenAgainToSee);
        co_return;
    }
    SuperSecured::SetFloat("coin_balance", store->coinText());
    currentCoins = store->coins();
    resetLocalItem();
    applyServerItems(store->items());
    updateCoins();
    if (HomeUIManager::Instance) HomeUIManager::Instance->updateStoreUI();
    if (lost) showMessage(kMayHaveGoneThrough);
}
