/*
 * Builds the interface of a running game below a canvas supplied by the caller. The builders work
 * alike: each creates a root object, places its parts, and stores pointers to them in the
 * `GameRound`, through which other code can reach them. None of them updates a text afterwards, so
 * the strings given here are only starting values. The builders do not depend on one another.
 */
#include "scenes/shared/GameHud.h"

#include "engine/GameObject.h"
#include "engine/Vec2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTheme.h"
#include "gameplay/GameRound.h"

using engine::GameObject;
using engine::UiFactory;
using engine::Vec2;
namespace Theme = engine::UiTheme;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1.0f};

}  // namespace

void buildControls(GameObject& canvas, GameRound& round) {
    auto controls = UiFactory::group(canvas, "ControllerUI");
    controls.rect.stretch();
    round.ControllerUI = &controls.object;
    // Positions are offsets from the anchor with y pointing up. The stick counts from the
    // bottom-left corner {0, 0}; the jump button counts from the bottom-right {1, 0}, so its x
    // must be negative to land on the screen.
    UiFactory::joystick(controls.object, "Joystick")
        .rect.place({0.0f, 0.0f}, {260.0f, 240.0f}, {320.0f, 320.0f});
    UiFactory::jumpButton(controls.object, "JumpButton")
        .rect.place({1.0f, 0.0f}, {-240.0f, 220.0f}, {240.0f, 240.0f});
}

void buildClock(GameObject& canvas, GameRound& round) {
    auto timer = UiFactory::panel(canvas, "TimerUI", {8, 14, 30, 150}, 48.0f);
    timer.rect.place(kTop, {0.0f, -70.0f}, {440.0f, 100.0f});
    round.TimerUI = &timer.object;
    auto timerText = UiFactory::text(timer.object, "TimerTxt", "00:00:00:000", 60.0f);
    timerText.rect.stretch();
    round.TimerTxt = &timerText.part;
}

void buildStartCounter(GameObject& canvas, GameRound& round) {
    auto counter = UiFactory::group(canvas, "GameStartCounterUI");
    counter.rect.stretch();
    round.GameStartCounterUI = &counter.object;
    auto counterText = UiFactory::text(counter.object, "GameStartCounterTxt", "", 260.0f, Theme::kAccent);
    counterText.rect.place(kCentre, {0.0f, 80.0f}, {500.0f, 320.0f});
    counterText.part.setBold(true);
    counterText.part.setShadow(true);
    round.GameStartCounterTxt = &counterText.part;
}

GameObject& buildGameOverPopUp(GameObject& canvas, const std::string& coverName, GameRound& round) {
    auto cover = UiFactory::panel(canvas, coverName, Theme::kBackdrop, 0.0f);
    cover.rect.stretch();
    // Only the cover is switched off. The pop-up is its child and is hidden with it, so whatever
    // is later put into the pop-up stays unseen until the cover is activated.
    cover.object.setActive(false);
    round.GameOverCover = &cover.object;
    auto popUp = UiFactory::panel(cover.object, "GameOverPopUp");
    popUp.rect.place(kCentre, {}, {920.0f, 660.0f});
    round.GameOverPopUp = &popUp.object;
    auto title = UiFactory::text(popUp.object, "GameOverTitle", "Game Over", 88.0f, Theme::kAccent);
    title.rect.place(kTop, {0.0f, -95.0f}, {820.0f, 120.0f});
    title.part.setBold(true);
    auto time = UiFactory::text(popUp.object, "GameOverTimeTxt", "", 54.0f);
    time.rect.place(kCentre, {0.0f, 20.0f}, {820.0f, 270.0f});
    round.GameOverTimeTxt = &time.part;
    return popUp.object;
}
