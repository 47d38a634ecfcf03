// Makes the README's pictures: each command file under <pictures>/commands runs against a fresh
// development server and a fresh data folder, and its screenshots land in <pictures>.
//
// A command file has one JSON object per line; empty lines and lines starting with '#' are skipped.
// Lines with "cmd" go to the driven game as they are (a relative screenshot path is taken inside
// <pictures>). Other lines prepare what a picture needs:
//   {"launch": ["--set", "window.width=2400", ...]}  extra game arguments; before any other line
//   {"account": {...}}   an account made through the admin surface (its fields), logged in, and stored
//                        in the game as a login leaves it; the game's first check-up, 2 s after start,
//                        brings its coins, attempts and level
//   {"admin": "POST /admin/games", "body": {...}}     any other admin call, e.g. a pending game

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "devserver/DevServerProcess.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path picturesFolder;
std::vector<std::string> onlyThese;

class PictureScript {
  public:
    explicit PictureScript(fs::path file) : file_(std::move(file)) {}

    void run() {
        std::ifstream in(file_);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.empty() || line.front() == '#') continue;
            SCOPED_TRACE(file_.filename().string() + ":" + std::to_string(number));
            const Json step = Json::parse(line, nullptr, false);
            ASSERT_FALSE(step.is_discarded()) << "not JSON: " << line;
            perform(step);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

  private:
    void perform(const Json& step) {
        if (step.contains("launch")) {
            ASSERT_FALSE(game_) << "launch comes before every other line";
            extraArgs_ = step["launch"].get<std::vector<std::string>>();
            return;
        }
        if (step.contains("account")) return storeAccount(step["account"]);
        if (step.contains("admin")) {
            const std::string call = step["admin"];
            const std::size_t space = call.find(' ');
            const auto reply = server_.admin(call.substr(0, space), call.substr(space + 1),
                                             step.value("body", devserver_test::Json::object()));
            ASSERT_LT(reply.status, 300) << call << " -> " << reply.body;
            return;
        }
        Json command = step;
        if (command.value("cmd", "") == "screenshot") {
            const fs::path path = picturesFolder / command.value("path", "picture.png");
            command["path"] = path.string();
            std::cout << "keepup pictures: " << path.string() << "\n";
        }
        game().ok(command);
    }

    void storeAccount(const Json& fields) {
        const devserver_test::Json spec = devserver_test::Json::parse(fields.dump());
        const std::int64_t id = server_.seedAccount(spec);
        const std::string token =
            server_.login(fields.value("user_name", ""), fields.value("password", "password123"));
        game().ok({{"cmd", "prefs"},
                   {"set",
                    {{"login", "1"},
                     {"customer_id", std::to_string(id)},
                     {"access_token", token},
                     {"user_name", fields.value("user_name", "")},
                     // The game's first check-up brings the balance, the attempts and the level.
                     {"coin_balance", "0.000"},
                     {"attempts_left", "0"}}}});
    }

    DrivenGame& game() {
        if (!game_) {
            const std::string base = "http://127.0.0.1:" + std::to_string(server_.port());
            std::vector<std::string> args{"--data-dir", data_.path().string(),
                                          "--seed",     "3",
                                          "--scene",    "0",
                                          "--set",      "server.game_api=" + base + "/game/api/",
                                          "--set",      "server.web_api=" + base + "/web/api/",
                                          "--set",      "server.web_root=" + base + "/"};
            args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
            game_ = std::make_unique<DrivenGame>(args);
        }
        return *game_;
    }

    fs::path file_;
    TempFolder data_;
    // The scripts place the ball by hand and run faster than real time, which a played record never does.
    devserver_test::DevServerProcess server_{{"--driven-clients"}};
    std::vector<std::string> extraArgs_;
    std::unique_ptr<DrivenGame> game_;
};

TEST(Pictures, EachCommandFileWritesItsPictures) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(picturesFolder / "commands"))
        if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        if (!onlyThese.empty() && std::find(onlyThese.begin(), onlyThese.end(), name) == onlyThese.end())
            continue;
        PictureScript(file).run();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: keepup_pictures PICTURES_FOLDER [NAME...]\n";
        return 2;
    }
    picturesFolder = fs::absolute(argv[1]);
    onlyThese.assign(argv + 2, argv + argc);
    return RUN_ALL_TESTS();
}
