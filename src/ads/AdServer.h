#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ObjectHandle.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "engine/Vec2.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class AdDetails;
struct AdEntry;

/// Loads the business ads with their pictures, shows the ad panel at the end of a game behind a
/// countdown, and guards the way into the game scene. The first instance of a run survives every scene
/// load; a copy made by a later load of the home scene removes itself, leaving the first one's cards.
class AdServer : public engine::Component {
  public:
    static constexpr double kTimeoutSeconds = 20.0;
    static constexpr double kBuildDelaySeconds = 0.5;

    static AdServer* insta;
    /// Every ad of the last answer has its card.
    static bool allAdLoaded;
    /// While true the ad panel's countdown stands still (a message box is being read).
    static bool waitforscoreSubmit;

    /// The ad service's base address, ending in "/"; also the cards' address for their reports.
    std::string serverURL;
    /// The support line that `Callingis(1)` calls.
    std::string supportPhone;
    /// Sent by the cards with each report.
    std::string deviceId;
    /// Where card k goes on the panel (anchored positions); as many ads as positions are shown.
    std::vector<engine::Vec2> adPoz;
    engine::GameObject* adObj = nullptr;
    /// Makes card `index` (its place in panel order) under the given parent.
    std::function<AdDetails&(engine::GameObject& parent, std::size_t index)> cardTemplate;
    engine::Button* closeButtonObj = nullptr;
    engine::Text* adShowCounter = nullptr;
    /// The result of the game just played, which the game writes here: the panel covers its own.
    engine::Text* adResultTxt = nullptr;

    std::int32_t adCount = 0;
    bool showAd = false;
    float adShowTimer = 30.0f;
    float remainTimer = 30.0f;
    bool adProgress = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Starts an ad load unless one runs, the ads are loaded, or there is no network.
    void loadAd();
    /// The only way into the game scene: starts a load, waits (with the loading overlay) while one runs
    /// and the device is online, then loads the game scene.
    void checkAdLoading();
    /// true: shows the ad panel when every ad is loaded. Otherwise, and for false: drops the cards and
    /// loads the ads again, leaving the panel hidden.
    void showhideAd(bool show);
    /// 1: calls the support line.
    void Callingis(std::int32_t type);

  private:
    engine::Task<> loadAdsServer();
    engine::Task<> saveCheckUp(std::string myData);
    engine::Task<> waitForAdLoad();
    /// Stops the list request and the building of cards.
    void stopLoad();
    /// Cards of an earlier load that ended part way; a new load must not stack on them.
    void dropPlacedCards();
    void placeCard(const AdEntry& ad, std::string pictureKey, engine::GameObject& panel);

    engine::TaskHandle load_;
    engine::TaskHandle gate_;
    /// The cards placed by the last load, in panel order; they destroy themselves when the panel hides.
    std::vector<engine::ComponentHandle<AdDetails>> cards_;
    std::uint32_t loadNumber_ = 0;  ///< keeps the pictures of successive loads apart in the texture cache
};
