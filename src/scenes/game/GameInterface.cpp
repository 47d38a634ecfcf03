#include "scenes/game/GameInterface.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/JumpButton.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/UIManager.h"

using engine::GameObject;
using engine::Vec2;

void buildInterface(engine::Scene& scene, UIManager& ui) {
    using engine::UiFactory;
    namespace Theme = engine::UiTheme;
    const Vec2 centre{0.5f, 0.5f}, top{0.5f, 1.0f}, topLeft{0.0f, 1.0f}, topRight{1.0f, 1.0f};
    const Vec2 bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f};

    GameObject& canvas = UiFactory::canvas(scene, "Canvas").object;

    auto controls = UiFactory::group(canvas, "ControllerUI");
    controls.rect.stretch();
    ui.ControllerUI = &controls.object;
    UiFactory::joystick(controls.object, "Joystick")
        .rect.place(bottomLeft, {260.0f, 240.0f}, {320.0f, 320.0f});
    UiFactory::jumpButton(controls.object, "JumpButton")
        .rect.place(bottomRight, {-240.0f, 220.0f}, {240.0f, 240.0f});

    auto timer = UiFactory::panel(canvas, "TimerUI", {8, 14, 30, 150}, 48.0f);
    timer.rect.place(top, {0.0f, -70.0f}, {440.0f, 100.0f});
    ui.TimerUI = &timer.object;
    auto timerText = UiFactory::text(timer.object, "TimerTxt", "00:00:00:000", 60.0f);
    timerText.rect.stretch();
    ui.TimerTxt = &timerText.part;

    auto ability = UiFactory::image(canvas, "CurrentAbilityImage", ui.SpeedAbilityImage);
    ability.rect.place(topLeft, {110.0f, -110.0f}, {130.0f, 130.0f});
    ui.CurrentAbilityImage = &ability.part;
    auto abilityText = UiFactory::text(ability.object, "AbilityTimeTxt", "", 48.0f, Theme::kAccent);
    abilityText.rect.place(centre, {0.0f, -100.0f}, {160.0f, 64.0f});
    ui.AbilityTimeTxt = &abilityText.part;

    auto counter = UiFactory::group(canvas, "GameStartCounterUI");
    counter.rect.stretch();
    ui.GameStartCounterUI = &counter.object;
    auto counterText = UiFactory::text(counter.object, "GameStartCounterTxt", "", 260.0f, Theme::kAccent);
    counterText.rect.place(centre, {0.0f, 80.0f}, {500.0f, 320.0f});
    counterText.part.setBold(true);
    counterText.part.setShadow(true);
    ui.GameStartCounterTxt = &counterText.part;

    auto over = UiFactory::panel(canvas, "GameOverUI", Theme::kBackdrop, 0.0f);
    over.rect.stretch();
    ui.GameOverUI = &over.object;
    auto popUp = UiFactory::panel(over.object, "GameOverPopUp");
    popUp.rect.place(centre, {}, {920.0f, 660.0f});
    ui.GameOverPopUp = &popUp.object;
    auto title = UiFactory::text(popUp.object, "GameOverTitle", "Game Over", 88.0f, Theme::kAccent);
    title.rect.place(top, {0.0f, -95.0f}, {820.0f, 120.0f});
    title.part.setBold(true);
    auto time = UiFactory::text(popUp.object, "GameOverTimeTxt", "", 54.0f);
    time.rect.place(centre, {0.0f, 20.0f}, {820.0f, 270.0f});
    ui.GameOverTimeTxt = &time.part;
    auto restart =
        UiFactory::button(popUp.object, "GameRestartBtn", "Restart", engine::ButtonStyle::Secondary);
    restart.rect.place(centre, {-200.0f, -225.0f}, {340.0f, 112.0f});
    restart.part.addListener([&ui] { ui.RestartBtn(); });
    ui.GameRestartBtn = &restart.part;
    auto home = UiFactory::button(popUp.object, "GameOverHomeBtn", "Home", engine::ButtonStyle::Primary);
    home.rect.place(centre, {200.0f, -225.0f}, {340.0f, 112.0f});
    home.part.addListener([&ui] { ui.HomeBtn(); });
    ui.GameOverHomeBtn = &home.part;

    auto& score = scene.create("ScoreManager").addComponent<ScoreManager>();
    auto scoreText = UiFactory::text(canvas, "ScoreTxt", "0", 48.0f);
    scoreText.rect.place(topRight, {-120.0f, -70.0f}, {200.0f, 80.0f});
    scoreText.object.setActive(false);
    score.ScoreTxt = &scoreText.part;
}
