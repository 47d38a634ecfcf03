/*
 * Runs the leaderboard screen against a scripted HTTP peer and checks the scene it builds. Opening
 * sends two requests in turn: the level catalogue, whose level_id picks the board to ask for, and
 * then the board, whose rows and best time fill the screen. Cases set the peer's answers first,
 * open the screen, then run frames until the board is shown or a request is waiting. Holding an
 * answer at the peer stops the exchange half way, so that the loading overlay and the time-outs
 * can be observed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine//ui/Button.h"
#include "engine/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/Ui.h"
#include "menus/leaderboard/LeaderboardScreen.h"
#include "server/APIManager.h"
#include "server/ContinueAPI.h"
#include "state/SuperSecured.h"
#include "support/ServerPeerFixture.h"

namespace {

constexpr char kLevels[] = "/game/api/all_levels";
constexpr char kBoard[] = "/game/api/leaderboards";

const std::string kThreeLevels =
    R"({"type":"success","data":{"level_id":2,"all_levels":[{"id":1,"name":"Rookie"},{"id":2,"name":"Amateur"},)"
    R"({"id":3,"name":"Pro"}]}})";

// Builds one entry of other_users. The name goes into the JSON unescaped, so it must hold no
// quote, backslash or control character.
std::string row(const char* name, int position, int h, int m, int s, int ms) {
    return R"({"username":")" + std::string(name) + R"(","position":)" + std::to_string(position) +
           R"(,"hours":)" + std::to_string(h) + R"(,"minutes":)" + std::to_string(m) + R"(,"seconds":)" +
           std::to_string(s) + R"(,"milliseconds":)" + std::to_string(ms) + "}";
}

const std::string kLevel2 = R"("level":{"level_name":"Amateur","level_id":2,"rating":5})";
const std::string kBest = R"("best_time":{"hours":0,"minutes":3,"seconds":42,"milliseconds":120})";

// An empty argument leaves its member out, and the comma is written only when both are there:
// board(kLevel2, "") gives data with current_user alone, and two empty strings give an empty
// object.
std::string board(const std::string& currentUser, const std::string& others) {
    std::string data = "{";
    if (!currentUser.empty()) data += R"("current_user":{)" + currentUser + "}";
    if (!others.empty())
        data += std::string(currentUser.empty() ? "" : ",") + R"("other_users":[)" + others + "]";
    return R"({"type":"success","data":)" + data + "}}";
}

// Positions and times disagree: kelechi is first with 5:01.005 and tunde third with 0:59.999.
// Expecting them in this order shows that the screen keeps the server's order and does not sort by
// time.
const std::string kThreeRows =
    row("kelechi", 1, 0, 5, 1, 5) + "," + row("ada", 2, 0, 3, 42, 120) + "," + row("tunde", 3, 0, 0, 59, 999);

// Adds the steps the cases share to the peer fixture. A case sets its answers before open(),
// because the button press starts the requests.
class Leaderboard : public ServerPeerFixture {
  protected:
    void open() {
        loggedIn();
        launch();
        screen().LeaderboardBtn();
    }
    // One frame runs before ContinueAPI::insta is used. The cancelling must come before the screen
    // is opened, since the same call also stops a leaderboard request under way.
    void launch() {
        begin();
        frames(1);
        ContinueAPI::insta->cancelMethods();  // only the leaderboard talks to the peer
    }
    LeaderboardScreen& screen() { return *LeaderboardScreen::Instance; }
    bool boardShown() { return shown(&object("LeaderboardUI")); }
    std::string text(const std::string& path) { return object(path).getComponent<engine::Text>()->text(); }
    engine::RectTransform& rect(const std::string& path) {
        return *object(path).getComponent<engine::RectTransform>();
    }
    std::size_t childCount(const char* name) { return object(name).children().size(); }
    std::optional<std::string> tap(const std::string& path) { return engine->ui().tap(object(path)); }
    // Counts across resets of the fixture, so a case in a table must compare with a count it took
    // earlier.
    std::size_t boards() const { return received(kBoard).size(); }
    /// The screen's back button.
    void closeBoard() { ASSERT_FALSE(tap("LeaderboardUI/BackBtn")); }
};

}  // namespace

TEST_F(Leaderboard, OpeningBuildsATabPerLevelThenShowsTheUsersOwnLevel) {
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 200, board(kBest + "," + kLevel2, kThreeRows));
    // With the board held, the state between the two requests lasts long enough to check: the tabs
    // are there and the overlay is gone before the rows have come.
    peer->hold(kBoard);
    open();
    EXPECT_TRUE(shown(messages().loadingBoxPanel)) << "while the levels are asked for";
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    run(0.1f);
    EXPECT_FALSE(shown(messages().loadingBoxPanel)) << "hidden while the board is on its way";
    EXPECT_EQ(lastForm(kLevels), (Fields{{"customer_id", "42"}}));
    EXPECT_EQ(lastForm(kBoard), (Fields{{"customer_id", "42"}, {"level_id", "2"}}));
    EXPECT_EQ(received(kBoard).back().header("Authorization"), "Bearer secret-token");

    EXPECT_EQ(childCount("LBLevelBtn_Parent"), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string tab = "LBLevelBtn_Parent/Tab[" + std::to_string(i) + "]";
        // Tabs are 130 apart and start at half of that: x is 65, 195 and 325, and the parent is 3
        // * 130 = 390 wide.
        EXPECT_FLOAT_EQ(rect(tab).anchoredPosition().x, 65.0f + 130.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(rect(tab).anchoredPosition().y, 0.0f);
    }
    EXPECT_EQ(text("LBLevelBtn_Parent/Tab[2]/ButtonLevelName"), "Pro");
    EXPECT_EQ(rect("LBLevelBtn_Parent").sizeDelta(), (engine::Vec2{390.0f, 50.0f}));

    peer->releaseHeld();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    EXPECT_EQ(shownMessage(), "");
    EXPECT_EQ(text("CompetitiveModeHighScoreTxt"), "0 H 3 M 42 S 120 MS ");
    EXPECT_EQ(APIManager::bestSec, 42);
    EXPECT_EQ(childCount("LeaderboardContent"), 3u);
    const char* expected[][6] = {{"1", "kelechi", "0", "5", "1", "5"},
                                 {"2", "ada", "0", "3", "42", "120"},
                                 {"3", "tunde", "0", "0", "59", "999"}};
    const char* cells[] = {"RankTxt", "NameTxt", "HoursTxt", "MinutesTxt", "SecondsTxt", "MilliSecondsTxt"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = "LeaderboardContent/Row[" + std::to_string(i) + "]";
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(text(path + "/" + cells[c]), expected[i][c]) << path << cells[c];
        // Rows follow downwards 60 apart: y is 0, -60 and -120, and the content height becomes 3 *
        // 60 = 180.
        EXPECT_FLOAT_EQ(rect(path).anchoredPosition().y, -60.0f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(rect("LeaderboardContent").sizeDelta().y, 180.0f);
    EXPECT_EQ(object("LBLevelBtn_Parent/Tab[1]").getComponent<engine::Image>()->sprite(), "ui/tab_active");
}

TEST_F(Leaderboard, EveryCellStaysInsideItsColumnWithTheLongestNamesAndTimes) {
    const std::string longest(30, 'W');
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 200,
                 board(kLevel2, row(longest.c_str(), 1, 123456, 59, 59, 999) + "," +
                                    row("\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF "
                                        "\xD8\xB9\xD8\xA8\xD8\xAF\xD8\xA7\xD9\x84\xD9\x84\xD9\x87 "
                                        "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB5\xD8\xB1\xD9\x8A "
                                        "\xD8\xA7\xD9\x84\xD9\x83\xD8\xA8\xD9\x8A\xD8\xB1",
                                        2, 99999, 0, 1, 2)));
    open();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    // An explicit draw rasterizes the texts, since lastRaster reports the result of an earlier
    // draw; without a texture the size check below would say nothing.
    engine->ui().draw(engine->renderer().draws(), &engine->renderer().textures());
    const char* cells[] = {"RankTxt", "NameTxt", "HoursTxt", "MinutesTxt", "SecondsTxt", "MilliSecondsTxt"};
    for (int i = 0; i < 2; ++i) {
        for (const char* cell : cells) {
            const std::string path = "LeaderboardContent/Row[" + std::to_string(i) + "]/" + cell;
            const auto& text = *object(path).getComponent<engine::Text>();
            const auto drawn = engine->ui().textRasterizer().lastRaster(text);
            ASSERT_NE(drawn.texture, nullptr) << path;
            EXPECT_LE(drawn.size.x, engine->ui().frameOf(object(path))->screenBounds().size.x + 1.0f) << path;
        }
    }
    EXPECT_EQ(text("LeaderboardContent/Row[0]/NameTxt"), longest) << "the whole name, drawn smaller";
}

TEST_F(Leaderboard, ATabAsksForItsLevelWithTheOverlayUpUntilTheRowsArrive) {
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
    open();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    peer->answer(kBoard, 200, board(kLevel2, row("zainab", 1, 1, 0, 0, 0)));
    peer->hold(kBoard);
    // Tab[2] is the third level, so the form must carry 3, the level's id and not the tab's index.
    ASSERT_FALSE(tap("LBLevelBtn_Parent/Tab[2]"));
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    EXPECT_EQ(lastForm(kBoard), (Fields{{"customer_id", "42"}, {"level_id", "3"}}));
    EXPECT_TRUE(shown(messages().loadingBoxPanel));
    peer->releaseHeld();
    // The board is already open here, so the overlay going down, and not boardShown(), marks the
    // arrival of the new rows.
    ASSERT_TRUE(runUntil([&] { return !shown(messages().loadingBoxPanel); }, 2.0f));
    EXPECT_EQ(childCount("LeaderboardContent"), 1u) << "no row of the first board is left";
    EXPECT_EQ(text("LeaderboardContent/Row[0]/NameTxt"), "zainab");
    EXPECT_EQ(childCount("LBLevelBtn_Parent"), 3u);
}

TEST_F(Leaderboard, AStoppedRequestTakesItsOverlayDown) {
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
    peer->hold(kLevels);
    open();
    ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f));
    EXPECT_TRUE(shown(messages().loadingBoxPanel));
    // No frame runs between the cancelling and the check, so the overlay must come down within the
    // call itself.
    ContinueAPI::insta->cancelMethods();
    EXPECT_FALSE(shown(messages().loadingBoxPanel));
    // Letting the held answer go after the stop gives a late reply its chance: half a second later
    // the board must still be closed.
    peer->releaseHeld();
    run(0.5f);
    EXPECT_FALSE(boardShown()) << "a stopped request acts on no answer";
}

TEST_F(Leaderboard, OpeningAgainBuildsEverythingAnewAndLeavesNothingBehind) {
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
    open();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    // The count is taken one frame after the board appears, as in the loop below, so that both
    // readings see the scene at the same stage.
    frames(1);
    const std::size_t objects = scene().objects().size();
    for (int opening = 0; opening < 3; ++opening) {
        closeBoard();
        frames(1);
        EXPECT_EQ(childCount("LBLevelBtn_Parent"), 0u) << "hidden tabs remove themselves";
        screen().LeaderboardBtn();
        ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
        frames(1);
        EXPECT_EQ(childCount("LeaderboardContent"), 3u);
        EXPECT_EQ(childCount("LBLevelBtn_Parent"), 3u);
        EXPECT_EQ(scene().objects().size(), objects);
    }
}

TEST_F(Leaderboard, TheLevelButtonVariantAndTheServersChoiceOfLevel) {
    // A level_id of 0 with no levels leaves the board form without that field, and zero tabs give
    // the parent a width of 0 * 130 = 0. The 3 passed to the button does not reach the form
    // either.
    peer->answer(kLevels, 200, R"({"type":"success","data":{"level_id":0,"all_levels":[]}})");
    peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
    loggedIn();
    launch();
    screen().LeaderboardInternalBtn(3);
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    EXPECT_EQ(lastForm(kBoard), (Fields{{"customer_id", "42"}})) << "level 0: the server chooses";
    EXPECT_EQ(rect("LBLevelBtn_Parent").sizeDelta().x, 0.0f);
}

TEST_F(Leaderboard, ALevelIdPast32BitsIsKeptWholeAndAskedForAsSent) {
    // Beyond the 32-bit range: cut to 32 bits it would become 5000000000 - 4294967296 = 705032704,
    // which the checks on the form, the static and the stored value would reveal. Kept as a
    // string, it goes into the JSON and is compared with the form digit for digit.
    const std::string wide = "5000000000";
    peer->answer(kLevels, 200,
                 R"({"type":"success","data":{"level_id":)" + wide + R"(,"all_levels":[{"id":)" + wide +
                     R"(,"name":"Legend"}]}})");
    peer->answer(
        kBoard, 200,
        board(R"("level":{"level_name":"Legend","level_id":)" + wide + R"(,"rating":5})", kThreeRows));
    loggedIn();
    launch();
    screen().LeaderboardInternalBtn(3);
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    EXPECT_EQ(lastForm(kBoard), (Fields{{"customer_id", "42"}, {"level_id", wide}}));
    EXPECT_EQ(APIManager::_level_id, 5'000'000'000);
    EXPECT_EQ(SuperSecured::GetId("level_id", 0), 5'000'000'000) << "stored whole";
}

TEST_F(Leaderboard, TheBestTimeIsTakenOnlyFromTheMembersBeforeTheLevel) {
    struct Case {
        std::string currentUser;
        std::string best;
    };
    // Members of current_user count in the order sent. A second object with times before the level
    // replaces the first, giving 1 H 0 M 0 S 5 MS. In the fourth case the level itself carries
    // times and does not end the search, so the best_time after it is shown. In the last case
    // hours is a string, which discards the whole time instead of reading 0.
    const std::vector<Case> cases = {
        {kLevel2 + "," + kBest, ""},
        {kBest + "," + kLevel2, "0 H 3 M 42 S 120 MS "},
        {kBest + R"(,"older":{"hours":1,"minutes":0,"seconds":0,"milliseconds":5},)" + kLevel2,
         "1 H 0 M 0 S 5 MS "},
        {R"("level":{"level_name":"Amateur","level_id":2,"rating":5,"hours":0,"minutes":0,"seconds":7,)"
         R"("milliseconds":1},)" +
             kBest,
         "0 H 3 M 42 S 120 MS "},
        {R"("best_time":{"hours":"0","minutes":3,"seconds":42,"milliseconds":120},)" + kLevel2, ""},
    };
    for (const Case& c : cases) {
        // GoogleTest has already run SetUp before the first round and will run TearDown after the
        // last, so resetting in this order keeps the calls paired.
        TearDown();
        SetUp();
        peer->answer(kLevels, 200, kThreeLevels);
        peer->answer(kBoard, 200, board(c.currentUser, kThreeRows));
        open();
        ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f)) << c.currentUser;
        EXPECT_EQ(text("CompetitiveModeHighScoreTxt"), c.best) << c.currentUser;
        EXPECT_EQ(APIManager::compBestScore.value_or(""), c.best) << c.currentUser;
    }
}

TEST_F(Leaderboard, AnAnswerWithoutRowsEmptiesTheListAndSaysSo) {
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
    open();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    closeBoard();
    // Success without other_users counts as an empty board, not as a failure: the rows of the
    // first opening go, the list shrinks to height 0 and the user is told. The failures in the
    // next test keep the old rows instead.
    peer->answer(kBoard, 200, R"({"type":"success","data":{}})");
    screen().LeaderboardBtn();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    frames(1);
    EXPECT_EQ(shownMessage(), "Not data available");
    EXPECT_EQ(childCount("LeaderboardContent"), 0u);
    EXPECT_TRUE(ContinueAPI::insta->ldData.empty());
    EXPECT_FLOAT_EQ(rect("LeaderboardContent").sizeDelta().y, 0.0f);
}

TEST_F(Leaderboard, FailedBoardsShowTheOldRowsAndUnusableCataloguesOpenNothing) {
    struct Case {
        const char* what;
        int levelsStatus;
        std::string levels;
        int boardStatus;
        std::string boardBody;
        bool opens;
        const char* text;
    };
    // The first three cases get past the catalogue, so the screen opens with the earlier rows;
    // only the 500 brings up the connection text. The remaining ones fail at the catalogue and
    // leave the screen closed without a message. The catalogue's 401 does not log the user out,
    // unlike a 401 to the board.
    const std::vector<Case> cases = {
        {"board fails", 200, kThreeLevels, 500, "<html>oops</html>", true, "No Active Internet Connection"},
        {"board not success", 200, kThreeLevels, 200, R"({"type":"error","data":{}})", true, ""},
        {"board not json", 200, kThreeLevels, 200, "<html>", true, ""},
        {"catalogue fails", 503, "", 200, "", false, ""},
        {"catalogue 401", 401, R"({"type":"error"})", 200, "", false, ""},
        {"catalogue without levels", 200, R"({"type":"success","data":{"level_id":2}})", 200, "", false, ""},
        {"catalogue not success", 200, R"({"type":"error","data":{"level_id":2,"all_levels":[]}})", 200, "",
         false, ""},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        peer->answer(kLevels, 200, kThreeLevels);
        peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
        open();
        ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
        closeBoard();
        frames(1);
        peer->answer(kLevels, c.levelsStatus, c.levels);
        peer->answer(kBoard, c.boardStatus, c.boardBody);
        const std::size_t before = received(kLevels).size(), boardsBefore = boards();
        screen().LeaderboardBtn();
        ASSERT_TRUE(runUntil([&] { return received(kLevels).size() > before; }, 2.0f)) << c.what;
        if (c.opens) {
            ASSERT_TRUE(runUntil([&] { return boards() > boardsBefore; }, 2.0f)) << c.what;
        }
        // A refused catalogue changes nothing that could be waited for, so the answer gets a fixed
        // half second to take effect.
        run(0.5f);
        EXPECT_EQ(boardShown(), c.opens) << c.what;
        EXPECT_EQ(shownMessage(), c.text) << c.what;
        EXPECT_FALSE(shown(messages().loadingBoxPanel)) << c.what;
        EXPECT_FALSE(APIManager::logOut) << c.what;
        if (c.opens) {
            EXPECT_EQ(childCount("LeaderboardContent"), 3u) << c.what << ": the old rows";
        }
    }
}

TEST_F(Leaderboard, TimeOutsOpenTheScreenWithTheOldRows) {
    // A time-out of the catalogue opens the screen as well, whereas the error statuses in the
    // table above open nothing.
    for (const char* slow : {kLevels, kBoard}) {
        TearDown();
        SetUp();
        peer->answer(kLevels, 200, kThreeLevels);
        peer->answer(kBoard, 200, board(kLevel2, kThreeRows));
        open();
        ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
        closeBoard();
        peer->hold(slow);
        screen().LeaderboardBtn();
        ASSERT_TRUE(runUntil([&] { return peer->waiting() == 1; }, 2.0f)) << slow;
        // The two waits bracket the time-out: still closed after 19 s, open within another 1.5 s.
        run(19.0f);
        EXPECT_FALSE(boardShown()) << slow;
        ASSERT_TRUE(runUntil([&] { return boardShown(); }, 1.5f)) << slow;
        EXPECT_EQ(shownMessage(), "No Active Internet Connection") << slow;
        EXPECT_EQ(childCount("LeaderboardContent"), 3u) << slow;
        EXPECT_FALSE(shown(messages().loadingBoxPanel)) << slow;
        // The peer outlives the reset at the top of the loop, so the held request is let go before
        // the next round.
        peer->releaseHeld();
    }
}

TEST_F(Leaderboard, A401ToTheBoardLogsOut) {
    peer->answer(kLevels, 200, kThreeLevels);
    peer->answer(kBoard, 401, R"({"type":"error","message":"Unauthenticated."})");
    open();
    ASSERT_TRUE(runUntil([] { return APIManager::logOut; }, 2.0f));
}

TEST_F(Leaderboard, RowsLackingAValueAreLeftOutAndOddValuesNeverCrash) {
    // The entry with a string id and the bare 7 are dropped, which leaves two tabs and moves Pro
    // up to Tab[1].
    peer->answer(
        kLevels, 200,
        R"({"type":"success","data":{"level_id":2,"all_levels":[{"id":1,"name":"Rookie"},{"id":"2"},)"
        R"(7,{"id":3,"name":"Pro"}]}})");
    // Of five rows two survive: bola has no time, one entry is null and one has a number for a
    // name. The survivors close ranks, so chi lands in Row[1] although its position is 4.
    peer->answer(
        kBoard, 200,
        board(R"("level":"Amateur")", row("ada", 1, 0, 0, 1, 0) + R"(,{"username":"bola","position":2},)" +
                                          R"(null,{"username":7,"position":3,"hours":0,"minutes":0,)" +
                                          R"("seconds":0,"milliseconds":0},)" + row("chi", 4, 0, 0, 0, 9)));
    // Stored before open() so that it is there when the scene loads. 1e30 exceeds the range of a
    // 64-bit integer, and the screen must show 0 MS for it.
    store("PracticeBestTime", "1e30");
    open();
    ASSERT_TRUE(runUntil([&] { return boardShown(); }, 2.0f));
    EXPECT_EQ(childCount("LBLevelBtn_Parent"), 2u);
    EXPECT_EQ(text("LBLevelBtn_Parent/Tab[1]/ButtonLevelName"), "Pro");
    EXPECT_EQ(childCount("LeaderboardContent"), 2u);
    EXPECT_EQ(text("LeaderboardContent/Row[1]/NameTxt"), "chi");
    EXPECT_EQ(APIManager::_level_id, 2) << "a level that is no object changes nothing";
    EXPECT_EQ(text("PracticeModeHighScoreTxt"), "0 MS");
}
