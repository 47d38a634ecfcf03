#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace engine

/// Sets up the game scene from the stored choices and holds the scene's global game state.
class GameManager : public engine::Component {
  public:
    enum class GameStates { PLAY = 0, STARTCOUNTER = 1, PAUSE = 2, GAMEOVER = 3 };
    enum class GameType { PRACTICE = 0, COMPETITVE = 1 };

    static GameManager* Instance;
    static GameStates CurrentGameState;
    static GameType CurrentGameType;

    // Scene wiring, set by the scene builder.
    std::int32_t ScoreMultiplier = 1;
    std::vector<engine::GameObject*> Players;
    std::vector<engine::GameObject*> Balls;
    engine::SpriteRenderer* CurrentBackground = nullptr;
    std::vector<std::string> Backgrounds;  ///< sprite names, in shop order
    engine::Camera* camera = nullptr;

    float Height = 0.0f;
    float Width = 0.0f;

    void awake() override;
    void onDestroy() override;

    static const char* stateName(GameStates state);
    static const char* typeName(GameType type);

  private:
    /// Shows the `position`-th object (1-based) and hides the rest; a position outside the list shows
    /// the `fallback`-th.
    static void showOnly(const std::vector<engine::GameObject*>& objects, std::int32_t position,
                         std::int32_t fallback);
};
