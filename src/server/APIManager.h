#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "server/AppVersion.h"

/// The game server client. Its static fields are the login state: who is logged in, coins and attempts,
/// level, owned items, the boosters chosen for the next game, the pending competitive result and the
/// values typed into the account forms. The first instance of a run survives every scene load.
class APIManager : public engine::Component {
  public:
    static constexpr int kItemCount = 18;  ///< index = item number; index 0 is not an item

    static APIManager* insta;

    std::string serverURL;  ///< the game server's base address, ending in "/"; endpoint names follow it
    std::string deviceId;   ///< the device's identifier as the servers know it
    std::string appVersion = installedAppVersion();  ///< compared with the published version
    static constexpr double kVersionTimeoutSeconds = 15.0;

    static std::optional<std::string> login_email, login_password;
    static std::optional<std::string> reg_fname, reg_lname, reg_username, reg_phone, reg_address, reg_email,
        reg_pass, reg_cpass;
    static std::optional<std::string> reg_state, reg_date, reg_month, reg_year;
    static std::optional<std::string> clientID, accessToken, user_name;
    static std::optional<std::string> _level_name;
    static std::int64_t _level_id;
    static std::int32_t _rating;
    static std::int32_t currentAttempt;
    static float currentCoins;
    static std::array<std::int32_t, kItemCount> localItems;
    static std::int32_t locItem1, locItem2;
    static std::int64_t locScoreID;
    static std::int32_t locStatus;
    static std::int32_t locHour, locMin, locSec, locmiliSec;
    static std::int32_t bestHour, bestMin, bestSec, bestmiliSec;
    static std::optional<std::string> compBestScore;
    static std::int64_t levelButtonNo;
    static bool logOut;
    static bool isTutorial;

    void awake() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

    /// Owned items from storage; the default background, footballer and ball are always owned.
    static void SetLocaltem();
    /// Clears the three boosters in memory and in storage.
    static void resetLocalItem();
    /// Takes over a server's list of owned item numbers (a JSON array), in memory and in storage: the
    /// items it names are owned and every other one is not, but for the always-owned 4, 5 and 10; a
    /// chosen footballer, ball or background no longer owned falls back to the default. An entry that is
    /// not an item number (1…17) is ignored and logged.
    static void applyServerItems(engine::JsonValue items);
    static bool alwaysOwned(int item);

    /// Fills the stored part of the login state from storage (start and forced logout).
    static void loadLoginState();
    /// Every static back to its value when the program starts (tests run several games in one process).
    static void resetStatics();

    /// Takes over a level and rating the server reported, in memory and in storage; outside a login a
    /// changed level is shown as a promotion or demotion.
    static void checkLevel(const std::string& levelName, std::int64_t levelId, std::int32_t rating,
                           bool login);

    /// Sends the registration form when there is a network. A made account is not logged in: the login
    /// panel opens.
    void userRegister();
    /// Sends the login form when there is a network and both login values have been taken from their
    /// fields; a successful login installs the account and restarts the background work.
    void userLogin();
    /// Whether a user name (an e-mail address) is still free: `callback(true)` when it is, `callback(false)`
    /// when it is taken; no answer in time and every other outcome call nothing. The task belongs to the
    /// form field that asked, so hiding the field stops it.
    engine::Task<> checkUserName(std::string username, std::function<void(bool)> callback);
    engine::Task<> checkEmail(std::string emailID, std::function<void(bool)> callback);

    /// The shop button: asks the server for the coin balance and the owned items, and opens the shop
    /// with the device's copy at once (refreshed when the answer has been applied).
    void StoreBtn();
    /// Buys item `itemID` (its number as decimal text). Coins and ownership change only by the server's
    /// answer; a call while a buy is under way sends nothing.
    void itmBuyButton(const std::string& itemID);
    /// The access check before the booster choice: attempts and owned boosters from the server.
    void compPlayBtn();
    /// Asks the server to open the record of a competitive game with the chosen boosters.
    void startCompBtn();
    /// Cancels the unfinished record the server reported.
    void overridePlayBtn();
    /// Plays the open game the override panel offers: this device's own, whose start answer was lost.
    void playOpenGame();
    /// Sends the finished competitive game's result; the result stays stored until the server records it.
    void submitScoreBtn();

    /// The forced logout after the account logged in on another device: the background work stops,
    /// storage is wiped, the login state is reloaded from it, the notice is shown and the home scene
    /// loads. Closing the notice quits the app.
    void resetData();

    /// Looks for a newer app version in the background when there is a network; a new check replaces a
    /// running one. A published version other than `appVersion` is announced in the message box.
    void checkUpdate();

  private:
    static void keepChoicesOwned();
    engine::Task<> askVersion();
    engine::Task<> registration();
    engine::Task<> login();
    engine::Task<> checkAvailability(std::string endpoint, std::string field, std::string value,
                                     std::function<void(bool)> callback);
    engine::Task<> storeList();
    engine::Task<> storeFollowUp(std::string body);
    engine::Task<> buyItem(std::string itemID);
    engine::Task<> buyFollowUp(std::string body);
    /// After a buy whose answer was lost or refused: the shop takes coins and items from a new store
    /// list, since the server may have charged and granted the item all the same. `lost` (the text shown
    /// for the lost answer) says the answer never came, so the player hears that the buy may have gone
    /// through.
    engine::Task<> storeAfterBuy(std::optional<std::string> lost);
    engine::Task<> checkCompPlay();
    engine::Task<> startCompPlay();
    engine::Task<> overrideCompPlay();
    engine::Task<> submitScore();
    /// Forgets the result of a record the override closed, and asks for a check-up.
    static void clearPendingResult();

    bool isFirstInstance_ = false;
    engine::TaskHandle versionQuery_;
    engine::TaskHandle buy_;  ///< the buy under way, from the request to the end of its follow-up
    engine::TaskHandle accessCheck_, start_, override_, submission_;
};
