/*
 * Binds each endpoint name under /game/api/ to a service call, with the gateway wrapped around it.
 * The access level given with a name decides whether the gateway insists on a valid token before
 * the call is made. The handlers hold the services by reference, so those must outlive the server.
 */
#include "GameRoutes.h"

namespace devserver {

void GameRoutes::install(httplib::Server& server, Gateway& gateway, Services& s) {
    using Access = Gateway::Access;
    // Used only while install runs, so capturing the parameters by reference is fine here; the
    // endpoint itself is moved into the handler that the server keeps.
    auto post = [&](const char* name, Access access, Gateway::Endpoint endpoint) {
        server.Post(std::string("/game/api/") + name, gateway.wrap(access, std::move(endpoint)));
    };

    post("signup", Access::Public, [&s](const Call& c) { return s.accounts.signup(c.form); });
    post("check_username", Access::Public, [&s](const Call& c) { return s.accounts.checkUserName(c.form); });
    post("check_email", Access::Public, [&s](const Call& c) { return s.accounts.checkEmail(c.form); });
    post("login", Access::Public,
         [&s](const Call& c) { return s.accounts.login(c.form, c.request.remote_addr); });
    // Asked before and after login alike, so it needs no token.
    post("get_version", Access::Public, [&s](const Call&) {
        return Answer::success(
            Json{{"android_version", s.settings.androidVersion}, {"ios_version", s.settings.iosVersion}});
    });

    // The account is dereferenced without a check because the gateway answers an Authorised
    // request without one before it gets here. Made Public, this route would read an empty
    // optional.
    post("can_access_competitive", Access::Authorised,
         [&s](const Call& c) { return s.competitive.access(*c.account); });
    post("can_play_competitive", Access::Authorised,
         [&s](const Call& c) { return s.competitive.play(*c.account, c.form); });
    post("override_attempt", Access::Authorised,
         [&s](const Call& c) { return s.competitive.overrideAttempt(*c.account, c.form); });
    post("game_completed", Access::Authorised,
         [&s](const Call& c) { return s.competitive.completed(*c.account, c.form); });
    post("access_store", Access::Authorised, [&s](const Call& c) { return s.store.list(*c.account); });
    post("buy_item", Access::Authorised, [&s](const Call& c) { return s.store.buy(*c.account, c.form); });
    post("check_up", Access::Authorised, [&s](const Call& c) { return s.accounts.checkUp(*c.account); });
    post("all_levels", Access::Authorised, [&s](const Call& c) { return s.levels.catalogue(*c.account); });
    post("leaderboards", Access::Authorised,
         [&s](const Call& c) { return s.levels.leaderboard(*c.account, c.form); });
}

}  // namespace devserver
