#pragma once

#include <string>
#include <vector>

#include "ads/AdServer.h"
#include "engine/GameObject.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Reachability.h"
#include "support/AdListPeer.h"
#include "support/ServerPeerFixture.h"

/// The home scene with its ad loader talking to a web site on loopback, on a device with a network and a
/// stored customer id.
class AdsFixture : public ServerPeerFixture {
  public:
    static constexpr char kList[] = "/web/api/dorvik_ads";

    void SetUp() override {
        ServerPeerFixture::SetUp();
        settings.webApi = peer->url("/web/api/");
        settings.supportPhone = "+2348000000000";
        settings.deviceId = "device-1";
        store("customer_id", "42");
    }
    /// `count` ads with their pictures at /pics/<id>.png.
    void serveAds(int count) {
        std::vector<std::string> ads;
        for (int id = 1; id <= count; ++id) {
            ads.push_back(test::adObject(id, picture(id)));
            servePicture(id);
        }
        peer->answer(kList, 200, test::adList(ads));
    }
    std::string picture(int id) const { return peer->url("/pics/" + std::to_string(id) + ".png"); }
    void servePicture(int id) {
        peer->answer("/pics/" + std::to_string(id) + ".png", 200, test::pngPicture(320, 200), "image/png");
    }
    bool loaded(float maxGameSeconds = 5.0f) {
        return runUntil([] { return AdServer::allAdLoaded; }, maxGameSeconds);
    }
    /// The ad paths asked for: the reachability probe and the game server's requests left out.
    std::vector<std::string> paths() const {
        std::vector<std::string> sent;
        for (const auto& request : peer->received())
            if (request.path != "/" && request.path.rfind("/game/", 0) != 0) sent.push_back(request.path);
        return sent;
    }
    AdServer& ads() { return *AdServer::insta; }
    /// A card alive under the panel, or nullptr.
    engine::GameObject* card(int index) {
        engine::GameObject* found = ads().adObj->find("AdCard[" + std::to_string(index) + "]");
        return found && !found->destroyed() ? found : nullptr;
    }
    int cardCount() {
        int count = 0;
        for (engine::GameObject* child : ads().adObj->children())
            if (!child->destroyed() && child->name().rfind("AdCard[", 0) == 0) ++count;
        return count;
    }
    const std::vector<std::string>& opened() { return engine->links().opened(); }
};
