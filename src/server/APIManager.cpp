/*
 * Holds the account and item state of the server client in static fields, backed by `SuperSecured`
 * storage, and manages the one instance allowed to act on it. `awake` claims that role, and
 * `start` then reads items and login state from storage before it begins the background checks.
 * Later, `applyServerItems` brings ownership into line with the server, and `resetData` handles a
 * forced logout. Because the fields are static, they belong to the program and not to a scene.
 */
#include "server/APIManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/SingleInstance.h"
#include "engine/platform/DebugLog.h"
#include "gameplay/SceneIndex.h"
#include "menus/shop/ShopCatalogue.h"
#include "server/ContinueAPI.h"
#include "server/ServerFeedback.h"
#include "server/ServerTexts.h"
#include "state/SuperSecured.h"

APIManager* APIManager::insta = nullptr;
// An optional without a value means that nothing has been set, which is different from an empty
// text.
std::optional<std::string> APIManager::login_email, APIManager::login_password;
std::optional<std::string> APIManager::reg_fname, APIManager::reg_lname, APIManager::reg_username,
    APIManager::reg_phone, APIManager::reg_address, APIManager::reg_email, APIManager::reg_pass,
    APIManager::reg_cpass;
std::optional<std::string> APIManager::reg_state, APIManager::reg_date, APIManager::reg_month,
    APIManager::reg_year;
std::optional<std::string> APIManager::clientID, APIManager::accessToken, APIManager::user_name;
std::optional<std::string> APIManager::_level_name;
std::int64_t APIManager::_level_id = 0;
std::int32_t APIManager::_rating = 0;
std::int32_t APIManager::currentAttempt = 0;
float APIManager::currentCoins = 0.0f;
// Indexed directly by item number, with 1 for owned and 0 for not owned.
std::array<std::int32_t, APIManager::kItemCount> APIManager::localItems{};
std::int32_t APIManager::locItem1 = 0, APIManager::locItem2 = 0;
std::int64_t APIManager::locScoreID = 0;
std::int32_t APIManager::locStatus = 0;
std::int32_t APIManager::locHour = 0, APIManager::locMin = 0, APIManager::locSec = 0,
             APIManager::locmiliSec = 0;
std::int32_t APIManager::bestHour = 0, APIManager::bestMin = 0, APIManager::bestSec = 0,
             APIManager::bestmiliSec = 0;
std::optional<std::string> APIManager::compBestScore;
std::int64_t APIManager::levelButtonNo = 0;
bool APIManager::logOut = false;
bool APIManager::isTutorial = false;

// Touches memory only, not storage. The fields are grouped by type so that each loop can use one
// pointer type; a new static must be added here too, or its value carries over into the next game
// of the same process.
void APIManager::resetStatics() {
    insta = nullptr;
    for (auto* text : {&login_email, &login_password, &reg_fname, &reg_lname, &reg_username, &reg_phone,
                       &reg_address, &reg_email, &reg_pass, &reg_cpass, &reg_state, &reg_date, &reg_month,
                       &reg_year, &clientID, &accessToken, &user_name, &_level_name, &compBestScore}) {
        text->reset();
    }
    for (auto* number : {&_rating, &currentAttempt, &locItem1, &locItem2, &locStatus, &locHour, &locMin,
                         &locSec, &locmiliSec, &bestHour, &bestMin, &bestSec, &bestmiliSec}) {
        *number = 0;
    }
    locScoreID = 0;
    _level_id = 0;
    levelButtonNo = 0;
    currentCoins = 0.0f;
    localItems.fill(0);
    logOut = false;
    isTutorial = false;
}

void APIManager::awake() {
    // A later duplicate returns here with `isFirstInstance_` still false, so its `start` and
    // `onDisable` do nothing.
    if (!engine::claimSingleInstance(insta, *this)) return;
    isFirstInstance_ = true;
    engine().setTargetFrameRate(60);
}

void APIManager::start() {
    if (!isFirstInstance_) return;
    engine().setKeepScreenAwake(true);
    logOut = false;
    SetLocaltem();
    loadLoginState();
    if (ContinueAPI::insta) {
        ContinueAPI::insta->checkContinueAdvInternet(true);
        ContinueAPI::insta->checkContinueCheckUp(true);
        ContinueAPI::insta->checkPendingScore(true);
    }
}

void APIManager::onDisable() {
    if (isFirstInstance_) SuperSecured::Save();
}

void APIManager::onDestroy() { engine::releaseSingleInstance(insta, *this); }

void APIManager::SetLocaltem() {
    for (int n = 1; n < kItemCount; ++n) localItems[n] = SuperSecured::GetInt("item_" + std::to_string(n), 0);
    // Set after the loop, because storage may have no entry for the defaults and the loop would
    // leave them at 0. The numbers must match those in `alwaysOwned`.
    localItems[10] = 1;
    localItems[4] = 1;
    localItems[5] = 1;
}

void APIManager::resetLocalItem() {
    for (int n : {14, 15, 16}) {
        localItems[n] = 0;
        SuperSecured::Set("item_" + std::to_string(n), std::int32_t{0});
    }
}

void APIManager::applyServerItems(engine::JsonValue items) {
    // An answer without a list says nothing about the items: it must not take them all away.
    if (!items.isArray()) return;
    // Marks what the server named, so the second loop can find stored items it did not name. An
    // empty array is still a list: it takes away everything except the always-owned items.
    std::array<bool, kItemCount> listed{};
    for (const engine::JsonValue& entry : items.elements()) {
        const std::optional<long long> n = entry.asInt();
        // The check for a value comes first, so `*n` is read only when there is one, and the range
        // check protects the array accesses below. With 18 slots, 17 passes while 0 and 18 are
        // ignored.
        if (!n || *n < 1 || *n >= kItemCount) {
            // Cut short: the entry is whatever the server sent.
            if (insta)
                insta->engine().log().write("Ignored item " + std::string(entry.rawText().substr(0, 40)) +
                                            " in the server's item list");
            continue;
        }
        listed[*n] = true;
        // Storage is written only when the flag in memory was 0, so a repeated number or an item
        // already owned causes no further write.
        if (localItems[*n] == 0) SuperSecured::Set("item_" + std::to_string(*n), std::int32_t{1});
        localItems[*n] = 1;
    }
    // The server's list is the truth: a flag it does not back (one set on the device, say) goes.
    for (int n = 1; n < kItemCount; ++n) {
        // For example, with items 2 and 7 stored and a server list of 2 and 30, the 30 is ignored,
        // 2 stays, and 7 is cleared in memory and storage.
        if (listed[n] || alwaysOwned(n) || SuperSecured::GetInt("item_" + std::to_string(n), 0) == 0)
            continue;
        localItems[n] = 0;
        SuperSecured::Set("item_" + std::to_string(n), std::int32_t{0});
    }
    // Must come last, since it judges the chosen slots by the ownership flags just updated.
    keepChoicesOwned();
}

bool APIManager::alwaysOwned(int item) { return item == 4 || item == 5 || item == 10; }

void APIManager::keepChoicesOwned() {
    const auto fallBack = [](const char* key, std::int32_t byDefault, const auto& slots) {
        const std::int32_t chosen = SuperSecured::GetInt(key, byDefault);
        // The stored choice is a slot counted from 1, not an item number: choice 3 reads
        // `slots[2]`, whose `item` is then looked up. A choice outside the table is left alone,
        // and this check also keeps the index valid.
        if (chosen < 1 || chosen > static_cast<std::int32_t>(slots.size())) return;
        if (localItems[slots[static_cast<std::size_t>(chosen - 1)].item] == 0)
            SuperSecured::Set(key, byDefault);
    };
    fallBack("CurrentPlayer", 1, ShopCatalogue::kPlayers);
    fallBack("CurrentBall", 1, ShopCatalogue::kBalls);
    fallBack("CurrentBackground", 4, ShopCatalogue::kBackgrounds);
}

void APIManager::loadLoginState() {
    auto loadText = [](std::optional<std::string>& field, const char* key) {
        std::string stored = SuperSecured::GetString(key, "");
        if (!stored.empty()) field = std::move(stored);
    };
    loadText(clientID, "customer_id");
    loadText(accessToken, "access_token");
    loadText(user_name, "user_name");
    // The numeric fields are overwritten on every call, so after storage has been wiped they take
    // the defaults given here.
    currentCoins = SuperSecured::GetFloat("coin_balance", 0.0f);
    currentAttempt = SuperSecured::GetInt("attempts_left", 0);
    locScoreID = SuperSecured::GetId("score_id", 0);
    locStatus = SuperSecured::GetInt("status", 0);
    locHour = SuperSecured::GetInt("Hours", 0);
    locMin = SuperSecured::GetInt("Minutes", 0);
    locSec = SuperSecured::GetInt("Seconds", 0);
    locmiliSec = SuperSecured::GetInt("MilliSeconds", 0);
    _level_name = SuperSecured::GetString("level_name", "Level 1");
    _level_id = SuperSecured::GetId("level_id", 1);
    _rating = SuperSecured::GetInt("rating", 0);
}

void APIManager::resetData() {
    // Background work is cancelled before the wipe, so that it does not go on while the storage is
    // being emptied.
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    SuperSecured::DeleteAll();
    resetLocalItem();
    // Runs after the wipe so that it reads empty storage: the purchased items drop to 0 and the
    // three defaults are set again.
    SetLocaltem();
    loadLoginState();
    logOut = true;
    ServerFeedback::message(ServerTexts::kLoggedInElsewhere);
    ServerFeedback::hideLoading();
    engine().scenes().loadScene(kHomeScene);
}
