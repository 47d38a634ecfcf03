/*
 * Drives the tutorial scene from its pages through a practice round to the game-over screen.
 * start() parks the later pages out of view, ChangeTutorial() slides them, and DemoBtn() swaps the
 * book for the controls and the start counter. update() then moves CurrentGameState from
 * STARTCOUNTER to PLAY and refreshes the clock until OnGameOver() sets GAMEOVER. The state is
 * static and outlives the scene, so awake() puts it back to PAUSE.
 */
#include "gameplay/TutorialManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenSystem.h"
#include "gameplay/AudioManagerNew.h"
#include "gameplay/FieldMeasure.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayState.h"
#include "gameplay/SceneIndex.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"

TutorialManager* TutorialManager::Instance = nullptr;
TutorialManager::TutorialStates TutorialManager::CurrentGameState = TutorialManager::TutorialStates::PAUSE;

namespace {

constexpr float kSlideSeconds = 0.5f;

engine::RectTransform* rectOf(engine::GameObject* object) {
    return object ? object->getComponent<engine::RectTransform>() : nullptr;
}

void showButton(engine::Button* button, bool visible) {
    if (button) button->gameObject().setActive(visible);
}

}  // namespace

const char* TutorialManager::stateName(TutorialStates state) {
    // The cast goes by number, so a value added or moved in either enum has to be matched in the
    // other, or the wrong name comes back.
    return GameManager::stateName(static_cast<GameManager::GameStates>(state));  // the same four values
}

void TutorialManager::awake() {
    Instance = this;
    CurrentGameState = TutorialStates::PAUSE;
    const FieldMeasure field = FieldMeasure::of(*camera, engine().renderer());
    Height = field.height;
    Width = field.width;
    SetBackGround();
}

void TutorialManager::onDestroy() {
    // Clears the pointer only while it still names this object, so a newer instance that has
    // already registered itself is kept.
    if (Instance == this) Instance = nullptr;
}

void TutorialManager::SetBackGround() {
    if (CurrentBackground) coverView(*CurrentBackground, FieldMeasure::of(*camera, engine().renderer()));
}

void TutorialManager::start() {
    showButton(PreviousTutorialBtn, false);
    showButton(TutorialDemoBtn, false);
    showButton(NextTutorialBtn, true);
    TutorialIndex = 1;
    // Out of view to the right, however wide the screen.
    const float outOfView = 2.5f * static_cast<float>(engine().renderer().width());
    // Starts at index 1 because the first page stays where the scene placed it.
    for (std::size_t i = 1; i < TutorialImgs.size(); ++i) {
        if (engine::RectTransform* rect = rectOf(TutorialImgs[i]))
            rect->setAnchoredPosition({outOfView, rect->anchoredPosition().y});
    }
    for (engine::Button* button : {NextTutorialBtn, PreviousTutorialBtn, TutorialDemoBtn}) {
        if (button) startTask(PopAnim(*button));
    }
    // Without the tutorial flag the pages are skipped: DemoBtn() hides them and starts the
    // practice round at once.
    if (!APIManager::isTutorial) DemoBtn();
}

void TutorialManager::ChangeTutorial(int value) {
    const auto pages = static_cast<std::int32_t>(TutorialImgs.size());
    // TutorialIndex counts from 1 while TutorialImgs counts from 0, hence the "- 1" at each
    // access. With five pages, +1 on page 5 gives 6 and is refused.
    const std::int32_t next = TutorialIndex + value;
    if (value == 0 || next < 1 || next > pages) return;  // no page there to turn to
    playEffect(clickSound, 1.0f);
    engine::GameObject* shown = TutorialImgs[TutorialIndex - 1];
    if (engine::RectTransform* rect = rectOf(shown)) {
        // Ends a slide still running from a quick earlier turn, so that two tweens don't pull the
        // same page to different places.
        engine().tweens().cancel(*shown);
        // The sign of `value` sets the direction: for +1 and a page 800 wide, the old page leaves
        // to -1200 while the new one starts at +1200 and slides to 0.
        engine().tweens().moveAnchored(
            *shown, {rect->sizeDelta().x * 1.5f * -value, rect->anchoredPosition().y}, kSlideSeconds);
    }
    TutorialIndex = next;
    engine::GameObject* coming = TutorialImgs[TutorialIndex - 1];
    if (engine::RectTransform* rect = rectOf(coming)) {
        engine().tweens().cancel(*coming);
        rect->setAnchoredPosition({rect->sizeDelta().x * 1.5f * value, rect->anchoredPosition().y});
        engine().tweens().moveAnchored(*coming, {0.0f, rect->anchoredPosition().y}, kSlideSeconds);
    }
    showButtonsOfPage();
}

// Sets just the buttons that differ from the neighbouring page, so it relies on a five-page book
// turned one page at a time. Page 3 changes nothing: coming from 2 or 4, Previous and Next are
// already shown and the demo button is hidden.
void TutorialManager::showButtonsOfPage() {
    switch (TutorialIndex) {
        case 1:
            showButton(PreviousTutorialBtn, false);
            showButton(NextTutorialBtn, true);
            break;
        case 2:
            showButton(PreviousTutorialBtn, true);
            break;
        case 4:
            showButton(TutorialDemoBtn, false);
            showButton(NextTutorialBtn, true);
            break;
        case 5:
            showButton(TutorialDemoBtn, true);
            showButton(NextTutorialBtn, false);
            break;
        default:
            break;
    }
}

void TutorialManager::DemoBtn() {
    playEffect(clickSound, 1.0f);
    show(TutorialUI, false);
    // The counter is set up before the state becomes STARTCOUNTER, because update() polls
    // startCounterEnds() from then on.
    SetGameStartCounter();
    show(ControllerUI, true);
    show(GameStartCounterUI, true);
    show(GroundObstacleManager, true);
    CurrentGameState = TutorialStates::STARTCOUNTER;
}

void TutorialManager::update() {
    // The pages and the practice game hold nothing worth keeping: the system's back action leaves them.
    if (engine().input().backPressed()) {
        RegisterBtn();
        // Another scene has just been requested, so the rest of this frame's work is skipped.
        return;
    }
    if (TutorialUI && TutorialUI->activeSelf()) turnPageByKey();
    if (CurrentGameState == TutorialStates::STARTCOUNTER && startCounterEnds()) {
        CurrentGameState = TutorialStates::PLAY;
        kickOff();
    }
    // A separate test rather than an else, so the frame in which the counter ends already shows
    // the running clock.
    if (CurrentGameState == TutorialStates::PLAY) {
        GameTime = now() - WaitingTime;
        if (TimerTxt) TimerTxt->setText(TimeFormate(GameTime));
    }
}

void TutorialManager::turnPageByKey() {
    using Key = engine::Input::Key;
    const engine::Input& input = engine().input();
    const bool lastPage = TutorialIndex == static_cast<std::int32_t>(TutorialImgs.size());
    if (input.keyPressed(Key::Previous))
        ChangeTutorial(-1);
    else if (input.keyPressed(Key::Next))
        ChangeTutorial(1);
    else if (input.keyPressed(Key::Confirm))
        lastPage ? DemoBtn() : ChangeTutorial(1);  // Enter presses the page's main button
}

void TutorialManager::OnGameOver() {
    // Leaving PLAY stops update() from changing GameTime, so the pop-up shows the last time the
    // clock had.
    CurrentGameState = TutorialStates::GAMEOVER;
    if (AudioManagerNew::instance) AudioManagerNew::instance->moveSoundPlay(false);
    show(ControllerUI, false);
    show(TimerUI, false);
    playEffect(gameOverSound, 0.4f);
    show(GameOverPopUp, false);
    if (GameOverTimeTxt) GameOverTimeTxt->setText(GetGameOverTimeFormate(GameTime));
    growGameOverPopUp();
    show(GameOverUI, APIManager::isTutorial);
    show(GameOverNoTutorUI, !APIManager::isTutorial);
}

std::string TutorialManager::GetGameOverTimeFormate(float time) { return gameOverTimeText(time); }

void TutorialManager::RestartBtn() {
    playEffect(clickSound, 1.0f);
    // Loading the scene again runs awake() and start() afresh, which resets the state, the page
    // number and the page positions.
    engine().scenes().loadScene(kTutorialScene);
}

void TutorialManager::RegisterBtn() {
    if (ContinueAPI::insta) ContinueAPI::insta->restartMethods();
    playEffect(clickSound, 1.0f);
    engine().scenes().loadScene(kHomeScene);
}

// An endless loop that hands control back at each co_await. The first two waits equal the tween
// length, so one scale change ends before the next begins; the last wait covers a 0.2 s tween and
// 1.8 s of rest, making a cycle of 2.4 s.
engine::Task<> TutorialManager::PopAnim(engine::Button& btn) {
    engine::GameObject& object = btn.gameObject();
    for (;;) {
        engine().tweens().scale(object, {1.1f, 1.1f}, 0.2f);
        co_await engine::seconds(0.2);
        engine().tweens().scale(object, {0.9f, 0.9f}, 0.2f);
        co_await engine::seconds(0.2);
        engine().tweens().scale(object, {1.0f, 1.0f}, 0.2f);
        co_await engine::seconds(2.0);
    }
}
