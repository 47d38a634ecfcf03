#pragma once

#include <cstdint>
#include <string>

#include "gameplay/GameRound.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

/// Runs one game of the game scene: start counter, clock, game over with its stored result, the revive,
/// the restart and home buttons, and the freeze while the app is in the background.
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

    /// The game-over text of `time`, recorded as the game's result in the login state and the store.
    std::string GetGameOverTimeFormate(float time);

  private:
    void goToBackground();
    void comeBack();
};
