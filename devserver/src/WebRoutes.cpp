/*
 * Registers the web pages and the POST endpoints under /web/api/ on the HTTP server. Every handler
 * is wrapped by the gateway with an access level, receives a Call and returns an Answer. The
 * handlers keep a reference to the services, so those must outlive the server's use of the routes.
 */
#include "WebRoutes.h"

namespace devserver {

void WebRoutes::install(httplib::Server& server, Gateway& gateway, Services& s) {
    using Access = Gateway::Access;

    server.Get("/", gateway.wrap(Access::Public, [](const Call&) {
        return Answer::html(
            200, "Keepup",
            "<h1>Keepup</h1>\n<p>Keep the ball up, climb the levels, top the leaderboard.</p>\n"
            "<p><a href=\"/web/contact\">Contact us</a></p>");
    }));
    server.Get("/web/contact", gateway.wrap(Access::Public, [](const Call&) {
        return Answer::html(
            200, "Contact Keepup",
            "<h1>Contact us</h1>\n<p>Write to support@keepup.example.test about your account.</p>");
    }));
    // The pattern admits only lower-case hex, the form Tokens::toHex writes; other paths do not
    // match this route.
    server.Get(R"(/web/verify/([0-9a-f]+))", gateway.wrap(Access::Public, [&s](const Call& c) {
        auto userName = s.accounts.verifyByLink(c.request.matches[1]);
        if (!userName) {
            return Answer::html(404, "Link not valid", "<h1>This verification link is not valid.</h1>");
        }
        // The user name goes into markup, so it is escaped first.
        return Answer::html(
            200, "E-mail verified",
            "<h1>Thank you, " + escapeHtml(*userName) +
                "</h1>\n<p>Your e-mail address is verified. You can play competitive games now.</p>");
    }));
    // The name may hold no slash and no dot except the one in ".png", so it is always a single
    // file name. Without a size parameter an empty string is passed on.
    server.Get(R"(/web/ads/([A-Za-z0-9_]+\.png))", gateway.wrap(Access::Public, [&s](const Call& c) {
        return s.ads.picture(c.request.matches[1], c.request.get_param_value("size"));
    }));

    // Captures locals by reference, so it is usable only while install runs; the endpoint itself
    // is moved into the wrapper.
    auto post = [&](const std::string& name, Access access, Gateway::Endpoint endpoint) {
        server.Post("/web/api/" + name, gateway.wrap(access, std::move(endpoint)));
    };
    post("dorvik_ads", Access::Public, [&s](const Call& c) { return s.ads.list(c.siteUrl); });
    // One route per event name. The pointer is captured by value because the loop variable is gone
    // when a request arrives.
    for (const char* event : Ads::kEvents) {
        post(event, Access::Public, [&s, event](const Call& c) { return s.ads.track(event, c.form); });
    }
    // The answer carries the verification link, so only the account's own token may ask.
    post("check_email_verified", Access::Authorised,
         [&s](const Call& c) { return s.accounts.verificationStatus(*c.account, c.siteUrl); });
}

}  // namespace devserver
