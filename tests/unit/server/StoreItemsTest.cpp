/*
 * Checks which items a player owns after a start and after a server list, and which store replies
 * can be used. Ownership is kept twice, in the array APIManager::localItems and in the stored
 * "item_" flags, and the tests compare both. A list takes effect through resetLocalItem followed
 * by applyServerItems, on top of what the app took from the store when it started.
 * StoreAnswer::read is checked separately on plain text, without a scene.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/Json.h"
#include "server/APIManager.h"
#include "server/StoreAnswer.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"

namespace {

class OwnedItems : public GameSceneFixture {
  protected:
    std::set<int> ownedItems() const {
        std::set<int> items;
        for (int n = 0; n < APIManager::kItemCount; ++n)
            if (APIManager::localItems[n] == 1) items.insert(n);
        return items;
    }
    /// The stored "item_" flags that exist, by item number.
    std::map<int, std::string> storedFlags() const {
        // Scans from 0 to 20, wider than the accepted item numbers, so that a flag wrongly written
        // for 0 or 18 would show up. A flag stored as "0" is listed; only a missing one is left
        // out.
        std::map<int, std::string> flags;
        for (int n = 0; n <= 20; ++n) {
            const std::string value = SuperSecured::GetString("item_" + std::to_string(n), "absent");
            if (value != "absent") flags[n] = value;
        }
        return flags;
    }
};

TEST_F(OwnedItems, AFreshInstallOwnsTheDefaultBackgroundFootballerAndBallWithoutStoringThem) {
    start(0);
    frames(1);
    EXPECT_EQ(ownedItems(), (std::set<int>{4, 5, 10}));
    EXPECT_TRUE(storedFlags().empty());
}

TEST_F(OwnedItems, AServerListIsTheTruthForEveryItemButTheAlwaysOwned) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> before;  // stored before the app starts
        const char* items;                          // the server's list
        std::set<int> owned;
        std::map<int, std::string> stored;
        int ignored;  // log lines for entries that are no item
    };
    // In the first case the list [2, 15] sets flags 2 and 15 to "1" and turns the earlier 6, 14
    // and 16 to "0", while 4, 5 and 10 stay owned without a flag. Flags 14 to 16 are written even
    // when nothing was stored for them. In the last case eight of the nine entries are refused and
    // only 12 counts.
    const Case cases[] = {
        {"boosters 14 and 16 give way to 15; an earlier item the list leaves out goes",
         {{"item_14", "1"}, {"item_16", "1"}, {"item_6", "1"}},
         "[2, 15]",
         {2, 4, 5, 10, 15},
         {{2, "1"}, {6, "0"}, {14, "0"}, {15, "1"}, {16, "0"}},
         0},
        {"an empty list leaves only the always-owned items",
         {{"item_15", "1"}, {"item_13", "1"}},
         "[]",
         {4, 5, 10},
         {{13, "0"}, {14, "0"}, {15, "0"}, {16, "0"}},
         0},
        {"only items not owned before are stored, so the always-owned ones never are",
         {},
         "[4, 5, 10, 17]",
         {4, 5, 10, 17},
         {{14, "0"}, {15, "0"}, {16, "0"}, {17, "1"}},
         0},
        {"entries that are no item number are ignored, never written",
         {},
         R"([0, 18, -1, 99999999999, "7", 7.5, null, [3], 12])",
         {4, 5, 10, 12},
         {{12, "1"}, {14, "0"}, {15, "0"}, {16, "0"}},
         8},
    };
    for (const Case& c : cases) {
        // Starts each case on an empty store; flags left by the case before would otherwise appear
        // in the comparison.
        TearDown();
        SetUp();
        for (const auto& [key, value] : c.before) store(key, value);
        start(0);
        frames(1);
        // Clears the start-up lines, so that the count below covers only the list.
        engine->log().takeLines();

        APIManager::resetLocalItem();
        const engine::JsonDocument list = engine::JsonDocument::parse(c.items);
        APIManager::applyServerItems(list.root());

        EXPECT_EQ(ownedItems(), c.owned) << c.what;
        EXPECT_EQ(storedFlags(), c.stored) << c.what;
        int ignored = 0;
        for (const std::string& line : engine->log().takeLines())
            if (line.find("Ignored item") != std::string::npos) ++ignored;
        EXPECT_EQ(ignored, c.ignored) << c.what;
    }
}

TEST(StoreAnswerTest, OnlyASuccessWithACoinTextAndAnItemArrayIsUsable) {
    struct Case {
        const char* body;
        bool usable;
    };
    // Each refused body fails on one point: the type, the form of the balance, the items, or the
    // JSON itself. An empty item array is a valid answer, whereas a missing one is not.
    const Case cases[] = {
        {R"({"type":"success","data":{"coin_balance":"40","items":[4,5,10]}})", true},
        {R"({"type":"success","data":{"coin_balance":"12.5","items":[]}})", true},
        {R"({"type":"error","data":{"coin_balance":"40","items":[]}})", false},
        {R"({"type":"success","data":{"coin_balance":40,"items":[]}})", false},
        {R"({"type":"success","data":{"coin_balance":"forty","items":[]}})", false},
        {R"({"type":"success","data":{"coin_balance":"40","items":"4,5"}})", false},
        {R"({"type":"success","data":{"coin_balance":"40"}})", false},
        {R"({"type":"success"})", false},
        {"<html>502 Bad Gateway</html>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto answer = StoreAnswer::read(c.body);
        EXPECT_EQ(answer.has_value(), c.usable) << c.body;
    }
    const auto answer =
        StoreAnswer::read(R"({"type":"success","data":{"coin_balance":"12.5","items":[4,11]}})");
    // Stops here if there is no answer, since the lines below dereference it.
    ASSERT_TRUE(answer);
    EXPECT_FLOAT_EQ(answer->coins(), 12.5f);
    // The balance is kept both as a number and as the text the server sent.
    EXPECT_EQ(answer->coinText(), "12.5");
    EXPECT_EQ(answer->items().size(), 2u);
}

}  // namespace
