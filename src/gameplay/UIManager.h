#pragma once

#include <cstdint>
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/GameRound.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

/// Runs one game of the game scene: start counter, clock, game over with its stored result, the revive,
/// the restart and home buttons, and the pause (asked for, or the app in the background).
class UIManager : public GameRound {
  public:
    static UIManager* Instance;

    engine::Image* CurrentAbilityImage = nullptr;
    std::string SpeedAbilityImage = "ui/speed";
    engine::Text* AbilityTimeTxt = nullptr;
    engine::GameObject* GameOverUI = nullptr;
    engine::Button* GameRestartBtn = nullptr;
    engine::Button* GameOverHomeBtn = nullptr;
    float TimeBeforeRevive = 0.0f;
    bool IsRevived = false;
    bool startDateNoted = false;
    std::string gameStartTime;
    bool isPaused = false;
    bool isPausedCheck = false;
    bool PausedCheck = false;
    /// The pause panel with its Resume and Home buttons, and the question before a competitive game
    /// ends there.
    engine::GameObject* PauseUI = nullptr;
    engine::GameObject* EndGameConfirmUI = nullptr;
    engine::Text* EndGameConfirmTxt = nullptr;
    /// Under the game-over time: the best time, or "New best!"; after a competitive game, the rating
    /// change once the server has answered.
    engine::Text* GameOverBestTxt = nullptr;
    engine::Text* GameOverRatingTxt = nullptr;

    void awake() override;
    void onDestroy() override;
    void update() override;
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

    void OnGameOver();
    void Revive();
    void ResetUIs();
    void SetBestTime();
    void RestartBtn();
    void HomeBtn();

    /// Stops a running game (counter or clock) where it stands and shows the pause panel.
    void PauseBtn();
    /// Goes on where the game stood; not while the app is in the background.
    void ResumeBtn();
    /// Home from the pause: a practice game is left at once; a competitive one first asks, since its
    /// time so far becomes its result.
    void PauseHomeBtn();
    /// Ends the paused game as a game over does, with the time reached so far.
    void EndGameBtn();
    void HideEndGameConfirmUI();

    /// The game-over text of `time`, recorded as the game's result in the login state and the store.
    std::string GetGameOverTimeFormate(float time);

  private:
    void goToBackground();
    void comeBack();
    /// Escape and P: pause, resume, or step back from the question.
    void togglePause();
    void showResult();
    /// The best time next to this game's, on the pop-up and on the ad panel that covers it.
    void showBestTime(float previousBest);
    /// After a competitive game: once the result is recorded, one check-up brings the new rating.
    void followRatingChange();
    std::string ratingChangeText() const;
    void writeAdResult();

    enum class RatingWait { None, Recording, Answering, Shown };
    RatingWait ratingWait_ = RatingWait::None;
    std::uint32_t levelAnswersBefore_ = 0;
    std::int32_t ratingBefore_ = 0;
    std::int64_t levelBefore_ = 0;
    std::string resultLines_;

    GameManager::GameStates stateBeforePause_ = GameManager::GameStates::PLAY;
    bool endedFromPause_ = false;
};
