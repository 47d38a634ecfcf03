#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devserver/DevServerProcess.h"
#include "support/DrivenGame.h"
#include "support/TempFolder.h"

/// The driven game in its home scene, talking to the development server on loopback; every launch uses
/// the same data folder, as a restart of the app does.
class ServerGameFixture : public ::testing::Test {
  protected:
    using Json = nlohmann::json;

    /// The driver plays faster than real time and moves the ball by hand; unless a test wants to see the
    /// server refuse that, the server is told so.
    explicit ServerGameFixture(const std::vector<std::string>& serverArgs = {"--driven-clients"})
        : server(serverArgs) {}

    TempFolder folder;
    devserver_test::DevServerProcess server;

    std::unique_ptr<DrivenGame> launch() {
        const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
        return std::make_unique<DrivenGame>(std::vector<std::string>{
            "--data-dir", folder.path().string(), "--seed", "3", "--scene", "0", "--set",
            "server.game_api=" + base + "/game/api/", "--set", "server.web_api=" + base + "/web/api/",
            "--set", "server.web_root=" + base + "/"});
    }
    /// Stores a logged-in account as a login leaves it; the game reads it when its first frame starts.
    static void storeLogin(DrivenGame& game, std::int64_t customerId, const std::string& token) {
        game.ok({{"cmd", "prefs"},
                 {"set",
                  {{"login", "1"},
                   {"customer_id", std::to_string(customerId)},
                   {"access_token", token},
                   {"coin_balance", "0.000"},
                   {"attempts_left", "0"}}}});
    }
    static bool until(DrivenGame& game, const Json& condition, double seconds) {
        return game.ok({{"cmd", "until"}, {"cond", condition}, {"max_seconds", seconds}})["met"].get<bool>();
    }
    static Json login(DrivenGame& game) { return game.ok({{"cmd", "state"}})["login"]; }
    static Json prefs(DrivenGame& game) { return game.ok({{"cmd", "prefs"}})["prefs"]; }
    static Json element(DrivenGame& game, const std::string& name) {
        return game.ok({{"cmd", "get"}, {"name", name}});
    }
    static void tap(DrivenGame& game, const std::string& name) { game.ok({{"cmd", "tap"}, {"name", name}}); }
};
