// keepup-replay: plays a recorded competitive game again headless and says what it came to, so that a
// game server can check a result against its own run of the game.
//
//   keepup-replay [--trace] < RECORD
//
// The record's text comes on standard input. One JSON line goes to standard output: the replayed result,
// or {"ok":false,"error":...} for a record that cannot be read (exit code 1). With --trace, one line per
// frame comes first with the state of the play.
#include <cstring>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "gameplay/Ball.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UIManager.h"
#include "scenes/GameReplay.h"
#include "state/SuperSecured.h"

namespace {

using Json = nlohmann::json;

Json vec(engine::Vec2 value) { return Json::array({value.x, value.y}); }

/// The state of play after one frame, as the driver's "state" reports it.
Json frameState(engine::Engine& engine) {
    Json state{{"frame", engine.time().frameCount},
               {"game_state", GameManager::stateName(GameManager::CurrentGameState)},
               {"GameTime", UIManager::Instance ? UIManager::Instance->GameTime : 0.0f}};
    if (Ball::Instance && Ball::Instance->rb) {
        state["ball"] = {{"position", vec(Ball::Instance->gameObject().position())},
                         {"velocity", vec(Ball::Instance->rb->velocity())},
                         {"gravity_scale", Ball::Instance->rb->gravityScale()}};
    }
    if (PlayerController::Instance) {
        state["player"] = {{"position", vec(PlayerController::Instance->gameObject().position())}};
    }
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    const bool trace = argc == 2 && std::strcmp(argv[1], "--trace") == 0;
    if (argc > 2 || (argc == 2 && !trace)) {
        std::cerr << "usage: keepup-replay [--trace] < RECORD\n";
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const std::optional<ReplayLog> log = ReplayLog::decode(text.substr(0, text.find_last_not_of("\r\n") + 1));
    if (!log) {
        std::cout << Json{{"ok", false}, {"error", "the record cannot be read"}}.dump() << std::endl;
        return 1;
    }

    engine::DebugLog debugLog;
    debugLog.setEcho(false);
    auto store = engine::PreferenceStore::open(":memory:");
    SuperSecured::configure(*store, "replay", "rePl4y#1", "R3play$Verifier1", debugLog);
    const ReplayOutcome outcome = replayGame(*log, [trace](engine::Engine& engine) {
        if (trace) std::cout << frameState(engine).dump() << '\n';
    });
    std::cout << Json{{"ok", true},
                      {"ended", outcome.ended},
                      {"game_time", outcome.gameTime},
                      {"hours", outcome.parts.hours},
                      {"minutes", outcome.parts.minutes},
                      {"seconds", outcome.parts.seconds},
                      {"milliseconds", outcome.parts.milliseconds},
                      {"real_seconds", outcome.realSeconds},
                      {"frames", outcome.frames},
                      {"placements", outcome.placements},
                      {"item1", log->item1},
                      {"item2", log->item2},
                      {"busiest_second_frames", outcome.busiestSecondFrames}}
                     .dump()
              << std::endl;
    return 0;
}
