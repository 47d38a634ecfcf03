#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "server/leaderboardData.h"

/// The background half of the server client: whether there is any network for a request about to be
/// sent, the connectivity watch with its no-internet overlay, the periodic check-up of coins, attempts and
/// level, the retry of a pending competitive result, and the level catalogue and leaderboards. The first
/// instance of a run survives every scene load; a copy made by a later load of the home scene removes itself.
/// Its timers run in game time and are started by others (app start, login, return from a game).
class ContinueAPI : public engine::Component {
  public:
    static constexpr float kProbeFirstDelay = 0.2f, kProbePeriod = 5.0f;
    static constexpr double kProbeTimeoutSeconds = 6.0;
    static constexpr float kCheckUpFirstDelay = 2.0f, kCheckUpPeriod = 30.0f;
    static constexpr float kPendingScoreFirstDelay = 1.0f, kPendingScorePeriod = 10.0f;

    static ContinueAPI* insta;

    std::string serverURL;   ///< the game server's base address, ending in "/"
    std::string websiteURL;  ///< the web site's root page, fetched only to probe reachability
    /// The rows of the last leaderboard answer that carried any; the leaderboard screen shows them.
    std::vector<leaderboardData> ldData;

    void awake() override;
    void onDestroy() override;
    void onApplicationFocus(bool hasFocus) override;

    /// True when the device reports any network; otherwise false, and with `showBox` the message box says
    /// so.
    bool checkbasicInternet(bool showBox);
    /// Whether a request may go out: the instance exists and `checkbasicInternet(showBox)` holds.
    static bool online(bool showBox);

    /// Starts (true) or stops (false) the connectivity watch; stopping hides the no-internet overlay.
    void checkContinueAdvInternet(bool check);
    /// One tick of the watch: replaces a probe still waiting with a new one.
    void checkadvancedInternet();

    /// Starts (true) or stops (false) the check-up timer; stopping also stops a check-up in flight.
    void checkContinueCheckUp(bool check);
    /// Sends one check-up now, when there is a network and the user is logged in.
    void checkupData();

    /// Starts (true) or stops (false) the retry timer, only while a competitive result is pending.
    void checkPendingScore(bool check);
    /// One tick of the retry timer; the timer ends itself once nothing is pending.
    void startPendingScoreUpdate();

    /// Asks for the level catalogue, builds the level tabs, then asks for the user's own level's board.
    void checkleaderboards();
    /// Asks for the leaderboard of `APIManager::levelButtonNo` (0: the server chooses).
    void loadleaderboardfromID();

    /// How many check-up answers have brought a level and rating so far.
    std::uint32_t levelAnswers() const { return levelAnswers_; }

    /// Stops every timer and task of this component and hides the data-sync and no-internet overlays.
    void cancelMethods();
    /// Starts again what a game stopped, as the way back to the home menu does: the watch, the check-up,
    /// the data-sync overlay and the pending-result retry.
    void restartMethods();

  private:
    engine::Task<> checkInternetConnection();
    engine::Task<> checkUps();
    /// Applies a check-up answer: coins and attempts, then the level.
    engine::Task<> saveCheckUp(std::string myData);
    engine::Task<> submitPendingScore();
    engine::Task<> getAllLevelData();
    engine::Task<> globleaderboards();

    engine::TaskHandle probe_;
    engine::TaskHandle checkUp_;
    /// Retries still waiting for their answer; a tick does not cut short the one before.
    std::vector<engine::TaskHandle> retries_;
    std::uint32_t levelAnswers_ = 0;
};
