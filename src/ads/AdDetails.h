#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdListAnswer.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Texture;
}  // namespace engine

/// One business ad on the ad panel (the ad's own fields are those of its `AdEntry`): shows the ad, reports
/// its view, product link click and call to the ad service (each at most once), and opens the product link or
/// the call. Made under the hidden panel by the ad loader; it becomes active when the panel is shown and
/// destroys itself when the panel is hidden.
class AdDetails : public engine::Component, public AdEntry {
  public:
    /// Report kinds, as `adTypeInter` holds them.
    static constexpr std::int32_t kView = 1, kClick = 2, kCall = 3;
    static constexpr const char* kViewEvent = "dorvik_ads_view";
    static constexpr const char* kClickEvent = "dorvik_ads_view_click";
    static constexpr const char* kCallEvent = "dorvik_ads_call_now";
    static constexpr float kViewRetryDelay = 1.0f, kViewRetryPeriod = 5.0f;

    /// The picture's key in the renderer's texture cache; the card holds the texture while it lives and
    /// drops the key when it goes.
    std::string adImage;
    std::shared_ptr<const engine::Texture> adTexture;

    /// The ad service's base address, ending in "/", and the device's identifier sent with each report.
    std::string serverURL;
    std::string deviceId;

    bool isViewed = false;
    bool isClicked = false;
    bool isCalled = false;
    std::int32_t adTypeInter = 0;

    // The display elements of the card, all inside the card's own object.
    engine::Image* canvasAd = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* busNameText = nullptr;
    engine::Text* eventTimeText = nullptr;
    engine::Text* priceOriText = nullptr;
    engine::Text* priceDisText = nullptr;
    engine::Text* discText = nullptr;
    engine::GameObject* paidTypeObj = nullptr;
    engine::GameObject* freeTypeObj = nullptr;
    engine::GameObject* negoTypeObj = nullptr;
    engine::GameObject* delivObj = nullptr;
    std::vector<engine::Image*> ratingImg;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Writes the ad into the display elements.
    void setValuesofText();
    /// Reports the view when it can, else tries again a second later.
    void viewAd();
    /// The product link: reported, then opened.
    void clickAd();
    /// The business's telephone: reported, then called.
    void callAd();

    /// How many of the rating images light up for a rating: a fifth of it, in halves, rounded half to even.
    static int litStars(std::int32_t rating);

  private:
    /// One tracking report for the event `type`; its answer decides what the kind fixed at its start does.
    engine::Task<> adInteraction(std::string type);
    void scheduleViewAd();
    /// "Zelvar: <stored game type> Mode".
    static std::string modeName();
};
