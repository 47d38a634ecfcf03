#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

/// Runs one game of the game scene: start counter, clock, game over with its stored result, the revive,
/// the restart and home buttons, and the freeze while the app is in the background.
class UIManager : public engine::Component {
  public:
    static UIManager* Instance;

    engine::GameObject* ControllerUI = nullptr;
    engine::GameObject* GameStartCounterUI = nullptr;
    engine::Text* GameStartCounterTxt = nullptr;
    std::int32_t StartCounterValue = 3;
    float StartTime = 0.0f;
    std::int32_t GameStartCurrentCounter = 0;
    engine::Image* CurrentAbilityImage = nullptr;
    std::string SpeedAbilityImage = "ui/speed";
    engine::Text* AbilityTimeTxt = nullptr;
    engine::GameObject* GameOverUI = nullptr;
    engine::GameObject* GameOverPopUp = nullptr;
    engine::Button* GameRestartBtn = nullptr;
    engine::Button* GameOverHomeBtn = nullptr;
    engine::Text* GameOverTimeTxt = nullptr;
    std::string gameOverSound = "gameOver";
    std::string clickSound = "click";
    engine::GameObject* TimerUI = nullptr;
    engine::Text* TimerTxt = nullptr;
    float GameTime = 0.0f;
    float WaitingTime = 0.0f;
    float TimeBeforeRevive = 0.0f;
    float Hours = 0.0f, Minutes = 0.0f, Seconds = 0.0f, MilliSeconds = 0.0f;
    bool IsRevived = false;
    bool startDateNoted = false;
    std::string gameStartTime;
    bool isPaused = false;
    bool isPausedCheck = false;
    bool PausedCheck = false;

    void awake() override;
    void onDestroy() override;
    void update() override;
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

    void OnGameOver();
    void Revive();
    void ResetUIs();
    void SetGameStartCounter();
    void SetBestTime();
    void RestartBtn();
    void HomeBtn();

    std::string TimeFormate(float time);
    std::string GetGameOverTimeFormate(float time);

  private:
    float now() const;
    void goToBackground();
    void comeBack();
    void keepCounters(float time);
};
