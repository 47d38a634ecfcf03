/*
 * Runs a recorded competitive game again in its own engine and measures the outcome. The recorded
 * choices are stored first, then the engine gets its seed, renderer, scenes and clock, and only
 * then is the game scene loaded. Each frame applies its events, sets the controls and advances by
 * the recorded times, until the final game over or the end of the log.
 */
#include "scenes/GameReplay.h"

#include "engine/AssetPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Random.h"
#include "engine/render/ArtManifest.h"
#include "engine/render/Renderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/ObjectPlacement.h"
#include "gameplay/ReplayRecorder.h"
#include "gameplay/SceneIndex.h"
#include "gameplay/UIManager.h"
#include "scenes/SceneRegistry.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"

namespace {

void applyEvent(engine::Engine& engine, const ReplayEvent& event, ReplayOutcome& outcome) {
    switch (event.kind) {
        case ReplayEvent::Kind::Focus:
            engine.notifyFocus(event.value);
            break;
        case ReplayEvent::Kind::Pause:
            engine.notifyPause(event.value);
            break;
        case ReplayEvent::Kind::Resize:
            engine.renderer().remeasureHeadless({event.width, event.height});
            break;
        case ReplayEvent::Kind::Place:
            // A name that matches no object in the scene is skipped and not counted as a
            // placement.
            if (engine::GameObject* object = engine.scenes().activeScene().find(event.name)) {
                placeGameObject(*object, event.position, event.velocity);
                ++outcome.placements;
            }
            break;
    }
}

// Slides a window of at most one second of game time over the log. With frames of 0.25 s, the
// fifth makes 1.25 s, so the oldest is dropped and the count stays at 4.
std::size_t busiestSecond(const ReplayLog& log) {
    std::size_t busiest = 0, first = 0, inWindow = 0;
    double windowTime = 0.0;
    for (const ReplayFrame& frame : log.frames) {
        if (frame.gameSeconds <= 0.0f) continue;  // a paused frame plays nothing
        windowTime += frame.gameSeconds;
        ++inWindow;
        // The small tolerance keeps rounding in the sum from dropping a frame when the window
        // holds exactly one second. A single frame longer than that removes itself and leaves the
        // window empty.
        while (windowTime > 1.0 + 1e-9) {
            while (log.frames[first].gameSeconds <= 0.0f) ++first;
            windowTime -= log.frames[first].gameSeconds;
            --inWindow;
            ++first;
        }
        busiest = std::max(busiest, inWindow);
    }
    return busiest;
}

bool finalGameOver() { return GameManager::CurrentGameState == GameManager::GameStates::GAMEOVER; }

}  // namespace

ReplayOutcome replayGame(const ReplayLog& log, const std::function<void(engine::Engine&)>& afterFrame) {
    ReplayOutcome outcome;
    outcome.realSeconds = log.realSeconds();
    outcome.busiestSecondFrames = busiestSecond(log);

    SuperSecured::Set("GameType", std::string_view("Competitive"));
    SuperSecured::Set("CurrentPlayer", std::int32_t{log.player});
    SuperSecured::Set("CurrentBall", std::int32_t{log.ball});
    APIManager::locItem1 = log.item1;
    APIManager::locItem2 = log.item2;

    engine::Engine engine(log.seed, engine::LinkMode::Record);
    engine.log().setEcho(false);
    engine.attachRenderer(engine::Renderer::headless(
        {log.screenWidth, log.screenHeight},
        engine::ArtManifest::load(engine::assetPath("art/manifest.toml"), engine.log()), engine.log()));
    registerScenes(engine);
    engine.resumeClock({log.startTime, log.startAccumulator});
    // Set before the load so that the scene's objects already see the flag while they start up.
    ReplayRecorder::Replaying = true;
    engine.scenes().loadScene(kGameScene);
    engine.scenes().applyPendingLoad();

    std::size_t nextEvent = 0;
    for (std::size_t i = 0; i < log.frames.size() && !outcome.ended; ++i) {
        // Events must be sorted by frame: one whose frame has already passed would stop this index
        // and hold back the events behind it.
        for (; nextEvent < log.events.size() && log.events[nextEvent].frame == i; ++nextEvent)
            applyEvent(engine, log.events[nextEvent], outcome);
        const ReplayFrame& frame = log.frames[i];
        engine.input().replayControls(frame.controls);
        engine.replayFrame(frame.realSeconds, frame.gameSeconds);
        ++outcome.frames;
        if (afterFrame) afterFrame(engine);
        // A game over with the revive still to come goes straight back to the start counter.
        outcome.ended = finalGameOver();
    }
    ReplayRecorder::Replaying = false;
    // The time is read while the local engine still exists. Without a UI manager it stays 0.
    if (UIManager::Instance) outcome.gameTime = UIManager::Instance->GameTime;
    outcome.parts = GameTimeParts::of(outcome.gameTime);
    return outcome;
}
