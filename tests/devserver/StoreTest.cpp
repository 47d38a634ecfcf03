/*
 * Tests the in-game shop through the game's endpoints and checks the outcome through the admin
 * ones. Before each test the fixture seeds a shopper with 300 coins, logs in and reads the price
 * list, so buy() and price() depend on SetUp() having run. Expected balances are worked out from
 * the server's own prices, not from fixed numbers.
 */
#include <gtest/gtest.h>

#include <thread>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        id = server.seedAccount({{"user_name", "shopper"}, {"coins", 300}});
        token = server.login("shopper");
        prices = server.admin("GET", "/admin/settings").json["prices"];
    }

    Reply buy(const std::string& item) const {
        return server.post("/game/api/buy_item", {{"customer_id", std::to_string(id)}, {"item_id", item}},
                           token);
    }
    // Prices are keyed by the item number as text, so 6 is looked up as "6"; the item must be in
    // the list.
    std::int64_t price(int item) const { return prices[std::to_string(item)].get<std::int64_t>(); }

    DevServerProcess server;
    std::int64_t id = 0;
    std::string token;
    Json prices;
};

TEST_F(Store, TheStoreListShowsCoinsAsTextAndItemsAsNumbers) {
    Reply reply = server.post("/game/api/access_store", {{"customer_id", std::to_string(id)}}, token);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["type"], "success");
    EXPECT_EQ(reply.json["data"]["coin_balance"], "300");
    // The seeding names no items, so these three are what an account starts with.
    EXPECT_EQ(reply.json["data"]["items"], Json({4, 5, 10}));
}

TEST_F(Store, BuyingChargesThePriceAndAddsTheItem) {
    Reply reply = buy("6");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["type"], "success");
    EXPECT_EQ(reply.json["data"]["coin_balance"], std::to_string(300 - price(6)));
    // The new item shows up in number order, not at the end.
    EXPECT_EQ(reply.json["data"]["items"], Json({4, 5, 6, 10}));
    Reply booster = buy("14");
    EXPECT_EQ(booster.json["data"]["coin_balance"], std::to_string(300 - price(6) - price(14)));
}

TEST_F(Store, RefusedBuysChangeNothing) {
    // Item 4 is taken away here, so its refusal below can't be due to owning it, and 100 coins are
    // too few for item 9.
    server.admin("POST", "/admin/accounts/" + std::to_string(id), {{"items", {5, 10}}, {"coins", 100}});
    struct Case {
        std::string item;
        int status;
        std::string message;  // empty: a validation answer with "errors"
    };
    const Case cases[] = {
        {"5", 400, "You already own this item."},
        {"4", 400, "This item is not for sale."},
        {"9", 400, "You do not have enough coins to buy this item."},
        {"0", 422, ""},
        {"18", 422, ""},
        {"six", 422, ""},
        {"", 422, ""},
    };
    ASSERT_GT(price(9), 100) << "the case of too few coins needs an item dearer than the balance";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Reply reply = buy(c.item);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json["type"], "error");
        if (c.message.empty()) {
            EXPECT_TRUE(reply.json["errors"]["item_id"].is_array());
        } else {
            EXPECT_EQ(reply.json["message"], c.message);
        }
    }
    // One look after all the refusals is enough: a charge or an added item from any of them would
    // show here.
    Json account = server.admin("GET", "/admin/accounts/" + std::to_string(id)).json;
    EXPECT_EQ(account["coins"], 100);
    EXPECT_EQ(account["items"], Json({5, 10}));
}

TEST_F(Store, ConcurrentBuysAreAllCharged) {
    server.admin("POST", "/admin/accounts/" + std::to_string(id), {{"coins", 100000}});
    // The numbers from 1 to 17 without 4, 5 and 10, which the account already has, so no buy is
    // refused as a repeat.
    const int items[] = {1, 2, 3, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
    std::vector<std::thread> buyers;
    // Sized before the threads start, so each writes its own element and no lock is needed.
    std::vector<int> statuses(std::size(items));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        // i is captured by value; by reference, a thread could see the number of a later round.
        buyers.emplace_back([&, i] {
            statuses[i] = buy(std::to_string(items[i])).status;
            // Another request on the same account runs among the buys, to catch one that writes
            // back an old balance.
            server.post("/game/api/check_up", {{"customer_id", std::to_string(id)}}, token);
        });
    }
    for (auto& buyer : buyers) buyer.join();
    std::int64_t spent = 0;
    for (std::size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(statuses[i], 200) << "item " << items[i];
        spent += price(items[i]);
    }
    Json account = server.admin("GET", "/admin/accounts/" + std::to_string(id)).json;
    // If two buys read the same balance and one overwrote the other, more coins would be left than
    // this.
    EXPECT_EQ(account["coins"], 100000 - spent);
    // The 14 bought items and the 3 from the start make 17.
    EXPECT_EQ(account["items"].size(), std::size(items) + 3);
}

}  // namespace
}  // namespace devserver_test
