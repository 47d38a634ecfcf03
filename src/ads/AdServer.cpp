/*
 * Loads the ads, builds their cards and runs the countdown of the panel that shows them. loadAd
 * starts loadAdsServer, which fetches the list and passes it to saveCheckUp, where each picture is
 * fetched before its card is placed. adProgress marks a load under way and blocks a second one, so
 * each way out of a load must clear it. allAdLoaded turns true only after the whole list is
 * handled, and both the panel and the cards' view reports depend on it.
 */
#include "ads/AdServer.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "ads/AdDetails.h"
#include "ads/AdListAnswer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/SingleInstance.h"
#include "engine/Time.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/SceneIndex.h"
#include "server/APIManager.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"

AdServer* AdServer::insta = nullptr;
bool AdServer::allAdLoaded = false;
bool AdServer::waitforscoreSubmit = false;

namespace {

/// A number in its shortest decimal form: 30 as "30", 7.5 as "7.5".
std::string shortestDecimal(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

void AdServer::awake() {
    if (!engine::claimSingleInstance(insta, *this)) return;
}

void AdServer::start() {
    // In a copy, insta points at the first instance; without this test the copy would begin a load
    // of its own.
    if (insta != this) return;
    remainTimer = adShowTimer;
    if (adShowCounter) adShowCounter->setText(shortestDecimal(adShowTimer));
    loadAd();
}

void AdServer::onDestroy() { engine::releaseSingleInstance(insta, *this); }

void AdServer::loadAd() {
    if (!engine().reachability().reachable() || adProgress) return;
    if (allAdLoaded) return;
    stopLoad();
    load_ = startTask(loadAdsServer());
}

engine::Task<> AdServer::loadAdsServer() {
    adProgress = true;
    if (!APIManager::clientID || APIManager::clientID->empty()) {
        adProgress = false;
        co_return;
    }
    ServerRequest::Form form(serverURL + "dorvik_ads", ServerRequest::Access::Authorised);
    form.add("customer_id", *APIManager::clientID);
    const ServerRequest::Answer answer =
        co_await ServerRequest::post(engine(), std::move(form), kTimeoutSeconds);
    if (!answer.succeeded()) {
        adProgress = false;
        co_return;
    }
    co_await saveCheckUp(answer.body);
}

// The text is taken by value so that it lives in this coroutine's frame across the waits.
engine::Task<> AdServer::saveCheckUp(std::string myData) {
    co_await engine::seconds(kBuildDelaySeconds);
    const std::optional<AdListAnswer> list = AdListAnswer::read(myData);
    if (!list) {
        adProgress = false;
        co_return;
    }
    // Done only once the new list has proved readable. From here on, a failure leaves the cards
    // placed so far with allAdLoaded still false, and the next load clears them away here.
    dropPlacedCards();
    adCount = 0;
    ++loadNumber_;
    for (const std::optional<AdEntry>& ad : list->ads) {
        // Ads beyond the panel's places are left out; the panel shows those that fit.
        if (adCount >= static_cast<std::int32_t>(adPoz.size())) break;
        if (!ad || !adObj || !cardTemplate || !engine().hasRenderer()) {
            adProgress = false;
            co_return;
        }
        const ServerRequest::Answer picture = co_await ServerRequest::get(
            engine(), ad->pictureUrl, kTimeoutSeconds, ServerRequest::Fetch::Picture);
        if (!picture.succeeded()) {
            adProgress = false;
            co_return;
        }
        // The first card of the second load gets "ad/2/0". placeCard raises adCount, so the key
        // has to be built before that call.
        std::string key = "ad/" + std::to_string(loadNumber_) + "/" + std::to_string(adCount);
        if (!engine().renderer().textures().loadFromBytes(key, picture.body)) {
            adProgress = false;
            co_return;
        }
        placeCard(*ad, std::move(key), *adObj);
    }
    // An empty list also ends here, as loaded with no cards.
    allAdLoaded = true;
    adProgress = false;
}

void AdServer::placeCard(const AdEntry& ad, std::string pictureKey, engine::GameObject& panel) {
    AdDetails& card = cardTemplate(panel, static_cast<std::size_t>(adCount));
    engine::GameObject& object = card.gameObject();
    // The index is in range because saveCheckUp leaves its loop once adCount reaches the number of
    // positions.
    if (auto* rect = object.getComponent<engine::RectTransform>()) rect->setAnchoredPosition(adPoz[adCount]);
    object.local().rotation = 0.0f;
    ++adCount;

    // Assigns only the AdEntry part, leaving the card's display pointers and report flags as they
    // were.
    static_cast<AdEntry&>(card) = ad;
    card.adTexture = engine().renderer().textures().picture(pictureKey);
    // The key is moved away here, so the texture lookup comes first; setValuesofText needs adImage
    // and therefore comes after.
    card.adImage = std::move(pictureKey);
    card.serverURL = serverURL;
    card.deviceId = deviceId;
    card.setValuesofText();
    cards_.emplace_back(object.handle(), card);
}

void AdServer::dropPlacedCards() {
    for (const auto& card : cards_) {
        // Cards can destroy themselves, so the handle is asked again and a card that has gone is
        // skipped.
        AdDetails* left = card.get();
        if (!left) continue;
        // Never shown, so it never woke and will not drop its picture itself.
        if (engine().hasRenderer()) engine().renderer().textures().release(left->adImage);
        left->gameObject().destroy();
    }
    cards_.clear();
}

// saveCheckUp is awaited inside loadAdsServer, so one handle covers both. A task stopped midway
// does not reach its own reset of adProgress, which is why the callers clear it.
void AdServer::stopLoad() { stopTask(load_); }

void AdServer::checkAdLoading() {
    loadAd();
    // Pressing again replaces the waiting task, so only one leads into the game scene.
    stopTask(gate_);
    gate_ = startTask(waitForAdLoad());
}

// If no load is running or the network is gone, the wait ends at once and the game scene opens
// without ads.
engine::Task<> AdServer::waitForAdLoad() {
    ServerFeedback::Loading loading;
    while (adProgress && engine().reachability().reachable()) co_await engine::nextFrame();
    // A load cut off by a lost network ends here too; the next one starts from the beginning.
    stopLoad();
    cancelInvoke();
    adProgress = false;
    loading.hide();
    engine().scenes().loadScene(kGameScene);
}

void AdServer::showhideAd(bool show) {
    if (show && allAdLoaded) {
        if (adShowCounter) adShowCounter->gameObject().setActive(true);
        if (closeButtonObj) closeButtonObj->setInteractable(false);
        if (adObj) adObj->setActive(true);
        showAd = true;
        return;
    }
    // The gate is left to finish: it is already on its way into the game scene.
    stopLoad();
    cancelInvoke();
    adProgress = false;
    // Cards remove themselves in onDisable, which a card that was never active would not run.
    // Switching the panel on here and off at the end therefore clears them.
    if (adObj) adObj->setActive(true);
    adCount = 0;
    // loadAd returns early while this or adProgress is set, so both are reset before the call.
    allAdLoaded = false;
    cards_.clear();
    loadAd();
    // saveCheckUp pauses before it places anything, so the cards of the new load come after this
    // hiding and are not destroyed by it.
    if (adObj) adObj->setActive(false);
}

void AdServer::update() {
    if (!showAd || waitforscoreSubmit) return;
    remainTimer -= engine().time().deltaTime;
    if (remainTimer < 0.0f) {
        if (adShowCounter) adShowCounter->gameObject().setActive(false);
        showAd = false;
        // Reset for the next showing, since showhideAd does not set the timer itself.
        remainTimer = adShowTimer;
        if (closeButtonObj) closeButtonObj->setInteractable(true);
        if (adShowCounter) adShowCounter->setText(shortestDecimal(adShowTimer));
        return;
    }
    // Adding one makes the counter end on 1 instead of 0: 29.4 seconds left shows 30, and 0.3
    // shows 1.
    const auto whole = static_cast<long long>(std::trunc(remainTimer));
    if (adShowCounter) adShowCounter->setText(std::to_string(whole % 60 + 1));
}

void AdServer::Callingis(std::int32_t type) {
    if (type == 1) engine().links().open("tel:" + supportPhone);
}
