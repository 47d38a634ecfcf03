/*
 * Fills a ReplayLog while a competitive game runs. awake() reseeds the random numbers and notes
 * the starting conditions; after that, each frame adds one entry and each outside event is tagged
 * with the index of the frame it precedes. Everything depends on recording_: it stays false for
 * practice games and replays, and turns false when the game grows too long, after which
 * recordText() returns an empty string.
 */
#include "gameplay/ReplayRecorder.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "server/APIManager.h"
#include "state/SuperSecured.h"

ReplayRecorder* ReplayRecorder::Instance = nullptr;
bool ReplayRecorder::Replaying = false;

namespace {

// The game shows the first item when a stored choice is out of range; the log keeps what it showed.
int storedChoice(const char* key) {
    // Keeps the choice within 1 to 64, the most that decode() accepts.
    const std::int32_t value = SuperSecured::GetInt(key, 1);
    return value >= 1 && value <= 64 ? value : 1;
}

}  // namespace

void ReplayRecorder::awake() {
    Instance = this;
    if (Replaying || SuperSecured::GetString("GameType", "Practice") != "Competitive") return;
    engine::Engine& engine = this->engine();
    log_.seed = engine.random().nextSeed();
    // Seeding with the very number that is logged lets a replay draw the same random sequence from
    // here on.
    engine.random().seed(log_.seed);
    const engine::Engine::ClockPoint clock = engine.clockPoint();
    log_.startTime = clock.time;
    log_.startAccumulator = clock.fixedAccumulator;
    log_.screenWidth = engine.renderer().width();
    log_.screenHeight = engine.renderer().height();
    // The starting size is in the log's header, so only later changes become Resize events.
    screenWidth_ = log_.screenWidth;
    screenHeight_ = log_.screenHeight;
    log_.player = storedChoice("CurrentPlayer");
    log_.ball = storedChoice("CurrentBall");
    // Any other item is logged as 0, because decode() refuses values it does not know.
    log_.item1 = APIManager::locItem1 == 14 || APIManager::locItem1 == 15 ? APIManager::locItem1 : 0;
    log_.item2 = APIManager::locItem2 == 16 ? 16 : 0;
    recording_ = true;
}

void ReplayRecorder::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ReplayRecorder::noteFrame() {
    engine::Engine& engine = this->engine();
    // Both fixedUpdate() and update() call this, and fixed steps may run several times or not at
    // all in a frame. The frame number lets only the first call count.
    if (!recording_ || engine.time().frameCount == lastFrame_) return;
    lastFrame_ = engine.time().frameCount;
    if (log_.frames.size() >= ReplayLog::kMaxFrames) {
        recording_ = false;
        // A partial log could not reproduce the game, so it is dropped whole and its memory given
        // up.
        log_ = {};
        return;
    }
    const int width = engine.renderer().width(), height = engine.renderer().height();
    if (width != screenWidth_ || height != screenHeight_) {
        screenWidth_ = width;
        screenHeight_ = height;
        ReplayEvent resize;
        // The current frame is not stored yet, so the count is its index: after 10 frames the
        // resize applies before frame 10.
        resize.frame = static_cast<std::uint32_t>(log_.frames.size());
        resize.kind = ReplayEvent::Kind::Resize;
        resize.width = width;
        resize.height = height;
        log_.events.push_back(resize);
    }
    log_.frames.push_back(
        {engine.time().unscaledDeltaTime, engine.time().deltaTime, engine.input().frameControls()});
}

void ReplayRecorder::noteEvent(ReplayEvent::Kind kind, bool value) {
    if (!recording_ || log_.events.size() >= ReplayLog::kMaxEvents) return;
    ReplayEvent event;
    event.frame = static_cast<std::uint32_t>(log_.frames.size());
    event.kind = kind;
    event.value = value;
    log_.events.push_back(event);
}

void ReplayRecorder::notePlacement(const std::string& name, std::optional<engine::Vec2> position,
                                   std::optional<engine::Vec2> velocity) {
    if (!recording_ || log_.events.size() >= ReplayLog::kMaxEvents) return;
    ReplayEvent event;
    event.frame = static_cast<std::uint32_t>(log_.frames.size());
    event.kind = ReplayEvent::Kind::Place;
    // decode() reads names of at most 100 bytes; a longer one would spoil the whole log.
    event.name = name.substr(0, 100);
    event.position = position;
    event.velocity = velocity;
    log_.events.push_back(event);
}

std::string ReplayRecorder::recordText() const { return recording_ ? log_.encode() : std::string(); }
