#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DebugLog.h"
#include "engine/ui/TextDirection.h"
#include "engine/ui/TextRasterizer.h"

namespace {

using engine::TextDirection::Run;
using engine::TextDirection::visualRuns;

// "محمد" (Muhammad), "علي" (Ali), "שלום" (shalom).
const std::string kMuhammad = "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF";
const std::string kAli = "\xD8\xB9\xD9\x84\xD9\x8A";
const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";

/// The runs as "text>" (left to right) or "text<" (right to left) with their script, in drawing order.
std::vector<std::string> shown(std::string_view line) {
    std::vector<std::string> runs;
    for (const Run& run : visualRuns(line)) {
        runs.push_back(std::string(line.substr(run.begin, run.end - run.begin)) +
                       (run.rightToLeft ? "<" : ">") + run.script);
    }
    return runs;
}

TEST(TextDirection, ALineSplitsIntoRunsOfOneDirectionInTheOrderTheyAreDrawn) {
    struct Case {
        std::string line;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"Ada Obi 2024", {"Ada Obi 2024>Zzzz"}},
        {kShalom, {kShalom + "<Hebr"}},
        {kMuhammad + " " + kAli, {kMuhammad + " " + kAli + "<Arab"}},
        // A left-to-right line: the space before the Arabic name stays with the Latin one.
        {"Ali " + kMuhammad, {"Ali >Zzzz", kMuhammad + "<Arab"}},
        // A right-to-left line: the Latin word and the number come first from the left.
        {kMuhammad + " Ali", {"Ali>Zzzz", kMuhammad + " <Arab"}},
        {kMuhammad + " 123", {"123>Zzzz", kMuhammad + " <Arab"}},
        {kShalom + " 12 " + kShalom, {" " + kShalom + "<Hebr", "12>Zzzz", kShalom + " <Hebr"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.line), c.runs) << c.line;
}

TEST(TextDirection, CaretsRunRightToLeftThroughARightToLeftWordAndJoinedLettersAreNarrower) {
    engine::DebugLog log;
    log.setEcho(false);
    engine::TextRasterizer texts(log);
    const std::vector<float> hebrew = texts.caretStops(kShalom, 40, false);
    ASSERT_EQ(hebrew.size(), 5u);
    EXPECT_FLOAT_EQ(hebrew.front(), texts.measure(kShalom, 40, false).x)
        << "the first letter is at the right";
    EXPECT_FLOAT_EQ(hebrew.back(), 0.0f);
    for (std::size_t i = 1; i < hebrew.size(); ++i) EXPECT_LT(hebrew[i], hebrew[i - 1]);

    const std::vector<float> mixed = texts.caretStops("Ali " + kShalom, 40, false);
    ASSERT_EQ(mixed.size(), 9u);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_GT(mixed[i], mixed[i - 1]) << "the Latin part runs right";
    // The Hebrew word starts at the far right and ends where the Latin part ends.
    const float whole = texts.measure("Ali " + kShalom, 40, false).x;
    EXPECT_FLOAT_EQ(mixed[5], whole - texts.measure(kShalom.substr(0, 2), 40, false).x);
    for (std::size_t i = 6; i <= 8; ++i) EXPECT_LT(mixed[i], mixed[i - 1]);
    EXPECT_FLOAT_EQ(mixed[8], mixed[4]);

    // Three beh letters joined take less room than three standing alone.
    const std::string beh = "\xD8\xA8";
    EXPECT_LT(texts.measure(beh + beh + beh, 40, false).x, 3.0f * texts.measure(beh, 40, false).x);
}

}  // namespace
