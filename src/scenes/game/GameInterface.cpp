/*
 * Builds the game's canvas and stores pointers to its parts in the UIManager, which changes them
 * during play. Controls, clock, start counter and the basic game-over pop-up come from shared
 * builders; the ability badge, the extra game-over lines and buttons and the score are added here.
 * Button clicks go back to the UIManager through listeners that hold it by reference, so it has to
 * outlive the buttons.
 */
#include "scenes/game/GameInterface.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/UIManager.h"
#include "scenes/game/PausePanel.h"
#include "scenes/shared/GameHud.h"

using engine::GameObject;
using engine::Vec2;

void buildInterface(engine::Scene& scene, UIManager& ui) {
    using engine::UiFactory;
    namespace Theme = engine::UiTheme;
    const Vec2 centre{0.5f, 0.5f}, topLeft{0.0f, 1.0f}, topRight{1.0f, 1.0f};

    GameObject& canvas = UiFactory::canvas(scene, "Canvas").object;
    buildControls(canvas, ui);
    buildClock(canvas, ui);

    // The badge takes its first picture from ui.SpeedAbilityImage as it stands at this moment. The
    // time text is the badge's child and is placed relative to it.
    auto ability = UiFactory::image(canvas, "CurrentAbilityImage", ui.SpeedAbilityImage);
    ability.rect.place(topLeft, {110.0f, -110.0f}, {130.0f, 130.0f});
    ui.CurrentAbilityImage = &ability.part;
    auto abilityText = UiFactory::text(ability.object, "AbilityTimeTxt", "", 48.0f, Theme::kAccent);
    abilityText.rect.place(centre, {0.0f, -100.0f}, {160.0f, 64.0f});
    ui.AbilityTimeTxt = &abilityText.part;

    buildStartCounter(canvas, ui);

    GameObject& popUp = buildGameOverPopUp(canvas, "GameOverUI", ui);
    // GameOverUI is the cover, not the pop-up card returned above. It is copied from
    // ui.GameOverCover, which therefore has to be set before this line.
    ui.GameOverUI = ui.GameOverCover;
    // Taller than the tutorial's: the best time and the rating change go under the time.
    popUp.getComponent<engine::RectTransform>()->setSizeDelta({920.0f, 780.0f});
    auto best = UiFactory::text(popUp, "GameOverBestTxt", "", 44.0f, Theme::kTextSecondary);
    best.rect.place(centre, {0.0f, -150.0f}, {820.0f, 56.0f});
    best.part.setBold(true);
    ui.GameOverBestTxt = &best.part;
    auto rating = UiFactory::text(popUp, "GameOverRatingTxt", "", 40.0f, Theme::kTextPrimary);
    rating.rect.place(centre, {0.0f, -202.0f}, {820.0f, 50.0f});
    ui.GameOverRatingTxt = &rating.part;
    auto restart = UiFactory::button(popUp, "GameRestartBtn", "Restart", engine::ButtonStyle::Secondary);
    // Both buttons are 340 wide with centres 400 apart, which leaves a gap of 60 between them.
    restart.rect.place(centre, {-200.0f, -300.0f}, {340.0f, 112.0f});
    restart.part.addListener([&ui] { ui.RestartBtn(); });
    ui.GameRestartBtn = &restart.part;
    auto home = UiFactory::button(popUp, "GameOverHomeBtn", "Home", engine::ButtonStyle::Primary);
    home.rect.place(centre, {200.0f, -300.0f}, {340.0f, 112.0f});
    home.part.addListener([&ui] { ui.HomeBtn(); });
    ui.GameOverHomeBtn = &home.part;

    // The pause button is added only when ui.ControllerUI is already set, so this call cannot move
    // ahead of the code that sets it.
    buildPausePanel(canvas, ui);

    auto& score = scene.create("ScoreManager").addComponent<ScoreManager>();
    auto scoreText = UiFactory::text(canvas, "ScoreTxt", "0", 48.0f);
    scoreText.rect.place(topRight, {-120.0f, -70.0f}, {200.0f, 80.0f});
    // The score starts hidden and nothing in this function shows it.
    scoreText.object.setActive(false);
    score.ScoreTxt = &scoreText.part;
}
