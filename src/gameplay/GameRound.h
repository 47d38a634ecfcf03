#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// What the game scene and the tutorial have alike in one game: the start counter, the running clock and
/// the game-over pop-up with its time text. Each scene's manager decides when these run.
class GameRound : public engine::Component {
  public:
    engine::GameObject* ControllerUI = nullptr;
    engine::GameObject* GameStartCounterUI = nullptr;
    engine::Text* GameStartCounterTxt = nullptr;
    std::int32_t StartCounterValue = 3;
    float StartTime = 0.0f;
    std::int32_t GameStartCurrentCounter = 0;
    /// The dimmed cover that holds the pop-up; shown with it.
    engine::GameObject* GameOverCover = nullptr;
    engine::GameObject* GameOverPopUp = nullptr;
    engine::Text* GameOverTimeTxt = nullptr;
    std::string gameOverSound = "gameOver";
    std::string clickSound = "click";
    engine::GameObject* TimerUI = nullptr;
    engine::Text* TimerTxt = nullptr;
    float GameTime = 0.0f;
    float WaitingTime = 0.0f;
    float Hours = 0.0f, Minutes = 0.0f, Seconds = 0.0f, MilliSeconds = 0.0f;

    void SetGameStartCounter();
    std::string TimeFormate(float time);

  protected:
    float now() const;
    /// One frame of the start counter: shows the whole seconds left and, once less than one is left, hides
    /// the counter and answers true.
    bool startCounterEnds();
    /// The counter has ended and the game state says so: the ball flies and the clock starts from now.
    void kickOff();
    /// The game-over text of `time`; keeps its counters like `TimeFormate`.
    std::string gameOverTimeText(float time);
    /// Shows the pop-up growing from nothing to full size.
    void growGameOverPopUp();

    static void playEffect(const std::string& clip, float volume);
    static void show(engine::GameObject* object, bool visible);

  private:
    void keepCounters(float time);
};
