/*
 * Tests link opening, the local time text and the config table, without a running engine. The link
 * tests first check which addresses are accepted, then start a fake handler process and poll the
 * opener frame by frame until that child has been collected and its exit code, if bad, reported.
 * The other tests parse or format a value and compare the result.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/ConfigTable.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/LocalClock.h"
#include "support/FakeLinkHandler.h"

using namespace engine;

TEST(LinkOpener, OpensOnlyWebAndTelephoneLinks) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is compared without regard to case, something must follow it, and a line break
    // anywhere refuses the link.
    const Case cases[] = {
        {"https://example.org/verify/abc", true},
        {"HTTP://example.org", true},
        {"tel:+2348001234567", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"tel:", false},
        {"", false},
        {"https://a.org/\nX: y", false},
        {"ftp://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LinkOpener::isAllowed(c.url), c.allowed) << c.url;

    DebugLog log;
    log.setEcho(false);
    LinkOpener recorder(log, LinkOpener::Mode::Record);
    EXPECT_TRUE(recorder.open("tel:+2348001234567"));
    EXPECT_FALSE(recorder.open("file:///etc/passwd"));
    EXPECT_EQ(recorder.opened(), std::vector<std::string>{"tel:+2348001234567"});
    const auto lines = log.takeLines();
    // Only the refused link is logged; the accepted one shows up in opened() alone.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("file:"), std::string::npos);
}

TEST(LinkOpener, TheDesktopHandlerIsCollectedAndOneThatFoundNoBrowserIsReported) {
    struct Case {
        const char* what;
        std::optional<int> handlerExit;  ///< none: no handler installed at all
        bool accepted;
        bool reported;
    };
    // A handler that starts and then exits with 3 counts as accepted, because open() does not wait
    // for it; the failure comes later through poll(). With no handler open() returns false, and
    // the failure is reported too.
    const Case cases[] = {
        {"a browser took the link", 0, true, false},
        {"no browser could be started", 3, true, true},
        {"no handler on the machine", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DebugLog log;
        log.setEcho(false);
        std::vector<std::string> failures;
        {
            FakeLinkHandler handler(c.handlerExit);
            LinkOpener opener(log, LinkOpener::Mode::Open);
            // `failures` is captured by reference and declared outside the block, so it outlives
            // the opener.
            opener.setFailureHandler([&failures](const std::string& url) { failures.push_back(url); });
            EXPECT_EQ(opener.open("https://example.org/verify"), c.accepted);
            // Frames go on meanwhile; the handler is collected by one of them, never waited for.
            int noChildLeft = 0;
            // Ends as soon as the child is gone, and gives up after 5000 rounds of at least 1 ms
            // each.
            for (int frame = 0; frame < 5000 && noChildLeft == 0; ++frame) {
                opener.poll();
                // Looks without collecting anything itself, so only the opener can have reaped the child.
                siginfo_t info{};
                // ECHILD means that the process has no children left, so any other child of the
                // test would also keep the loop going.
                if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD)
                    noChildLeft = 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(noChildLeft, 1) << "the handler was left unreaped";
        }
        EXPECT_EQ(failures, c.reported ? std::vector<std::string>{"https://example.org/verify"}
                                       : std::vector<std::string>{});
    }
}

TEST(LocalClock, FormatsAsYearMonthDayHoursMinutesSeconds) {
    const std::string text = localDateTimeText();
    // Four digits for the year, two for each other field and five separators make 19. It is an
    // ASSERT so that the indexes below stay within the text.
    ASSERT_EQ(text.size(), 19u) << text;
    for (std::size_t i : {4u, 7u}) EXPECT_EQ(text[i], '-');
    EXPECT_EQ(text[10], ' ');
    for (std::size_t i : {13u, 16u}) EXPECT_EQ(text[i], ':');
}

TEST(ConfigTable, ReadsNestedTablesArraysAndOverrides) {
    ConfigTable table = ConfigTable::parse(R"(
        [server]
        game_api = "http://127.0.0.1:8787/game/api/"
        [window]
        width = 1280
        fullscreen = false
        [ball]
        force = 7.5
        speeds = [1, 2.5, 4]
    )",
                                           "test.toml");
    EXPECT_EQ(table.getString("server.game_api", ""), "http://127.0.0.1:8787/game/api/");
    EXPECT_EQ(table.getInt("window.width", 0), 1280);
    // The fallback is the opposite of the stored value, so a key that was not found would fail
    // here.
    EXPECT_FALSE(table.getBool("window.fullscreen", true));
    EXPECT_FLOAT_EQ(table.getFloat("ball.force", 0), 7.5f);
    EXPECT_EQ(table.getFloats("ball.speeds"), (std::vector<float>{1, 2.5f, 4}));
    EXPECT_EQ(table.getInt("missing.key", 9), 9);

    table.applyOverride("window.width=640");
    EXPECT_EQ(table.getInt("window.width", 0), 640);
    EXPECT_THROW(table.applyOverride("no-equals-sign"), ConfigTable::ConfigError);
    // The override itself accepts any text; the type is checked on reading, which throws and does
    // not fall back to 0.
    table.applyOverride("window.height=tall");
    EXPECT_THROW(table.getInt("window.height", 0), ConfigTable::ConfigError);
    EXPECT_THROW(ConfigTable::parse("[broken", "bad.toml"), ConfigTable::ConfigError);
}
