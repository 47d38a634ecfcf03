/*
 * Feeds hand-built JSON bodies to AdListAnswer::read and checks what comes back. A body that is
 * not a successful list gives no value; otherwise each element of `data` gets a slot in `ads`,
 * empty when that element is unusable. ad() writes one complete ad and list() wraps elements in a
 * successful answer, so a test spells out just the part it varies. The last test leaves parsing
 * aside and checks the rounding in AdDetails::litStars.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AdDetails.h"
#include "ads/AdListAnswer.h"

namespace {

/// An ad object with every key that is always present; `extra` goes last, so it may replace a key (the
/// last one wins) or add the dates.
std::string ad(const std::string& extra = "",
               const std::string& thumbnail = R"(["s","m","http:\/\/pics\/1.png"])") {
    // Raw strings carry the backslashes to the parser as a server would send them: \\/ is JSON's
    // optional escape for a slash. The default thumbnail is an array whose third value is the
    // picture.
    return std::string("{") + R"("id":7,"name":"Boots","price":"2000","rating":35,"thumbnail":)" + thumbnail +
           R"(,"product_url":"https:\/\/shop.example\/boots","business_domain":"https:\/\/shop.example",)"
           R"("business_name":"Ade","business_phone_number":"+234 800","no_image":"http:\/\/pics\/none.png",)"
           R"("class":"sports\\events","discount":15,"discounted_price":"1700","deliverable":1,)"
           R"("last_seen":"today","price_status":"0")" +
           (extra.empty() ? "" : ",") + extra + "}";
}

std::string list(const std::string& data) { return R"({"type":"success","data":[)" + data + "]}"; }

TEST(AdListAnswer, TextsAreTakenAsWrittenWithOnlyTheirOwnUnescaping) {
    const auto answer = AdListAnswer::read(list(ad(R"("start_date":"2026-01-05","end_date":"2026-02-05")")));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->ads.size(), 1u);
    ASSERT_TRUE(answer->ads[0]);
    const AdEntry& read = *answer->ads[0];
    EXPECT_EQ(read.id, 7);
    // The third thumbnail value, with each \\/ turned into a plain slash.
    EXPECT_EQ(read.pictureUrl, "http://pics/1.png");
    EXPECT_EQ(read.product_url, "https://shop.example/boots");
    EXPECT_EQ(read.bus_domain, "https://shop.example");
    EXPECT_EQ(read.no_img, "http://pics/none.png");
    EXPECT_EQ(read.adclass, R"(sports\\events)") << "kept raw; the report halves its backslash pairs";
    EXPECT_EQ(read.bus_phone, "+234 800");
    EXPECT_EQ(read.price_status, "0");
    EXPECT_EQ(read.start_date, "2026-01-05");
    EXPECT_EQ(read.end_date, "2026-02-05");
}

TEST(AdListAnswer, NamesTurnEscapedQuotesAndBackslashPairsBack) {
    struct Case {
        const char* written;
        const char* shown;
    };
    for (const Case& c : {Case{R"(Mama \"Put\" Kitchen)", R"(Mama "Put" Kitchen)"}, Case{R"(A\\B)", R"(A\B)"},
                          Case{R"(Tab\tstays)", R"(Tab\tstays)"}, Case{R"(caf\u00e9)", R"(caf\u00e9)"}}) {
        // Both keys are already in ad(), so these later ones win and replace \"Boots\" and
        // \"Ade\".
        const std::string names =
            std::string(R"("name":")") + c.written + R"(","business_name":")" + c.written + "\"";
        const auto answer = AdListAnswer::read(list(ad(names)));
        ASSERT_TRUE(answer && answer->ads[0]) << c.written;
        EXPECT_EQ(answer->ads[0]->name, c.shown) << c.written;
        EXPECT_EQ(answer->ads[0]->bus_name, c.shown) << c.written;
    }
}

TEST(AdListAnswer, AThumbnailObjectGivesItsThirdValue) {
    // For an object the order of the values counts: \"full\" is taken because it stands third.
    const auto answer =
        AdListAnswer::read(list(ad("", R"({"small":"a","medium":"b","full":"http:\/\/pics\/full.png"})")));
    ASSERT_TRUE(answer && answer->ads[0]);
    EXPECT_EQ(answer->ads[0]->pictureUrl, "http://pics/full.png");
}

TEST(AdListAnswer, AnAdWithoutStartDateHasNoDates) {
    // The end date is present in the body, yet it is dropped because there is no start date to go
    // with it.
    const auto answer = AdListAnswer::read(list(ad(R"("end_date":"2026-02-05")")));
    ASSERT_TRUE(answer && answer->ads[0]);
    EXPECT_EQ(answer->ads[0]->start_date, "");
    EXPECT_EQ(answer->ads[0]->end_date, "");
}

TEST(AdListAnswer, NullOrIncompleteAdsAreMarkedWhereTheyStand) {
    struct Case {
        const char* name;
        std::string element;
    };
    std::string missingPrice = ad();
    // The 15 characters are the whole pair with its trailing comma, so the rest stays valid JSON
    // and the ad lacks nothing but its price.
    missingPrice.replace(missingPrice.find(R"("price":"2000",)"), 15, "");
    // The cases built with `extra` repeat a key of ad() with the wrong type, or add a date that is
    // not text; the later key wins, so the ad is otherwise complete.
    for (const Case& c : {
             Case{"null", "null"},
             Case{"a number", "3"},
             Case{"missing price", missingPrice},
             Case{"id as text", ad(R"("id":"7")")},
             Case{"rating as fraction", ad(R"("rating":3.5)")},
             Case{"short thumbnail", ad("", R"(["a","b"])")},
             Case{"thumbnail of numbers", ad("", "[1,2,3]")},
             Case{"start date as number", ad(R"("start_date":5)")},
         }) {
        // The bad element stands between two good ones, which shows that it keeps its place as an
        // empty slot and does not spoil its neighbours.
        const auto answer = AdListAnswer::read(list(ad() + "," + c.element + "," + ad()));
        ASSERT_TRUE(answer) << c.name;
        ASSERT_EQ(answer->ads.size(), 3u) << c.name;
        EXPECT_TRUE(answer->ads[0]) << c.name;
        EXPECT_FALSE(answer->ads[1]) << c.name;
        EXPECT_TRUE(answer->ads[2]) << c.name;
    }
}

TEST(AdListAnswer, OnlyASuccessWithADataArrayIsAList) {
    // No ads is still a list: the answer has a value, and that value is empty.
    EXPECT_TRUE(AdListAnswer::read(R"({"type":"success","data":[]})"));
    for (const char* body :
         {R"({"type":"error","data":[]})", R"({"data":[]})", R"({"type":"success"})",
          R"({"type":"success","data":{}})", R"({"type":"success","data":null})", "<html>", ""})
        EXPECT_FALSE(AdListAnswer::read(body)) << body;
}

TEST(AdCardStars, AFifthOfTheRatingInHalvesRoundedHalfToEven) {
    struct Case {
        int rating;
        int halves;
    };
    // The rating over 10, with ties going to the even number: 25 gives 2.5 and so 2, 35 gives 3.5
    // and so 4, 5 gives 0.5 and so 0.
    for (const Case& c : {Case{25, 2}, Case{35, 4}, Case{50, 5}, Case{0, 0}, Case{80, 8}, Case{100, 10},
                          Case{15, 2}, Case{5, 0}})
        EXPECT_EQ(AdDetails::litStars(c.rating), c.halves) << c.rating;
}

}  // namespace
