/*
 * Checks that a replay log survives being written to text and read back, and that damaged, foreign
 * or oversized texts are refused. Two helpers build the logs: one makes a single frame, the other
 * a long random game out of such frames. The tests turn a log into text with encode and give that
 * text to decode, which yields an empty optional when it refuses. Some bad texts are made by
 * altering characters, others by encoding a log whose contents break a rule, so the refusal has to
 * happen on decoding.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "gameplay/ReplayLog.h"

namespace {

ReplayFrame frame(float real, float game, float keyboard = 0.0f, float touch = 0.0f, bool jump = false) {
    ReplayFrame value{real, game, {}};
    value.controls.axes[static_cast<std::size_t>(engine::Input::Source::Keyboard)] = keyboard;
    value.controls.axes[static_cast<std::size_t>(engine::Input::Source::Touch)] = touch;
    value.controls.jumpPressed = jump;
    return value;
}

/// A paced game as a person plays it: frames of 16 or 17 ms, the joystick moved every half second
/// on average, a jump every two seconds.
ReplayLog pacedGame(double minutes) {
    ReplayLog log;
    log.seed = 0x1234567890abcdefULL;
    log.startTime = 12.345;
    log.startAccumulator = 0.0071;
    log.screenWidth = 1280;
    log.screenHeight = 720;
    log.item1 = 15;
    log.item2 = 16;
    // The fixed seed gives the same sequence of random numbers on each run, so the size measured
    // further down does not vary from run to run.
    std::mt19937 random(5);
    float touch = 0.0f;
    // 3600 frames a minute is 60 a second: 10 minutes give 36000 frames, 0.1 minutes 360 and 0.01
    // minutes 36.
    for (std::size_t i = 0; i < static_cast<std::size_t>(minutes * 3600); ++i) {
        if (random() % 30 == 0) touch = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
        const float seconds = random() % 3 == 0 ? 0.016f : 0.017f;
        log.frames.push_back(frame(seconds, seconds, 0.0f, touch, random() % 120 == 0));
    }
    return log;
}

}  // namespace

TEST(ReplayLog, EveryKindOfFrameAndEventComesBackExactly) {
    ReplayLog log;
    log.seed = ~0ULL;
    log.startTime = 1234.5678;
    log.startAccumulator = 0.0199;
    log.screenWidth = 640;
    log.screenHeight = 1136;
    log.player = 3;
    log.ball = 2;
    log.item1 = 14;
    // Only the second number of a frame adds to the game seconds: the third and the last frame
    // have 0 there, and the one of 0.9 counts as 0.333.
    log.frames = {frame(1.0f / 60.0f, 1.0f / 60.0f),   frame(1.0f / 60.0f, 1.0f / 60.0f),
                  frame(0.016f, 0.0f, 1.0f),           frame(0.0173119f, 0.0173119f, -1.0f, 0.25f, true),
                  frame(0.9f, 0.333f, 0.0f, -0.7071f), frame(2.5f, 0.0f)};
    ReplayEvent focus;
    focus.frame = 2;
    focus.kind = ReplayEvent::Kind::Focus;
    ReplayEvent pause;
    pause.frame = 2;
    pause.kind = ReplayEvent::Kind::Pause;
    pause.value = true;
    ReplayEvent resize;
    resize.frame = 4;
    resize.kind = ReplayEvent::Kind::Resize;
    resize.width = 800;
    resize.height = 600;
    ReplayEvent place;
    place.frame = 6;
    place.kind = ReplayEvent::Kind::Place;
    place.name = "Balls[0]";
    place.velocity = engine::Vec2{0.0f, -10.5f};
    log.events = {focus, pause, resize, place};

    const std::optional<ReplayLog> back = ReplayLog::decode(log.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, log);
    EXPECT_EQ(back->placements(), 1u);
    EXPECT_NEAR(back->gameSeconds(), 2.0 / 60 + 0.0173119 + 0.333, 1e-6);
}

TEST(ReplayLog, ATenMinuteGameIsSmallAndLongerGamesStayBounded) {
    const std::string tenMinutes = pacedGame(10).encode();
    std::printf("record of a 10-minute paced game: %zu bytes\n", tenMinutes.size());
    EXPECT_LT(tenMinutes.size(), 64u * 1024u);
    ASSERT_TRUE(ReplayLog::decode(tenMinutes));
    EXPECT_EQ(ReplayLog::decode(tenMinutes)->frames.size(), 36000u);

    ReplayLog tooLong;
    tooLong.screenWidth = tooLong.screenHeight = 100;
    // One frame above the limit; encode still writes such a log, and decode is what turns it down.
    tooLong.frames.assign(ReplayLog::kMaxFrames + 1, frame(1.0f / 60.0f, 1.0f / 60.0f));
    EXPECT_FALSE(ReplayLog::decode(tooLong.encode())) << "more frames than any record may hold";
}

TEST(ReplayLog, DamagedOrForeignTextsAreRefused) {
    const std::string good = pacedGame(0.1).encode();
    std::string flipped = good;
    // The replacement differs from the character it replaces whatever that was, so the text is
    // sure to change while its length stays the same.
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    ReplayLog noScreen = pacedGame(0.01);
    noScreen.screenWidth = 0;
    ReplayLog unknownBooster = pacedGame(0.01);
    unknownBooster.item1 = 13;
    const std::string cases[] = {"",
                                 "not a record",
                                 good.substr(0, good.size() - 8),
                                 flipped,
                                 good + "AAAA",
                                 noScreen.encode(),
                                 unknownBooster.encode(),
                                 std::string(ReplayLog::kMaxTextLength + 4, 'A')};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(ReplayLog::decode(text));
    }
}
