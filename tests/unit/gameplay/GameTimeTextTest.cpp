/*
 * Checks how a time in seconds is split into parts and written, both as a clock and as the
 * game-over text.
 */
#include <gtest/gtest.h>

#include "gameplay/GameTimeText.h"

TEST(GameTimeText, ClockAndGameOverTextsForTypicalTimes) {
    struct Case {
        float seconds;
        const char* clock;
        const char* gameOver;
    };
    // The game-over text starts at the largest unit that is not zero and then lists each smaller
    // one, even at 0. For example, 3723.25 is 3600 + 2 * 60 + 3.25.
    const Case cases[] = {
        {0.0f, "00:00:00:000", "0 MilliSeconds"},
        {0.25f, "00:00:00:250", "250 MilliSeconds"},
        {0.009f, "00:00:00:009", "9 MilliSeconds"},
        {10.05f, "00:00:10:050", "10 Seconds\n50 MilliSeconds"},
        {65.5f, "00:01:05:500", "1 Minutes\n5 Seconds\n500 MilliSeconds"},
        {120.0f, "00:02:00:000", "2 Minutes\n0 Seconds\n0 MilliSeconds"},
        {3723.25f, "01:02:03:250", "1 Hours\n2 Minutes\n3 Seconds\n250 MilliSeconds"},
    };
    for (const Case& c : cases) {
        const GameTimeParts parts = GameTimeParts::of(c.seconds);
        EXPECT_EQ(clockText(parts), c.clock) << c.seconds;
        EXPECT_EQ(gameOverText(parts), c.gameOver) << c.seconds;
    }
}

TEST(GameTimeText, HoursWrapAtSixtyAndBrokenTimesReadAsZero) {
    // Hours wrap like minutes: 61 leaves 1.
    EXPECT_EQ(GameTimeParts::of(61.0f * 3600.0f).hours, 1);
    EXPECT_EQ(GameTimeParts::of(-5.0f), GameTimeParts{});
    EXPECT_EQ(GameTimeParts::of(std::numeric_limits<float>::quiet_NaN()), GameTimeParts{});
    const GameTimeParts huge = GameTimeParts::of(std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge, GameTimeParts{});
}
