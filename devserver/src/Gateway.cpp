/*
 * Wraps an endpoint into an HTTP handler that takes each request through fixed steps. The form is
 * parsed and the token looked up, a matching fault is taken and its delay served, the endpoint
 * runs or is skipped, and the fault may then replace the answer or damage it while it is sent.
 * Last of all the request is logged and recorded. Handlers keep a pointer to the gateway, so it
 * must outlive the server.
 */
#include "Gateway.h"

#include <chrono>
#include <memory>
#include <thread>

#include "ConnectionDropper.h"
#include "FieldChecks.h"
#include "ServerLog.h"
#include "utf8/Utf8.h"

namespace devserver {
namespace {

std::string siteUrl(const httplib::Request& request) {
    std::string host = request.get_header_value("Host");
    // The header comes from the client and ends up in a URL, so only characters of host names,
    // ports and bracketed IPv6 addresses pass; anything else falls back to the loopback address
    // with the local port.
    bool usable = !host.empty() && host.size() < 256;
    for (char c : host) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        usable = usable && allowed;
    }
    if (!usable) host = "127.0.0.1:" + std::to_string(request.local_port);
    return "http://" + host;
}

// What the admin surface notes about a fault that was applied.
std::string faultLabel(const std::optional<Fault>& fault) {
    if (!fault) return {};
    std::string label;
    auto append = [&](const std::string& part) { label += (label.empty() ? "" : ",") + part; };
    if (fault->delayMs > 0) append("delay");
    if (fault->status) append("status");
    if (fault->body) append("body");
    if (fault->damage != Fault::Damage::None) append(Fault::damageName(fault->damage));
    return label;
}

// The answer a fault puts in place of the endpoint's own (`real`, when the endpoint ran).
Answer replaced(const Fault& fault, const Answer* real, bool escapeSlashes) {
    Answer forced;
    // The fault's own status comes first, then 200 for a forced body, then the endpoint's status,
    // then 500 when the endpoint did not run. A fault with only status 503 and handle true thus
    // sends the endpoint's body under 503.
    forced.status = fault.status.value_or(fault.body ? 200 : real ? real->status : 500);
    if (fault.body) {
        forced.body = *fault.body;
    } else if (real) {
        forced.body = real->render(escapeSlashes);
        forced.contentType = real->contentType;
    } else {
        forced.json = Json{{"type", "error"}, {"message", "Injected failure"}};
    }
    return forced;
}

// Every field is text, and text that is not UTF-8 could not be shown or answered back faithfully.
std::optional<Answer> refusedEncoding(const FormBody& form) {
    Json errors = Json::object();
    for (const auto& [name, value] : form.fields()) {
        // A name that is valid UTF-8 can serve as the key of its own error; an invalid one is not
        // echoed and is reported under "form".
        if (Utf8::isValid(name) && !Utf8::isValid(value))
            errors[name] = {"The " + name + " field must be UTF-8 text."};
        else if (!Utf8::isValid(name))
            errors["form"] = {"Field names must be UTF-8 text."};
    }
    if (errors.empty()) return std::nullopt;
    return Answer::invalid(errors);
}

RequestEntry entryFor(const Call& call) {
    RequestEntry entry;
    entry.method = call.request.method;
    entry.path = RequestLog::safePath(call.request.path);
    for (const auto& [name, value] : call.form.fields())
        entry.fields.emplace_back(name, RequestLog::safeValue(name, value));
    std::string authorization = call.request.get_header_value("Authorization");
    // Only the kind of header is noted, so the token itself does not reach the record.
    entry.authorization = authorization.empty()                    ? "absent"
                          : authorization.rfind("Bearer ", 0) == 0 ? "bearer"
                                                                   : "other";
    entry.tokenCustomerId = call.account;
    if (call.request.has_header("Accept")) entry.accept = call.request.get_header_value("Accept");
    if (call.request.has_header("Content-Type"))
        entry.contentType = call.request.get_header_value("Content-Type");
    return entry;
}

}  // namespace

httplib::Server::Handler Gateway::wrap(Access access, Endpoint endpoint) {
    return [this, access, endpoint = std::move(endpoint)](const httplib::Request& request,
                                                          httplib::Response& response) {
        Call call{request, FormBody::parse(request.body), std::nullopt, siteUrl(request)};
        std::string authorization = request.get_header_value("Authorization");
        // Looked up on Public routes too, so that the record can name the account; refusing a
        // request for lack of one is left to answer.
        if (!authorization.empty()) call.account = services_.accounts.authenticate(authorization);

        // The use is spent here, even if the request is then refused for its encoding or its
        // token.
        std::optional<Fault> fault = services_.faults.take(request.path);
        if (fault && fault->delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
        }

        // With handle false the encoding check, the token check and the endpoint are all skipped.
        bool handled = !fault || fault->handle;
        std::optional<Answer> refused = handled ? refusedEncoding(call.form) : std::nullopt;
        Answer result = refused ? *refused : handled ? answer(access, endpoint, call) : Answer();
        // The last condition covers a fault that only delays but has handle false: there is no
        // answer to send, so the injected 500 takes its place.
        if (fault && (fault->status || fault->body || !handled)) {
            result = replaced(*fault, handled ? &result : nullptr, services_.settings.escapeSlashes);
        }

        Fault::Damage damage = fault ? fault->damage : Fault::Damage::None;
        // When the drop does not succeed the answer goes out whole, since send has no special case
        // for Drop.
        if (damage == Fault::Damage::Drop && ConnectionDropper::drop(request)) {
            response.status = 500;
        } else {
            send(result, damage, response);
        }

        RequestEntry entry = entryFor(call);
        entry.status = damage == Fault::Damage::Drop ? 0 : result.status;
        entry.fault = faultLabel(fault);
        // The log line needs the entry's path and fault, so it is written before the entry is
        // moved away.
        logLine(request.method + ' ' + entry.path + ' ' +
                (damage == Fault::Damage::Drop ? std::string("dropped") : std::to_string(result.status)) +
                (entry.fault.empty() ? "" : " fault=" + entry.fault));
        services_.requests.add(std::move(entry));
    };
}

Answer Gateway::answer(Access access, const Endpoint& endpoint, const Call& call) {
    try {
        if (access == Access::Authorised) {
            if (!call.account) return Answer::unauthenticated();
            // Leaving customer_id out is allowed, but one that is sent must be the token's
            // account. The comparison is by number: for account 7, "07" passes and "7x" gets 403.
            if (auto customer = call.form.get("customer_id")) {
                auto id = FieldChecks::integer(*customer);
                if (!id || *id != *call.account) {
                    return Answer::error(403, "The customer id does not belong to the signed-in account.");
                }
            }
        }
        return endpoint(call);
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the client sees a general message.
        logLine("error in " + RequestLog::safePath(call.request.path) + ": " + error.what());
        return Answer::error(500, "Server error");
    }
}

void Gateway::send(const Answer& answer, Fault::Damage damage, httplib::Response& response) {
    std::string text = answer.render(services_.settings.escapeSlashes);
    response.status = answer.status;
    if (damage == Fault::Damage::Malformed) {
        // The length sent matches the shortened text, so the transfer is complete and only the
        // content is broken: {"a":1} becomes {"a. Half of a single byte would be nothing, hence
        // the lone brace.
        text = text.size() < 2 ? std::string("{") : text.substr(0, text.size() / 2);
    } else if (damage == Fault::Damage::Truncated) {
        // The length announced is the whole answer, but the connection closes half way through it.
        auto whole = std::make_shared<std::string>(std::move(text));
        std::size_t half = whole->size() / 2;
        response.set_content_provider(whole->size(), answer.contentType,
                                      [whole, half](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          sink.write(whole->data(), half);
                                          // False tells the library to give up on the rest, after
                                          // for example 5 of 10 announced bytes.
                                          return false;
                                      });
        // Going on to set_content would replace the provider.
        return;
    }
    response.set_content(text, answer.contentType);
}

}  // namespace devserver
