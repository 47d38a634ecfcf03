/*
 * Puts the built game in place in two ways, with cmake --install into a prefix and by unpacking
 * the Debian packages, and runs the result from there. Both tests pass the resulting prefix to the
 * same helpers, which validate the desktop files, play a game and start the server. The server
 * check rewrites the installed settings, so it works on the test's own copy in the temporary
 * folder and comes last. Outside tools run as child programs, and their output is attached to the
 * expectations so that a failure explains itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devserver/DevServerProcess.h"
#include "support/ChildProgram.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The game as a player gets it, installed into a prefix or unpacked from its Debian package: it runs from
// there with the files shipped beside it and its settings overrides in the player's config folder.
class InstalledGameE2E : public ::testing::Test {
  protected:
    TempFolder folder;

    // Looks the first word up on the PATH and replaces it with the full path found. A program that
    // is not found keeps its bare name, and child_program::run deals with it. The list must hold
    // at least the program's name, since words[0] is read unchecked.
    static child_program::Finished run(std::vector<std::string> words) {
        const std::optional<std::string> program = child_program::onPath(words[0]);
        if (program) words[0] = *program;
        return child_program::run(std::move(words));
    }

    /// The package NAME_VERSION_ARCH.deb that CPack made.
    static fs::path debianPackage(const fs::path& folder, const std::string& name) {
        // The version macro has to be a string literal, because it is joined with the underscores
        // beside it at compile time. The underscore after the name keeps the packages apart:
        // "keepup_" does not match a file that starts with "keepup-devserver_".
        const std::string start = name + "_" KEEPUP_VERSION "_";
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(start, 0) == 0 && entry.path().extension() == ".deb") return entry.path();
        }
        // An empty path stands for no match; the caller asserts on it before handing the path to a
        // tool.
        return {};
    }

    // A file that cannot be opened gives an empty string, so a caller searching for a text in it
    // fails at that search.
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// The home menu opens with its art, a practice game plays to its end with sound, and the data
    /// folder comes from the player's own settings file.
    void playsFrom(const fs::path& prefix) {
        const fs::path config = folder / "config";
        const fs::path data = folder / "data";
        // The folder has to exist first, because opening an ofstream does not create folders.
        fs::create_directories(config / "keepup");
        // The data folder is named in this settings file and not on the command line, so finding
        // preferences.sqlite there at the end proves that the file was read.
        std::ofstream(config / "keepup/keepup.toml") << "[data]\ndir = \"" << data.string() << "\"\n";
        // XDG_CONFIG_HOME leads the game to the settings just written instead of those of the
        // account running the tests. The fixed seed keeps the game's random choices the same from
        // run to run.
        DrivenGame game(prefix / "bin/keepup", {"--seed", "5"},
                        {"XDG_CONFIG_HOME=" + config.string(), "KEEPUP_ROOT="});

        EXPECT_TRUE(
            game.ok({{"cmd", "until"}, {"cond", {{"visible", "tncPanel"}}}, {"max_seconds", 10}})["met"]
                .get<bool>());
        game.ok({{"cmd", "load"}, {"scene", 1}});
        ASSERT_TRUE(
            game.ok({{"cmd", "until"}, {"cond", {{"game_state", "PLAY"}}}, {"max_seconds", 10}})["met"]
                .get<bool>());
        game.ok({{"cmd", "step"}, {"seconds", 2}});
        const float width = game.ok({{"cmd", "state"}})["Width"];
        // Width is the x of the right border, so the ball starts one unit inside it, low in the
        // field and already moving down. The game then ends soon, without waiting for a long fall.
        game.ok({{"cmd", "set"},
                 {"name", "Balls[0]"},
                 {"position", {width - 1.0f, -4.2f}},
                 {"velocity", {0.0, -10.0}}});
        EXPECT_TRUE(
            game.ok({{"cmd", "until"}, {"cond", {{"game_state", "GAMEOVER"}}}, {"max_seconds", 30}})["met"]
                .get<bool>());
        EXPECT_FALSE(game.ok({{"cmd", "sounds"}})["sounds"].empty())
            << "the game's sounds are made and played";

        // The log is joined into one string so that a single search covers it and a failure prints
        // the whole of it.
        const Json log = game.ok({{"cmd", "log"}})["lines"];
        std::string lines;
        for (const Json& line : log) lines += line.get<std::string>() + "\n";
        EXPECT_NE(lines.find("shipped files from " + (prefix / "share/keepup").string()), std::string::npos)
            << lines;
        for (const char* missing : {"cannot load", "cannot read", "not in the art manifest"})
            EXPECT_EQ(lines.find(missing), std::string::npos) << lines;
        // The game is ended before its preference store is looked for on disk.
        game.ok({{"cmd", "quit"}});
        game.finish();
        EXPECT_TRUE(fs::exists(data / "preferences.sqlite"));
    }

    /// The installed server reads the settings installed beside it.
    static void serverReadsItsInstalledSettings(const fs::path& prefix) {
        // Changes the starting coins from 500 to 777 before the server starts, then signs up an
        // account and reads its balance. The server gets no arguments, so a balance of 777 can
        // only come from the edited file and not from a built-in default. A failed ASSERT leaves
        // this helper but not the test that called it.
        const fs::path settings = prefix / "share/keepup/devserver.toml";
        std::string text = read(settings);
        const std::string coins = "starting_coins = 500";
        ASSERT_NE(text.find(coins), std::string::npos);
        text.replace(text.find(coins), coins.size(), "starting_coins = 777");
        std::ofstream(settings) << text;

        devserver_test::DevServerProcess server({}, prefix / "bin/keepup-devserver");
        const devserver_test::Reply reply =
            server.post("/game/api/signup", devserver_test::signupForm("installed", "installed@example.com"));
        ASSERT_EQ(reply.status, 200) << reply.body;
        const devserver_test::Reply account =
            server.admin("GET", "/admin/accounts/" +
                                    std::to_string(reply.json["data"]["customer_id"].get<std::int64_t>()));
        EXPECT_EQ(account.json["coins"], 777);
    }

    /// The menu entry and the metadata are what desktops and software centres accept.
    static void desktopFilesValidate(const fs::path& prefix) {
        const fs::path entry = prefix / "share/applications/org.keepup.keepup.desktop";
        const child_program::Finished desktop = run({"desktop-file-validate", entry.string()});
        EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
        // With --no-net the validator checks the file alone and does not try the web addresses in
        // it, so the result does not depend on a connection.
        const child_program::Finished metainfo =
            run({"appstreamcli", "validate", "--no-net",
                 (prefix / "share/metainfo/org.keepup.keepup.metainfo.xml").string()});
        EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/org.keepup.keepup.svg"));
        for (const char* size : {"16x16", "32x32", "48x48", "128x128", "256x256", "512x512"})
            EXPECT_TRUE(
                fs::is_regular_file(prefix / "share/icons/hicolor" / size / "apps/org.keepup.keepup.png"))
                << size;
    }
};

TEST_F(InstalledGameE2E, CmakeInstallIntoAnyPrefixPlaysFromThere) {
    // The space in the folder's name tests that paths are passed on whole by the install step, the
    // game and the server.
    const fs::path prefix = folder / "prefix with space";
    const child_program::Finished install =
        child_program::run({KEEPUP_CMAKE, "--install", KEEPUP_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    desktopFilesValidate(prefix);
    // The service file has to name the program under the prefix chosen at install time, not under
    // a fixed system folder.
    const std::string unit = read(prefix / "lib/systemd/user/keepup-devserver.service");
    EXPECT_NE(unit.find("ExecStart=" + (prefix / "bin/keepup-devserver").string() + " "), std::string::npos)
        << unit;
    playsFrom(prefix);
    serverReadsItsInstalledSettings(prefix);
}

TEST_F(InstalledGameE2E, TheDebianPackagesPassLintianAndPlayOnceUnpacked) {
#ifdef KEEPUP_SANITIZED
    GTEST_SKIP() << "packages are made from release builds";
#endif
    const fs::path packages = folder / "packages";
    // The packages are built from the existing build folder's CPack settings, but -B sends them to
    // the test's own folder, so older packages elsewhere cannot be picked up by the search.
    const child_program::Finished cpack =
        child_program::run({KEEPUP_CPACK, "--config", std::string(KEEPUP_BUILD_DIR) + "/CPackConfig.cmake",
                            "-B", packages.string()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.output;

    // Both packages are unpacked into the same tree, since the helpers expect the game, the server
    // and their shared files under one prefix.
    const fs::path unpacked = folder / "unpacked";
    for (const char* name : {"keepup", "keepup-devserver"}) {
        const fs::path deb = debianPackage(packages, name);
        ASSERT_FALSE(deb.empty()) << cpack.output;
        // Lintian's warnings are tolerated; findings of the error level make the test fail.
        const child_program::Finished lintian = run({"lintian", "--fail-on", "error", deb.string()});
        EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
        // Extracting with -x copies the files out without installing the package, so neither root
        // rights nor the packages it depends on are involved.
        const child_program::Finished unpack = run({"dpkg-deb", "-x", deb.string(), unpacked.string()});
        ASSERT_EQ(unpack.exitCode, 0) << unpack.output;
    }
    // Reads the Depends field of the game's package. The names are searched as parts of that text,
    // so version conditions after them do not matter.
    const std::string depends =
        run({"dpkg-deb", "-f", debianPackage(packages, "keepup").string(), "Depends"}).output;
    for (const char* library : {"libsdl2-2.0-0", "libbox2d2", "libcurl4", "fonts-dejavu-core"})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;

    desktopFilesValidate(unpacked / "usr");
    // Unlike the prefix install, the path here is /usr/bin although the files lie in a temporary
    // folder, because a package is made for its final place.
    EXPECT_NE(read(unpacked / "usr/lib/systemd/user/keepup-devserver.service")
                  .find("ExecStart=/usr/bin/keepup-devserver "),
              std::string::npos);
    playsFrom(unpacked / "usr");
    serverReadsItsInstalledSettings(unpacked / "usr");
}

}  // namespace
