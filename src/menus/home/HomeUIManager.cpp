/*
 * Drives the home scene by copying stored settings and the APIManager statics into its widgets.
 * The booster choice lives in two of those statics, locItem1 for the score booster and locItem2
 * for the revive. Opening the choice clears both, the booster buttons toggle them, and backing out
 * clears them again. The play buttons store the game type and hand over to the ad loader, which
 * brings up the game scene. Null checks let a scene lack many of the widgets and managers used
 * here.
 */
#include "menus/home/HomeUIManager.h"

#include <cstdio>

#include "ads/AdServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/SceneIndex.h"
#include "menus/leaderboard/VerifyUserPanel.h"
#include "menus/overlays/MessageManager.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "state/SuperSecured.h"

HomeUIManager* HomeUIManager::Instance = nullptr;

namespace {

constexpr int kScoreBooster2x = 14, kScoreBooster3x = 15, kReviveBooster = 16;
constexpr const char* kSelect = "Select";
constexpr const char* kSelected = "Selected";

void show(engine::GameObject* object, bool visible) {
    if (object) object->setActive(visible);
}

// Tests the object's own switch only, so a screen counts as shown even while a parent hides it.
bool shown(const engine::GameObject* object) { return object && object->activeSelf(); }

void setText(engine::Text* text, const std::string& value) {
    if (text) text->setText(value);
}

/// The audio manager's default decides while the player has not chosen.
std::int32_t storedSound() {
    return AudioManagerNew::instance ? AudioManagerNew::instance->storedSound()
                                     : SuperSecured::GetInt("Sound", 1);
}

void message(const std::string& text) {
    if (MessageManager::insta) MessageManager::insta->showMessageBox(text);
}

/// The button a booster label sits on.
engine::Button* buttonOf(engine::Text* label) {
    // Climbs from the label's own object through its parents and takes the nearest button. A null
    // label, or one without a button above it, gives null.
    for (engine::GameObject* at = label ? &label->gameObject() : nullptr; at; at = at->parent())
        if (auto* button = at->getComponent<engine::Button>()) return button;
    return nullptr;
}

void setLabelButtonInteractable(engine::Text* label, bool interactable) {
    if (engine::Button* button = buttonOf(label)) button->setInteractable(interactable);
}

/// The label alone reads much like its neighbours; the framed card shows the choice at a glance.
void showBoosterChoice(engine::Text* label, bool chosen) {
    setText(label, chosen ? kSelected : kSelect);
    engine::UiFactory::frameChosen(buttonOf(label), chosen);
}

}  // namespace

std::string coinCounterText(float coins) {
    char text[32];
    // A balance of 1500 reads "1500" and 12.5 reads "12.5". From eight whole digits on the format
    // turns to an exponent: 12345678 reads "1.234568E+07".
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(coins));
    return text;
}

void HomeUIManager::awake() { Instance = this; }

void HomeUIManager::onDestroy() {
    // awake takes over Instance unconditionally, so a newer controller may already be registered
    // when the old one goes; its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

void HomeUIManager::start() {
    ResetUI();
    if (MessageManager::insta) MessageManager::insta->checkDataSync(true);
    if (AdServer::insta) AdServer::insta->loadAd();
    if (APIManager::insta) APIManager::insta->checkUpdate();
}

void HomeUIManager::ResetUI() {
    // Only a stored 1 counts as logged in; a missing entry leads to the account area. The two
    // menus are switched as opposites, so one of them shows.
    const bool loggedIn = SuperSecured::GetInt("login", 0) == 1;
    show(MainMenuUI, loggedIn);
    show(UserMenuUI, !loggedIn);
    show(StoreUI, false);
    show(LeaderboardUI, false);
    show(verifyuserUI, false);
    UpdateCoins();
    CheckSound();
    ShowChosenFootballer();

    setText(ratingTxt, std::to_string(APIManager::_rating));
    setText(levelNametxt, APIManager::_level_name.value_or(""));
    showBadge(currentLevelImg, APIManager::_level_id);
}

void HomeUIManager::showBadge(engine::Image* image, std::int64_t level) const {
    if (!image) return;
    // A level outside the badge list shows no badge rather than another level's.
    const bool known = level >= 1 && static_cast<std::size_t>(level) <= BadgeImages.size();
    // Level 1 uses entry 0. With five badges, level 5 uses entry 4, while levels 0 and 6 clear the
    // picture and hide the image.
    image->setSprite(known ? BadgeImages[static_cast<std::size_t>(level - 1)] : "");
    image->gameObject().setActive(known);
}

void HomeUIManager::openCloseVerifyUserPanel() {
    if (VerifyUserPanel::Instance) VerifyUserPanel::Instance->openCloseVerifyUserPanel();
}

void HomeUIManager::UpdateCoins() {
    setText(GoldCoinsTxt, coinCounterText(APIManager::currentCoins));
    setText(StoreCoinsTxt, coinCounterText(APIManager::currentCoins));
    setText(SilverCoinsTxt, std::to_string(APIManager::currentAttempt));
}

void HomeUIManager::CheckSound() {
    const std::int32_t sound = storedSound();
    // Values other than 0 and 1 leave the picture as it is.
    if (!SoundsBtnImg) return;
    if (sound == 1) SoundsBtnImg->setSprite(SoundsOn);
    if (sound == 0) SoundsBtnImg->setSprite(SoundsOff);
}

void HomeUIManager::SetSoundsBtn() {
    const std::int32_t sound = storedSound();
    if (sound == 1) {
        if (SoundsBtnImg) SoundsBtnImg->setSprite(SoundsOff);
        SuperSecured::Set("Sound", std::int32_t{0});
    } else if (sound == 0) {
        if (SoundsBtnImg) SoundsBtnImg->setSprite(SoundsOn);
        SuperSecured::Set("Sound", std::int32_t{1});
    }
    // Comes last, so that the audio manager is called when the new value is already stored.
    if (AudioManagerNew::instance) AudioManagerNew::instance->checkSound();
}

void HomeUIManager::TutorialBtn(bool isTutorial) {
    // A tutorial game is a game: no background request, and no message over it.
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    APIManager::isTutorial = isTutorial;
    playClick();
    engine().scenes().loadScene(kTutorialScene);
}

void HomeUIManager::CompetitiveSelectionBtn() {
    // The revive label is reset by hand because SetScoreMultipler touches only the score labels.
    showBoosterChoice(GameSelectionReviveStatusTxt, false);
    APIManager::locItem1 = 0;
    APIManager::locItem2 = 0;
    show(CompetitiveGameSelectionUI, true);
    CheckBooster();
    // With locItem1 already 0 this puts both score labels back to their unchosen look and plays
    // the click, without a message.
    SetScoreMultipler(0);
}

void HomeUIManager::CheckBooster() {
    // The stored count decides: for the 2x booster the entry is "item_14", and a missing entry
    // counts as none held.
    auto held = [](int item) { return SuperSecured::GetInt("item_" + std::to_string(item), 0) > 0; };
    if (CompetitiveBoosterTxts.size() > 0)
        setLabelButtonInteractable(CompetitiveBoosterTxts[0], held(kScoreBooster2x));
    if (CompetitiveBoosterTxts.size() > 1)
        setLabelButtonInteractable(CompetitiveBoosterTxts[1], held(kScoreBooster3x));
    setLabelButtonInteractable(GameSelectionReviveStatusTxt, held(kReviveBooster));
}

void HomeUIManager::SetScoreMultipler(int scoreMultipler) {
    playClick();
    const std::int32_t chosen = APIManager::locItem1;
    // All score labels are cleared first, so that at most one is marked afterwards. Going from 14
    // to 15 unmarks the 2x label before the 3x label is marked.
    for (engine::Text* label : CompetitiveBoosterTxts) showBoosterChoice(label, false);
    // Pressing the chosen booster again drops it: with 14 chosen, another 14 becomes 0 and ends in
    // the last branch, which clears locItem1.
    if (scoreMultipler == chosen) scoreMultipler = 0;
    auto label = [this](std::size_t index) {
        // Gives null instead of reading past the end when the scene has fewer labels.
        return index < CompetitiveBoosterTxts.size() ? CompetitiveBoosterTxts[index] : nullptr;
    };
    if (scoreMultipler == kScoreBooster3x) {
        APIManager::locItem1 = kScoreBooster3x;
        showBoosterChoice(label(1), true);
        message("Added 3x booster in competition");
    } else if (scoreMultipler == kScoreBooster2x) {
        APIManager::locItem1 = kScoreBooster2x;
        showBoosterChoice(label(0), true);
        message("Added 2x booster in competition");
    } else if (scoreMultipler == 0) {
        APIManager::locItem1 = 0;
    }
}

void HomeUIManager::ReviveSelectionBtn() {
    playClick();
    // The revive toggles on its own and leaves locItem1 alone, so it can be combined with either
    // score booster. Only adding it shows a message.
    if (APIManager::locItem2 == kReviveBooster) {
        APIManager::locItem2 = 0;
        showBoosterChoice(GameSelectionReviveStatusTxt, false);
    } else if (APIManager::locItem2 == 0) {
        APIManager::locItem2 = kReviveBooster;
        showBoosterChoice(GameSelectionReviveStatusTxt, true);
        message("Added revive booster in competition");
    }
}

void HomeUIManager::HideCompetitiveGameSelectionUI() { show(CompetitiveGameSelectionUI, false); }

void HomeUIManager::PracticePlayBtn() {
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    playClick();
    // A score booster picked for a competitive game must not be carried into practice.
    APIManager::locItem1 = 0;
    StartGame("Practice");
}

void HomeUIManager::CompetitivePlayBtn() {
    // Unlike practice, this keeps locItem1 and locItem2 as they were chosen. Background requests
    // stop before the way into the game begins.
    if (ContinueAPI::insta) ContinueAPI::insta->cancelMethods();
    playClick();
    StartGame("Competitive");
}

void HomeUIManager::StartGame(const std::string& gameType) {
    // Stored before the ad loader is called, because the game scene may follow from that call.
    SuperSecured::Set("GameType", gameType);
    // The ad loader's gate loads the game scene once its own load allows.
    if (AdServer::insta) AdServer::insta->checkAdLoading();
}

void HomeUIManager::BackBtn() {
    playClick();
    // One press closes one screen, tested in this order; the quit question comes up only when none
    // of the three is open.
    if (shown(StoreUI)) {
        HideStoreUI();
    } else if (shown(LeaderboardUI)) {
        HideLeaderboardUI();
    } else if (shown(CompetitiveGameSelectionUI)) {
        // Backing out of the choice drops both boosters, so that they do not linger for a later
        // game.
        APIManager::locItem1 = 0;
        APIManager::locItem2 = 0;
        HideCompetitiveGameSelectionUI();
    } else if (QuitConfirmUI) {
        show(QuitConfirmUI, true);
    } else {
        engine().requestQuit();
    }
    if (ContinueAPI::insta) ContinueAPI::insta->checkupData();
}

void HomeUIManager::QuitBtn() {
    playClick();
    engine().requestQuit();
}

void HomeUIManager::HideQuitConfirmUI() {
    playClick();
    show(QuitConfirmUI, false);
}

void HomeUIManager::ShowChosenFootballer() {
    // The empty list must return here, because the fallback below reads entry 0.
    if (!HomeFootballer || FootballerImages.empty()) return;
    const std::int32_t chosen = SuperSecured::GetInt("CurrentPlayer", 1);
    // The stored position is 1-based. With four pictures, 3 gives entry 2, while 0 or 9 falls back
    // to entry 0.
    const bool known = chosen >= 1 && chosen <= static_cast<std::int32_t>(FootballerImages.size());
    HomeFootballer->setSprite(FootballerImages[known ? chosen - 1 : 0]);
}

void HomeUIManager::HideStoreUI() {
    // The main menu is switched back on along with closing the shop; closing the leaderboard
    // leaves the menu as it is.
    show(MainMenuUI, true);
    show(StoreUI, false);
}

void HomeUIManager::HideLeaderboardUI() { show(LeaderboardUI, false); }

void HomeUIManager::playClick() const {
    if (AudioManagerNew* audio = AudioManagerNew::instance) audio->playEffect(clickSound);
}
