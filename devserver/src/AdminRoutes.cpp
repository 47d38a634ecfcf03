/*
 * Registers the /admin/ routes and runs their handlers inside one shared wrapper, admin(). The
 * wrapper checks where the request comes from, parses the body, calls the handler and writes its
 * Json out; a thrown exception becomes a JSON error answer. Handlers therefore just return a Json
 * value or throw AdminError, and leave the response object alone. The work itself is done by the
 * members of Services, which the handlers share by reference.
 */
#include "AdminRoutes.h"

#include "AdminError.h"
#include "AdminInput.h"
#include "FieldChecks.h"
#include "FormBody.h"
#include "ServerLog.h"

namespace devserver {
namespace {

using AdminHandler = std::function<Json(const Json& body, const httplib::Request& request)>;

// rfind with position 0 is a "starts with" test. It accepts the whole 127.x.x.x range, IPv6
// loopback, and IPv4 loopback in the mapped form that a dual-stack socket reports.
bool fromLoopback(const httplib::Request& request) {
    return request.remote_addr.rfind("127.", 0) == 0 || request.remote_addr == "::1" ||
           request.remote_addr.rfind("::ffff:127.", 0) == 0;
}

// A page in the person's browser can reach loopback too: through a cross-site form (which carries an
// Origin and no JSON content type) or through DNS rebinding (which carries its own host name). Our own
// tools send neither.
void refuseBrowserPages(const httplib::Request& request) {
    if (request.has_header("Origin"))
        throw AdminError(403, "the admin surface refuses requests from web pages");
    if (request.has_header("Host")) {
        const std::string host = request.get_header_value("Host");
        // The name has to match together with the port: on port 8080 "localhost:8080" passes,
        // while "localhost" alone is refused.
        const std::string port = std::string(":").append(std::to_string(request.local_port));
        bool loopbackName = false;
        for (const char* name : {"127.0.0.1", "localhost", "[::1]"})
            loopbackName |= host == std::string(name).append(port);
        if (!loopbackName) throw AdminError(403, "the admin surface answers only to its loopback address");
    }
    if (request.method == "POST") {
        const std::string type = request.get_header_value("Content-Type");
        const std::string json = "application/json";
        // Parameters may follow the media type, so "application/json; charset=utf-8" passes. The
        // character after the prefix is checked so that "application/jsonp" does not.
        bool isJson = type.compare(0, json.size(), json) == 0 &&
                      (type.size() == json.size() || type[json.size()] == ';');
        // An empty body is refused even where the handler ignores it, so a POST to /admin/reset
        // has to send at least {}.
        if (!isJson || request.body.empty())
            throw AdminError(415, "admin requests carry a JSON body with Content-Type application/json");
    }
}

std::string render(const Json& answer) {
    // Stored text may hold bytes that are not UTF-8; they are shown replaced rather than failing the view.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The caller checks run before the body is parsed, so a refused request never reaches the parser
// or the handler.
httplib::Server::Handler admin(AdminHandler handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        Json answer;
        response.status = 200;
        try {
            if (!fromLoopback(request))
                throw AdminError(403, "the admin surface answers loopback callers only");
            refuseBrowserPages(request);
            // A request without a body hands the handler an empty object, which AdminInput
            // accepts, rather than null.
            Json body = Json::object();
            if (!request.body.empty()) {
                // With exceptions switched off, a syntax error yields a discarded value, which is
                // turned into a 400 here; a throwing parse would end up as a 500.
                body = Json::parse(request.body, nullptr, false);
                if (body.is_discarded()) throw AdminError(400, "the request body is not JSON");
            }
            answer = handler(body, request);
        } catch (const AdminError& error) {
            // AdminError is itself a std::exception, so its catch has to stand before the general
            // one, or refusals would be answered as 500.
            response.status = error.status();
            answer = Json{{"error", error.what()}};
        } catch (const std::exception& error) {
            // The detail goes to the log, and the caller gets a fixed text.
            logLine("admin error in " + request.path + ": " + error.what());
            response.status = 500;
            answer = Json{{"error", "server error"}};
        }
        // This runs outside the try block, so an exception from render would not become a JSON
        // error answer.
        response.set_content(render(answer), "application/json");
    };
}

// Works just for routes whose pattern captures the id as its first group. The pattern admits
// digits of any length, so the conversion result still has to be checked.
std::int64_t idFrom(const httplib::Request& request) {
    auto id = FieldChecks::integer(request.matches[1].str());
    if (!id) throw AdminError(400, "bad account id");
    return *id;
}

// The query is read from the raw target: the library splits a value at every '=', so
// "customer_id=2%20OR%201=1" would reach us as "1".
std::optional<std::string> queryValue(const httplib::Request& request, const char* name) {
    const std::size_t mark = request.target.find('?');
    if (mark == std::string::npos) return std::nullopt;
    return FormBody::parse(std::string_view(request.target).substr(mark + 1)).get(name);
}

// An absent parameter gives nullopt, but one that is present and malformed is a 400, so a mistyped
// filter is not mistaken for no filter.
std::optional<std::int64_t> integerParam(const httplib::Request& request, const char* name) {
    auto text = queryValue(request, name);
    if (!text) return std::nullopt;
    auto value = FieldChecks::integer(*text);
    if (!value) throw AdminError(400, std::string(name) + " must be an integer");
    return value;
}

// Item numbers become text because JSON object keys are strings: item 3 at price 50 reads {"3":
// 50}. The ads are given as a count.
Json settingsView(const Settings& settings) {
    Json prices = Json::object();
    for (const auto& [item, price] : settings.prices) prices[std::to_string(item)] = price;
    Json levels = Json::array();
    for (const auto& level : settings.levels) {
        levels.push_back({{"id", level.id}, {"name", level.name}, {"target_seconds", level.targetSeconds}});
    }
    return Json{{"starting_coins", settings.startingCoins},
                {"starting_attempts", settings.startingAttempts},
                {"starting_items", settings.startingItems},
                {"prices", prices},
                {"android_version", settings.androidVersion},
                {"ios_version", settings.iosVersion},
                {"rating",
                 {{"win_points", settings.winPoints},
                  {"loss_points", settings.lossPoints},
                  {"promote_at", settings.promoteAt},
                  {"demoted_rating", settings.demotedRating}}},
                {"levels", levels},
                {"ads", settings.ads.size()}};
}

}  // namespace

// The handlers capture s by reference, so the Services object has to live as long as the server
// can call them.
void AdminRoutes::install(httplib::Server& server, Services& s) {
    server.Post("/admin/reset", admin([&s](const Json&, const httplib::Request&) {
                    s.db.clearAll();
                    // Faults and recorded requests are cleared by calls of their own, next to the
                    // database.
                    s.faults.clear(std::nullopt);
                    s.requests.clear();
                    return Json{{"reset", true}};
                }));
    server.Get("/admin/settings",
               admin([&s](const Json&, const httplib::Request&) { return settingsView(s.settings); }));

    server.Get("/admin/accounts",
               admin([&s](const Json&, const httplib::Request&) { return s.seeder.list(); }));
    server.Post("/admin/accounts",
                admin([&s](const Json& body, const httplib::Request&) { return s.seeder.create(body); }));
    server.Get(R"(/admin/accounts/(\d+))",
               admin([&s](const Json&, const httplib::Request& r) { return s.seeder.view(idFrom(r)); }));
    // The library matches a pattern against the whole path, so /admin/accounts/5/ban does not end
    // up here.
    server.Post(R"(/admin/accounts/(\d+))", admin([&s](const Json& body, const httplib::Request& r) {
                    return s.seeder.update(idFrom(r), body);
                }));
    server.Post(
        R"(/admin/accounts/(\d+)/ban)", admin([&s](const Json& body, const httplib::Request& r) {
            AdminInput input(body);
            input.allowOnly({"banned"});
            // Shorthand for an update of one field: {} bans the account, and {"banned": false}
            // passes false on. The field names are checked first, so a misspelt one cannot count
            // as a ban.
            return s.seeder.update(idFrom(r), Json{{"banned", input.boolean("banned").value_or(true)}});
        }));

    server.Get("/admin/games", admin([&s](const Json&, const httplib::Request& r) {
                   return s.games.list(integerParam(r, "customer_id"));
               }));
    server.Post("/admin/games",
                admin([&s](const Json& body, const httplib::Request&) { return s.games.seed(body); }));

    server.Get("/admin/tracking",
               admin([&s](const Json&, const httplib::Request&) { return s.ads.trackingSummary(); }));
    server.Get("/admin/requests", admin([&s](const Json&, const httplib::Request& r) {
                   // Without "since" the list is asked for from 0.
                   return s.requests.list(queryValue(r, "path"), integerParam(r, "since").value_or(0));
               }));

    server.Get("/admin/faults",
               admin([&s](const Json&, const httplib::Request&) { return s.faults.list(); }));
    server.Post("/admin/faults",
                admin([&s](const Json& body, const httplib::Request&) { return s.faults.add(body); }));
    server.Post("/admin/faults/clear", admin([&s](const Json& body, const httplib::Request&) {
                    AdminInput input(body);
                    input.allowOnly({"path"});
                    return Json{{"cleared", s.faults.clear(input.text("path"))}};
                }));
}

}  // namespace devserver
