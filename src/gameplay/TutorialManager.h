#pragma once

#include <cstdint>
#include <vector>

#include "engine/Task.h"
#include "gameplay/GameRound.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace engine

/// Runs the tutorial scene: the book of pages, then a tutorial game with the start counter, clock and
/// game-over pop-up of a real one, but nothing stored and nothing sent.
class TutorialManager : public GameRound {
  public:
    enum class TutorialStates { PLAY = 0, STARTCOUNTER = 1, PAUSE = 2, GAMEOVER = 3 };

    static TutorialManager* Instance;
    static TutorialStates CurrentGameState;

    // Scene wiring, set by the scene builder.
    engine::GameObject* TutorialUI = nullptr;
    std::vector<engine::GameObject*> TutorialImgs;
    std::int32_t TutorialIndex = 1;
    engine::Button* NextTutorialBtn = nullptr;
    engine::Button* PreviousTutorialBtn = nullptr;
    engine::Button* TutorialDemoBtn = nullptr;
    /// The object holding the ground-obstacle manager; inactive until the tutorial game starts.
    engine::GameObject* GroundObstacleManager = nullptr;
    engine::SpriteRenderer* CurrentBackground = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* GameOverUI = nullptr;
    engine::GameObject* GameOverNoTutorUI = nullptr;

    float Width = 0.0f;
    float Height = 0.0f;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void OnGameOver();
    /// Turns the page by `value` (+1 next, −1 previous), sliding the pages.
    void ChangeTutorial(int value);
    void DemoBtn();
    void RestartBtn();
    void RegisterBtn();
    void SetBackGround();
    /// The game-over text of `time`; nothing is recorded.
    std::string GetGameOverTimeFormate(float time);
    /// Pulses the button's scale for as long as the scene lives.
    engine::Task<> PopAnim(engine::Button& btn);

    static const char* stateName(TutorialStates state);

  private:
    void showButtonsOfPage();
    /// → and Enter turn to the next page (Enter plays on the last one), ← to the previous one.
    void turnPageByKey();
};
