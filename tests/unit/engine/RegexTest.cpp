/*
 * Runs patterns over short texts and compares the position and groups of every match with a table,
 * including empty matches and text that is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Regex.h"

namespace {

struct Found {
    std::size_t position;
    std::vector<std::string> groups;
    bool operator==(const Found&) const = default;
    // Lets a failed comparison print the position and groups instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Found& found) {
        return out << found.position << testing::PrintToString(found.groups);
    }
};

std::vector<Found> findAll(const char* pattern, const std::string& subject) {
    std::vector<Found> found;
    for (const engine::Regex::Match& match : engine::Regex(pattern).findAll(subject))
        found.push_back({match.position, match.groups});
    return found;
}

TEST(Regex, FindAllReportsEachMatchWithItsGroupsLeftToRight) {
    struct Case {
        const char* pattern;
        std::string subject;
        std::vector<Found> expected;
    };
    // A group that took no part comes back as an empty string. The accented letter takes two
    // bytes, so after the empty match at 0 the next is at 2; invalid UTF-8 yields no match at all.
    const Case cases[] = {
        {R"re(id="([^"]+)")re", R"(<a id="x"/><b id="yz"/>)", {{3, {"x"}}, {14, {"yz"}}}},
        {"(a)|(b)", "ba", {{0, {"", "b"}}, {1, {"a", ""}}}},
        {"q", "none here", {}},
        // Positions are bytes, and an empty match moves on a whole character.
        {"x*", "\xC3\xA9x", {{0, {}}, {2, {}}, {3, {}}}},
        {"\\w+", "caf\xC3\xA9 ok", {{0, {}}, {6, {}}}},
        {"a", "a\xFF", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(findAll(c.pattern, c.subject), c.expected) << c.pattern;
}

}  // namespace
