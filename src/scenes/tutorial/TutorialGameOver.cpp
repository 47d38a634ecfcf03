/*
 * Builds the end of a tutorial game on top of the shared game-over pop-up, which also fills the
 * manager's cover, pop-up and time fields, since `TutorialManager` is passed as a `GameRound`. Two
 * button sets are then added in the same place, and the manager gets a pointer to each. They
 * differ in wording only: both call the same two manager methods.
 */
#include "scenes/tutorial/TutorialGameOver.h"

#include "engine/GameObject.h"
#include "engine/Vec2.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/TutorialManager.h"
#include "scenes/shared/GameHud.h"
#include "state/SuperSecured.h"

using engine::GameObject;
using engine::UiFactory;
namespace Theme = engine::UiTheme;

namespace {

/// One set of the pop-up's buttons with a line above them.
GameObject& buttonSet(GameObject& popUp, const char* name, const char* line, const char* restartLabel,
                      const char* registerLabel, TutorialManager& manager) {
    auto set = UiFactory::group(popUp, name);
    // The group fills the pop-up, so the offsets below count from the pop-up's centre. One switch
    // on the group shows or hides line and buttons together.
    set.rect.stretch();
    auto text = UiFactory::text(set.object, "Line", line, 38.0f, Theme::kTextSecondary);
    text.rect.place(engine::Anchor::kCenter, {0.0f, -148.0f}, {820.0f, 46.0f});
    auto restart = UiFactory::button(set.object, "RestartBtn", restartLabel, engine::ButtonStyle::Secondary);
    // Each button is 340 wide with its centre 200 from the middle, so they span -370 to -30 and 30
    // to 370, with 60 between them.
    restart.rect.place(engine::Anchor::kCenter, {-200.0f, -235.0f}, {340.0f, 112.0f});
    restart.part.addListener([&manager] { manager.RestartBtn(); });
    auto registration =
        UiFactory::button(set.object, "RegisterBtn", registerLabel, engine::ButtonStyle::Primary);
    registration.rect.place(engine::Anchor::kCenter, {200.0f, -235.0f}, {340.0f, 112.0f});
    registration.part.addListener([&manager] { manager.RegisterBtn(); });
    return set.object;
}

}  // namespace

void buildTutorialGameOver(GameObject& canvas, TutorialManager& manager) {
    GameObject& popUp = buildGameOverPopUp(canvas, "GameOverCover", manager);
    // Someone already logged in goes back to the main menu rather than to the registration.
    const bool loggedIn = SuperSecured::GetInt("login", 0) == 1;
    // The label is chosen once, while the scene is built; a missing "login" entry reads as 0 and
    // gives "Register".
    manager.GameOverUI = &buttonSet(popUp, "GameOverUI", "Now play for real!", "Try again",
                                    loggedIn ? "Home" : "Register", manager);
    manager.GameOverNoTutorUI =
        &buttonSet(popUp, "GameOverNoTutorUI", "Good practice!", "Play again", "Home", manager);
}
