#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "menus/shop/ShopPages.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The controller of the home scene: which area shows (main menu for a logged-in user, the account
/// area otherwise), the coin and attempt counters, the level badge, the sound switch, the tutorial
/// buttons, the booster choice before a competitive game, the way into a game and the Back button.
/// Each load of the home scene brings a new one. The shop and the leaderboard screens belong to it
/// too; their operations live in files of their own.
class HomeUIManager : public engine::Component, public ShopPages {
  public:
    static HomeUIManager* Instance;

    engine::GameObject* MainMenuUI = nullptr;
    engine::GameObject* UserMenuUI = nullptr;

    engine::Image* SoundsBtnImg = nullptr;
    std::string SoundsOn, SoundsOff;  ///< sprite names
    std::string clickSound;           ///< clip name of every home-scene button's click

    engine::GameObject* CompetitiveGameSelectionUI = nullptr;
    /// Labels of the score booster buttons: 0 the 2x booster, 1 the 3x booster.
    std::vector<engine::Text*> CompetitiveBoosterTxts;
    engine::Text* GameSelectionReviveStatusTxt = nullptr;

    engine::Text* GoldCoinsTxt = nullptr;    ///< may be absent
    engine::Text* SilverCoinsTxt = nullptr;  ///< may be absent

    engine::Text* ratingTxt = nullptr;
    engine::Text* levelNametxt = nullptr;
    engine::Image* currentLevelImg = nullptr;
    /// Sprite names; badge k is the picture of level k + 1.
    std::vector<std::string> BadgeImages;

    /// Screens of the same scene that `ResetUI` and `BackBtn` close; null while a scene lacks them.
    engine::GameObject* StoreUI = nullptr;
    engine::GameObject* LeaderboardUI = nullptr;
    engine::GameObject* verifyuserUI = nullptr;
    /// The question Back asks before quitting.
    engine::GameObject* QuitConfirmUI = nullptr;
    /// The footballer the menu shows: the one chosen in the shop.
    engine::Image* HomeFootballer = nullptr;
    /// Sprite names of the footballers' pictures, in shop order.
    std::vector<std::string> FootballerImages;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Main menu or account area, then counters, sound picture and level display.
    void ResetUI();
    void UpdateCoins();
    void CheckSound();
    void SetSoundsBtn();
    void TutorialBtn(bool isTutorial);

    /// Opens the booster choice with nothing chosen, each booster button usable only while it is held.
    void CompetitiveSelectionBtn();
    void CheckBooster();
    /// Chooses the 2x (14) or 3x (15) score booster; the chosen one again, or 0, drops it.
    void SetScoreMultipler(int scoreMultipler);
    void ReviveSelectionBtn();
    void HideCompetitiveGameSelectionUI();

    void PracticePlayBtn();
    void CompetitivePlayBtn();
    /// Closes the topmost screen (shop, leaderboard, booster choice) or, from the main menu, asks
    /// whether to quit.
    void BackBtn();
    void QuitBtn();
    void HideQuitConfirmUI();
    /// Shows the chosen footballer (stored position, 1-based; the first when out of range).
    void ShowChosenFootballer();

    void HideStoreUI();

    // The shop, its elements in ShopPages.
    /// Opens the shop on the players page, filled from the owned items.
    void StoreBtn();
    void PlayerSelectionUIBtn();
    void BallSelectionUIBtn();
    void BackgroundSelectionUIBtn();
    void BoosterShopBtn();
    /// Rebuilds the pages on show (after a buy).
    void updateStoreUI();
    /// Each stores the 1-based position chosen on its page and rebuilds the page.
    void SelectPlayer(int index);
    void SelectBall(int index);
    void SelectBackground(int index);
    void ResetStoreUIs();
    /// Tab `index` becomes the current one: the only tab that cannot be pressed.
    void CheckStoreBtn(int index);
    void LoadPlayerUI();
    void LoadBallUI();
    void LoadBackgroundUI();
    void LoadBoosterUI();
    /// The buy button of `key` can be pressed only while none of that booster is held.
    void SetBoosterShopBtnsInteractibility(int key, engine::Button* booster);
    /// Stores 1 under the preference `key` and refills the item pages; no control calls it.
    void ShopBuyBtn(const std::string& key);
    void HideLeaderboardUI();

    /// Shows the badge of `level` in `image`, or hides it for a level without one.
    void showBadge(engine::Image* image, std::int64_t level) const;
    /// The Competitive button: closes the verification panel when it is open, otherwise checks the
    /// account before competitive play.
    void openCloseVerifyUserPanel();

    /// Plays `clickSound` once on the effects source.
    void playClick() const;

  private:
    void StartGame(const std::string& gameType);
};

/// The coin balance as the counter shows it: up to 7 significant digits, a whole balance without a
/// decimal point.
std::string coinCounterText(float coins);
