#pragma once

#include "engine/Component.h"

/// Loads the business ads, shows the ad panel at the end of a game and guards the way into the game
/// scene. Survives every scene load.
class AdServer : public engine::Component {
  public:
    static AdServer* insta;
    /// Every ad of the last answer has its card.
    static bool allAdLoaded;
    /// While true the ad panel's countdown stands still (a message box is being read).
    static bool waitforscoreSubmit;

    void awake() override;
    void onDestroy() override;

    /// Starts loading the ads.
    void loadAd();
    /// Shows (true) or hides (false) the ad panel over the game-over screen, when ads are loaded.
    void showhideAd(bool show);
    /// The gate into the game scene: waits while an ad load runs, then loads the game scene.
    void checkAdLoading();
    bool adLoadInProgress() const { return loading_; }

  private:
    bool loading_ = false;
};
