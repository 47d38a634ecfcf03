/*
 * Fills one ad card from its entry and reports its view, click and call to the ad service. Showing
 * the card tries the view report at once; while it cannot be sent, a timer tries again. The three
 * kinds share adInteraction, which learns its kind from adTypeInter, so each caller sets that
 * field just before starting the task. The isViewed, isClicked and isCalled flags are set only on
 * a successful answer, so a failed report does not count as sent.
 */
#include "ads/AdDetails.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "ads/AdListAnswer.h"
#include "ads/AdServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "server/APIManager.h"
#include "server/ServerFeedback.h"
#include "server/ServerRequest.h"
#include "state/SuperSecured.h"

namespace {

constexpr char kNaira[] = "\xE2\x82\xA6 ";

// A card may lack a display element, so this and setText pass over null pointers.
void show(engine::GameObject* object, bool visible) {
    if (object) object->setActive(visible);
}

void setText(engine::Text* text, std::string value) {
    if (text) text->setText(std::move(value));
}

/// A whole number written in decimal, nothing else; nullopt otherwise.
std::optional<long long> wholeNumber(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that does not fit, so "2x" leaves stop short of end and
    // is refused. A leading space or plus sign is refused too, while "-1" passes.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void AdDetails::onEnable() { viewAd(); }

void AdDetails::onDisable() {
    cancelInvoke();
    gameObject().destroy();
}

// The card gives up its own hold on the texture before the cache key is released. An empty adImage
// means that no picture was ever assigned.
void AdDetails::onDestroy() {
    adTexture.reset();
    if (!adImage.empty() && engine().hasRenderer()) engine().renderer().textures().release(adImage);
}

int AdDetails::litStars(std::int32_t rating) {
    // This comes to a tenth of the rating: 45 gives 4.5 and lights 4, 55 gives 5.5 and lights 6.
    const float halves = static_cast<float>(rating) / 20.0f * 2.0f;
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(halves));
}

void AdDetails::setValuesofText() {
    if (canvasAd) canvasAd->setSprite(adImage);
    setText(nameText, name);
    setText(busNameText, bus_name);
    setText(eventTimeText, start_date + " - " + end_date);

    show(paidTypeObj, false);
    show(freeTypeObj, false);
    show(negoTypeObj, false);
    // Unreadable text becomes -1 and lands in the default case with the unknown numbers, which
    // leaves all three price groups hidden.
    switch (wholeNumber(price_status).value_or(-1)) {
        case 0:
            show(paidTypeObj, true);
            setText(priceOriText, kNaira + price);
            setText(priceDisText, kNaira + dis_price);
            setText(discText, std::to_string(discount) + " % OFF");
            break;
        case 1:
            show(freeTypeObj, true);
            break;
        case 2:
            show(negoTypeObj, true);
            break;
        default:
            break;
    }
    show(delivObj, deliverable != 0);

    if (rating == 0) return;
    // The clamp keeps the loop inside ratingImg: with five images, a rating of 100 gives 10 and is
    // cut to 5, and a negative rating lights none.
    const int lit = std::clamp(litStars(rating), 0, static_cast<int>(ratingImg.size()));
    for (int i = 0; i < lit; ++i)
        if (ratingImg[i]) ratingImg[i]->setColor(engine::Color::white());
}

void AdDetails::scheduleViewAd() {
    // Since viewAd cancels the timer on entry and schedules a new one if it still cannot report,
    // tries follow one another at the first delay, not at the period.
    invokeRepeating("viewAd", kViewRetryDelay, kViewRetryPeriod, [this] { viewAd(); });
}

void AdDetails::viewAd() {
    adTypeInter = kView;
    cancelInvoke();
    if (engine().reachability().reachable() && AdServer::allAdLoaded && !isViewed) {
        startTask(adInteraction(kViewEvent));
        return;
    }
    scheduleViewAd();
}

void AdDetails::clickAd() {
    adTypeInter = kClick;
    // Offline, or once reported, the link opens straight away; otherwise adInteraction opens it
    // after a successful answer.
    if (!engine().reachability().reachable() || isClicked) {
        engine().links().open(product_url);
        return;
    }
    startTask(adInteraction(kClickEvent));
}

void AdDetails::callAd() {
    adTypeInter = kCall;
    if (!engine().reachability().reachable() || isCalled) {
        engine().links().open("tel:" + bus_phone);
        return;
    }
    startTask(adInteraction(kCallEvent));
}

std::string AdDetails::modeName() {
    return "Zelvar: " + SuperSecured::GetString("GameType", "test") + " Mode";
}

engine::Task<> AdDetails::adInteraction(std::string type) {
    // Copied before the wait, because another tap can change adTypeInter while the request is
    // under way.
    const std::int32_t kind = adTypeInter;
    if (!APIManager::clientID || APIManager::clientID->empty()) co_return;
    const bool userAction = kind != kView;
    // Only a report the user asked for raises the loading overlay.
    std::optional<ServerFeedback::Loading> loading;
    if (userAction) loading.emplace();

    ServerRequest::Form form(serverURL + type, ServerRequest::Access::Authorised);
    form.add("customer_id", *APIManager::clientID);
    form.add("ad_id", id);
    form.add("ip_address", deviceId);
    form.add("mode_name", modeName());
    form.add("user_name", APIManager::user_name.value_or(""));
    // The list reader keeps the class exactly as written, so its doubled backslashes are reduced
    // only here.
    form.add("type", AdListAnswer::unescapeBackslashPairs(adclass));
    const ServerRequest::Answer answer = co_await ServerRequest::post(engine(), std::move(form));

    if (answer.timedOut()) {
        if (!isViewed) scheduleViewAd();
    } else if (answer.succeeded()) {
        if (kind == kView) {
            // A timer left running would find isViewed set and keep rescheduling itself.
            cancelInvoke();
            isViewed = true;
        } else if (kind == kClick) {
            isClicked = true;
            engine().links().open(product_url);
        } else {
            isCalled = true;
            engine().links().open("tel:" + bus_phone);
        }
    }
}
