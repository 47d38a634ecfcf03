/*
 * Runs one round of the game scene around the shared GameManager::CurrentGameState. update() takes
 * the state from STARTCOUNTER to PLAY and keeps the clock; OnGameOver() either revives the player,
 * back to STARTCOUNTER, or shows the result, updates the best time and submits a competitive
 * score. After that submission, update() also polls for the new rating. A pause remembers the
 * interrupted state and sets the engine's time scale to zero, so whatever ends the pause has to
 * set it back to one. isPaused means that the app is in the background, not that the player
 * paused.
 */
#include "gameplay/UIManager.h"

#include <cstdio>

#include "ads/AdServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LocalClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameTimeText.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ReplayRecorder.h"
#include "gameplay/SceneIndex.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "server/PendingResult.h"
#include "server/ServerFeedback.h"
#include "state/SuperSecured.h"

UIManager* UIManager::Instance = nullptr;

namespace {

bool competitive() { return GameManager::CurrentGameType == GameManager::GameType::COMPETITVE; }

bool running() {
    return GameManager::CurrentGameState == GameManager::GameStates::PLAY ||
           GameManager::CurrentGameState == GameManager::GameStates::STARTCOUNTER;
}

bool paused() { return GameManager::CurrentGameState == GameManager::GameStates::PAUSE; }

// Two keys keep the records apart, so a long practice game can't replace the competitive best.
const char* bestTimeKey() { return competitive() ? "CompetitiveBestTime" : "PracticeBestTime"; }

}  // namespace

void UIManager::awake() {
    Instance = this;
    GameTime = 0.0f;
    TimeBeforeRevive = 0.0f;
    IsRevived = false;
    startDateNoted = false;
    // Rating and level as they stand before the game; ratingChangeText() compares the server's
    // later values with these.
    ratingBefore_ = APIManager::_rating;
    levelBefore_ = APIManager::_level_id;
    ResetUIs();
    SetGameStartCounter();
    ServerFeedback::hideLoading();
}

void UIManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
    // Left from the pause: the next scene runs.
    if (paused()) engine().setTimeScale(1.0f);
}

// Shared by awake() and Revive(). The timer text comes from GameTime, so it shows zero in a new
// game, which awake() has just cleared, and the time reached so far after a revive.
void UIManager::ResetUIs() {
    show(ControllerUI, true);
    show(TimerUI, true);
    show(GameStartCounterUI, true);
    show(GameOverUI, false);
    if (CurrentAbilityImage) CurrentAbilityImage->gameObject().setActive(false);
    if (TimerTxt) TimerTxt->setText(TimeFormate(GameTime));
}

void UIManager::update() {
    // Logs the first pause; PausedCheck isn't cleared on resuming, so later pauses add no line.
    if (isPausedCheck && !PausedCheck) {
        PausedCheck = true;
        engine().log().write("Game paused");
    }
    // In the background neither the keys nor the clock are handled.
    if (isPaused) return;
    const engine::Input& input = engine().input();
    // Handled before the state tests below, so a pause asked for in this frame already stops the
    // counter and the clock.
    if (input.backPressed() || input.keyPressed(engine::Input::Key::Pause)) togglePause();

    if (GameManager::CurrentGameState == GameManager::GameStates::STARTCOUNTER && startCounterEnds()) {
        GameManager::CurrentGameState = GameManager::GameStates::PLAY;
        kickOff();
        // A revive brings the counter back a second time; the flag keeps the date of the first
        // kick-off, which is stored as the start of the result.
        if (!startDateNoted) {
            startDateNoted = true;
            gameStartTime = engine::localDateTimeText();
            engine().log().write("Started Game " + gameStartTime);
        }
    }
    if (GameManager::CurrentGameState == GameManager::GameStates::PLAY) {
        const std::int32_t multiplier = GameManager::Instance ? GameManager::Instance->ScoreMultiplier : 1;
        // The multiplier applies to the time since the latest wait, not to the time saved at a
        // revive: 40 saved, 5 since then and a multiplier of 2 give 50.
        GameTime = TimeBeforeRevive + (now() - WaitingTime) * static_cast<float>(multiplier);
        if (TimerTxt) TimerTxt->setText(TimeFormate(GameTime));
    }
    if (GameManager::CurrentGameState == GameManager::GameStates::GAMEOVER) followRatingChange();
}

void UIManager::OnGameOver() {
    GameManager::CurrentGameState = GameManager::GameStates::GAMEOVER;
    if (AudioManagerNew::instance) AudioManagerNew::instance->moveSoundPlay(false);
    // A game ended from the pause is over for good: the revive is for a ball that fell.
    if (!IsRevived && !endedFromPause_ && competitive() && APIManager::locItem2 == 16) {
        // Revive() sets IsRevived, so the next fall in this game goes on to showResult(). It also
        // replaces the GAMEOVER set above with STARTCOUNTER, and nothing is stored or sent yet.
        Revive();
        return;
    }
    showResult();
}

void UIManager::showResult() {
    playEffect(gameOverSound, 0.4f);
    show(ControllerUI, false);
    show(TimerUI, false);
    show(GameOverPopUp, false);
    show(GameOverUI, true);
    // More than formatting: for a competitive game this call also stores the result, so it has to
    // come before submitScoreBtn() below.
    if (GameOverTimeTxt) GameOverTimeTxt->setText(GetGameOverTimeFormate(GameTime));

    if (GameOverHomeBtn) {
        if (auto* rect = GameOverHomeBtn->gameObject().getComponent<engine::RectTransform>()) {
            // A competitive game has no restart button, so Home moves to 0; in practice it sits at
            // 200 to leave room for that button.
            rect->setAnchoredPosition({competitive() ? 0.0f : 200.0f, rect->anchoredPosition().y});
        }
    }
    if (GameRestartBtn) GameRestartBtn->gameObject().setActive(!competitive());

    growGameOverPopUp();
    // Read before SetBestTime() overwrites it; afterwards GameTime could no longer be greater and
    // "New best!" would not appear.
    const float previousBest = SuperSecured::GetFloat(bestTimeKey(), 0.0f);
    SetBestTime();
    showBestTime(previousBest);
    engine().log().write("Ended Game " + engine::localDateTimeText());
    if (competitive() && APIManager::insta) {
        APIManager::insta->submitScoreBtn();
        // Starts the steps of followRatingChange(). In a practice game the value stays None and
        // that method does nothing.
        ratingWait_ = RatingWait::Recording;
    }
    if (AdServer::insta) AdServer::insta->showhideAd(true);
}

void UIManager::showBestTime(float previousBest) {
    // A strict comparison, as in SetBestTime(): equalling the record shows the old best, and with
    // no stored time any result above zero is new.
    const bool newBest = GameTime > previousBest;
    const std::string best = newBest ? "New best!" : "Best " + clockText(GameTimeParts::of(previousBest));
    if (GameOverBestTxt) {
        GameOverBestTxt->setText(best);
        GameOverBestTxt->setColor(newBest ? engine::UiTheme::kAccent : engine::UiTheme::kTextSecondary);
    }
    if (GameOverRatingTxt) GameOverRatingTxt->setText("");
    // Kept in a member because followRatingChange() later adds the rating line and writes the
    // whole text again.
    resultLines_ = "Your time " + clockText(GameTimeParts::of(GameTime)) + "\n" + best;
    writeAdResult();
}

void UIManager::writeAdResult() {
    if (AdServer::insta && AdServer::insta->adResultTxt) AdServer::insta->adResultTxt->setText(resultLines_);
}

// Called each frame after a game over, but each step runs once because it moves ratingWait_ on. It
// first waits until no result is pending, then asks for a check-up, then waits for the answer
// count to change.
void UIManager::followRatingChange() {
    ContinueAPI* background = ContinueAPI::insta;
    if (!background) return;
    if (ratingWait_ == RatingWait::Recording && !PendingResult::pending()) {
        ratingWait_ = RatingWait::Answering;
        // The count is taken before the request, so an answer that arrives during the call itself
        // is still noticed.
        levelAnswersBefore_ = background->levelAnswers();
        background->checkupData();
    } else if (ratingWait_ == RatingWait::Answering && background->levelAnswers() != levelAnswersBefore_) {
        ratingWait_ = RatingWait::Shown;
        const std::string change = ratingChangeText();
        if (GameOverRatingTxt) GameOverRatingTxt->setText(change);
        resultLines_ += "\n" + change;
        writeAdResult();
    }
}

// A change of level takes precedence over the rating figures. With the level unchanged, going from
// 1185 to 1200 reads "Rating 1200 (+15)".
std::string UIManager::ratingChangeText() const {
    if (APIManager::_level_id > levelBefore_)
        return "Promoted to " + APIManager::_level_name.value_or("a higher level") + "!";
    if (APIManager::_level_id < levelBefore_)
        return "Moved down to " + APIManager::_level_name.value_or("a lower level");
    const std::int32_t change = APIManager::_rating - ratingBefore_;
    // The initial text stays when the change is zero. Sixteen bytes are enough for the longest
    // 32-bit value, eleven characters with its sign, and the terminator.
    char signedChange[16] = "no change";
    if (change != 0) std::snprintf(signedChange, sizeof signedChange, "%+d", static_cast<int>(change));
    return "Rating " + std::to_string(APIManager::_rating) + " (" + signedChange + ")";
}

void UIManager::Revive() {
    // GameTime restarts its count after the new kick-off, so the time reached so far is saved here
    // and added back in update().
    TimeBeforeRevive = GameTime;
    if (Ball::Instance && PlayerController::Instance) {
        Ball::Instance->gameObject().setPosition(
            {PlayerController::Instance->gameObject().position().x, 3.0f});
        // Held as a kinematic body, the ball waits above the player during the new start counter,
        // and the zero velocity drops the speed of its fall.
        Ball::Instance->rb->setKinematic(true);
        Ball::Instance->rb->setVelocity({0.0f, 0.0f});
    }
    IsRevived = true;
    if (PlayerController::Instance && PlayerController::Instance->PlayerJoystick) {
        PlayerController::Instance->PlayerJoystick->resetJoystick();
    }
    ResetUIs();
    SetGameStartCounter();
    GameManager::CurrentGameState = GameManager::GameStates::STARTCOUNTER;
}

void UIManager::SetBestTime() {
    if (GameTime > SuperSecured::GetFloat(bestTimeKey(), 0.0f)) SuperSecured::Set(bestTimeKey(), GameTime);
}

void UIManager::RestartBtn() {
    playEffect(clickSound, 1.0f);
    // With an ad server present the scene isn't loaded here; checkAdLoading() takes over instead.
    if (AdServer::insta)
        AdServer::insta->checkAdLoading();
    else
        engine().scenes().loadScene(kGameScene);
}

void UIManager::HomeBtn() {
    if (ContinueAPI::insta) ContinueAPI::insta->restartMethods();
    // Clearing this also withdraws the revive, which OnGameOver() grants only when the value is
    // 16.
    APIManager::locItem2 = 0;
    APIManager::locItem1 = 0;
    playEffect(clickSound, 1.0f);
    engine().scenes().loadScene(kHomeScene);
}

std::string UIManager::GetGameOverTimeFormate(float time) {
    std::string text = gameOverTimeText(time);
    const GameTimeParts parts = GameTimeParts::of(time);
    // The stored result is the competitive game's, waiting for the server: a practice game leaves it as
    // it was played.
    if (!competitive()) return gameOverText(parts);
    APIManager::locHour = parts.hours;
    APIManager::locMin = parts.minutes;
    APIManager::locSec = parts.seconds;
    APIManager::locmiliSec = parts.milliseconds;
    SuperSecured::Set("Hours", parts.hours);
    SuperSecured::Set("Minutes", parts.minutes);
    SuperSecured::Set("Seconds", parts.seconds);
    SuperSecured::Set("MilliSeconds", parts.milliseconds);
    // comeBack() passes exactly zero to replace a stored result with placeholder texts and an
    // empty record, so the exact comparison is intended for that literal.
    const bool played = time != 0.0f;
    SuperSecured::Set("startTime", played ? std::string_view(gameStartTime) : std::string_view("testStart"));
    SuperSecured::Set("endTime", played ? engine::localDateTimeText() : std::string("testEnd"));
    // The record goes with the time it proves; an unplayed time needs none.
    SuperSecured::Set("replay", played && ReplayRecorder::Instance ? ReplayRecorder::Instance->recordText()
                                                                   : std::string());
    SuperSecured::Save();
    return text;
}

void UIManager::PauseBtn() {
    // Ignores a game that is over or already paused; otherwise a second call would save PAUSE as
    // the state to return to.
    if (!running()) return;
    stateBeforePause_ = GameManager::CurrentGameState;
    GameManager::CurrentGameState = GameManager::GameStates::PAUSE;
    isPausedCheck = true;
    engine().setTimeScale(0.0f);
    if (AudioManagerNew::instance) AudioManagerNew::instance->moveSoundPlay(false);
    show(EndGameConfirmUI, false);
    show(PauseUI, true);
}

void UIManager::ResumeBtn() {
    if (!paused() || isPaused) return;
    playEffect(clickSound, 1.0f);
    show(PauseUI, false);
    // Returns to whichever state was interrupted, so a pause during the start counter goes back to
    // the counter and not straight to play.
    GameManager::CurrentGameState = stateBeforePause_;
    isPausedCheck = false;
    engine().setTimeScale(1.0f);
}

void UIManager::PauseHomeBtn() {
    if (!paused()) return;
    if (!competitive()) {
        // The time scale is still zero here; onDestroy() resets it because the state is still
        // PAUSE.
        HomeBtn();
        return;
    }
    playEffect(clickSound, 1.0f);
    if (EndGameConfirmTxt) {
        EndGameConfirmTxt->setText("End this game now?\nYour time so far, " +
                                   clockText(GameTimeParts::of(GameTime)) + ", is sent as its result.");
    }
    show(EndGameConfirmUI, true);
}

void UIManager::HideEndGameConfirmUI() {
    playEffect(clickSound, 1.0f);
    show(EndGameConfirmUI, false);
}

void UIManager::EndGameBtn() {
    if (!paused() || isPaused) return;
    show(EndGameConfirmUI, false);
    show(PauseUI, false);
    isPausedCheck = false;
    // Has to be done here, since OnGameOver() replaces PAUSE and onDestroy() would then leave the
    // scale at zero.
    engine().setTimeScale(1.0f);
    // Set before the call below, which reads it to rule out a revive.
    endedFromPause_ = true;
    OnGameOver();
}

// The question lies on top of the pause panel, so it is tested first: one press closes it, and the
// next one resumes the game.
void UIManager::togglePause() {
    if (EndGameConfirmUI && EndGameConfirmUI->activeSelf())
        HideEndGameConfirmUI();
    else if (paused())
        ResumeBtn();
    else
        PauseBtn();
}

// May run twice when focus loss and app pause both arrive; the second PauseBtn() returns early and
// keeps the saved state. That early return also happens after a game over, so the flag and the
// time scale are set again here.
void UIManager::goToBackground() {
    isPaused = true;
    PauseBtn();
    isPausedCheck = true;
    engine().setTimeScale(0.0f);
    if (competitive() && GameManager::CurrentGameState != GameManager::GameStates::GAMEOVER) {
        // Stores the time reached so far, so that a competitive game which never returns from the
        // background still has a result.
        GetGameOverTimeFormate(GameTime);
    }
}

void UIManager::comeBack() {
    isPaused = false;
    isPausedCheck = false;
    if (competitive() && GameManager::CurrentGameState != GameManager::GameStates::GAMEOVER) {
        // The game goes on after all, so the result stored on leaving is overwritten with an
        // unplayed one.
        GetGameOverTimeFormate(0.0f);
    }
    // A game stays paused until the player resumes it; only the game-over screen simply goes on.
    if (!paused()) engine().setTimeScale(1.0f);
}

void UIManager::onApplicationFocus(bool hasFocus) {
    if (hasFocus)
        comeBack();
    else
        goToBackground();
}

void UIManager::onApplicationPause(bool paused) {
    if (paused)
        goToBackground();
    else
        comeBack();
}
