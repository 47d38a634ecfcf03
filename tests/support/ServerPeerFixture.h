#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/overlays/MessageManager.h"
#include "state/SuperSecured.h"
#include "support/GameSceneFixture.h"
#include "support/LoopbackPeer.h"

/// The game talking to a real HTTP peer on loopback, in a device that has a network: the game server's
/// address and the web site's root point at `peer`, whose root page answers.
class ServerPeerFixture : public GameSceneFixture {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using Stored = std::map<std::string, std::string>;

    void SetUp() override {
        GameSceneFixture::SetUp();
        peer = std::make_unique<test::LoopbackPeer>();
        peer->answer("/", 200, "<html>keepup</html>", "text/html");
        settings.gameApi = peer->url("/game/api/");
        settings.webApi = peer->url("/web/api/");
        settings.webRoot = peer->url("/");
    }

    /// A logged-in account as a login leaves it in storage.
    void loggedIn() {
        store("login", "1");
        store("customer_id", "42");
        store("access_token", "secret-token");
        store("coin_balance", "150.000");
        store("attempts_left", "3");
        store("level_name", "Level 2");
        store("level_id", "2");
        store("rating", "5");
    }
    void begin(int scene = 0) {
        start(scene);
        engine->reachability().setOverride(true);
    }
    std::vector<test::ReceivedRequest> received(const std::string& path) const {
        std::vector<test::ReceivedRequest> matching;
        for (const auto& request : peer->received())
            if (request.path == path) matching.push_back(request);
        return matching;
    }
    /// The form fields of the last request to `path`; empty when there was none.
    Fields lastForm(const std::string& path) const {
        const auto sent = received(path);
        return sent.empty() ? Fields{} : test::formFields(sent.back().body);
    }
    /// Every stored entry, decrypted.
    Stored stored() const {
        Stored entries;
        for (const auto& [name, value] : preferences->entries())
            entries[SuperSecured::Decrypt(name).value_or("?")] = SuperSecured::Decrypt(value).value_or("?");
        return entries;
    }
    MessageManager& messages() { return *MessageManager::insta; }
    bool shown(const engine::GameObject* panel) { return panel && panel->activeInHierarchy(); }
    /// The message box's text while it is shown; empty otherwise.
    std::string shownMessage() {
        return shown(messages().msgBoxPanel) ? messages().infoText->text() : std::string();
    }

    /// A new one for every SetUp, so that a table of cases starts each case afresh.
    std::unique_ptr<test::LoopbackPeer> peer;
};
