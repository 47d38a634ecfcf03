/*
 * Prepares a game scene in `awake` and publishes its state through statics. Stored choices select
 * the player, ball, background and game type, and the camera gives the field measures that other
 * components read through `Instance`. Each stored choice is range-checked before it is used as an
 * index. The statics outlive the scene, so `awake` sets the state back to the start counter.
 */
#include "gameplay/GameManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/FieldMeasure.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"

GameManager* GameManager::Instance = nullptr;
GameManager::GameStates GameManager::CurrentGameState = GameManager::GameStates::STARTCOUNTER;
GameManager::GameType GameManager::CurrentGameType = GameManager::GameType::PRACTICE;

const char* GameManager::stateName(GameStates state) {
    switch (state) {
        case GameStates::PLAY:
            return "PLAY";
        case GameStates::STARTCOUNTER:
            return "STARTCOUNTER";
        case GameStates::PAUSE:
            return "PAUSE";
        case GameStates::GAMEOVER:
            return "GAMEOVER";
    }
    return "PLAY";
}

const char* GameManager::typeName(GameType type) {
    return type == GameType::COMPETITVE ? "COMPETITVE" : "PRACTICE";
}

void GameManager::showOnly(const std::vector<engine::GameObject*>& objects, std::int32_t position,
                           std::int32_t fallback) {
    // Hiding everything first leaves one object at most visible. Position 7 in a list of 5 becomes
    // the fallback; an empty list shows nothing.
    for (engine::GameObject* object : objects) object->setActive(false);
    const auto count = static_cast<std::int32_t>(objects.size());
    if (position < 1 || position > count) position = fallback;
    if (position >= 1 && position <= count) objects[position - 1]->setActive(true);
}

void GameManager::awake() {
    Instance = this;
    showOnly(Players, SuperSecured::GetInt("CurrentPlayer", 1), 1);

    const std::string gameType = SuperSecured::GetString("GameType", "Practice");
    // Any other stored text leaves the static type as it was before this scene.
    if (gameType == "Practice")
        CurrentGameType = GameType::PRACTICE;
    else if (gameType == "Competitive")
        CurrentGameType = GameType::COMPETITVE;
    switch (APIManager::locItem1) {
        case 15:
            ScoreMultiplier = 3;
            break;
        case 14:
            ScoreMultiplier = 2;
            break;
        case 0:
            ScoreMultiplier = 1;
            break;
        default:
            break;  // an unknown booster keeps the configured multiplier
    }

    CurrentGameState = GameStates::STARTCOUNTER;
    showOnly(Balls, SuperSecured::GetInt("CurrentBall", 1), 1);

    const FieldMeasure field = FieldMeasure::of(*camera, engine().renderer());
    Height = field.height;
    Width = field.width;

    if (CurrentBackground && !Backgrounds.empty()) {
        std::int32_t background = SuperSecured::GetInt("CurrentBackground", 4);
        const auto count = static_cast<std::int32_t>(Backgrounds.size());
        // The stored number is 1-based. With 6 backgrounds a stored 9 becomes 4; with only 3 it
        // becomes 1.
        if (background < 1 || background > count) background = count >= 4 ? 4 : 1;
        // The sprite is set before the cover is computed, because the scale comes from the
        // picture's bounds.
        CurrentBackground->setSprite(Backgrounds[background - 1]);
        coverView(*CurrentBackground, field);
    }
}

void GameManager::onDestroy() {
    // Another manager may have taken `Instance` already; its pointer must survive this one's end.
    if (Instance == this) Instance = nullptr;
}
