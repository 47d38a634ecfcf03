#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace devserver {

/// JSON whose objects keep the order their members were added in, so answers read as written.
using Json = nlohmann::ordered_json;

/// The value, or null when there is none.
template <class T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

/// One HTTP answer: a status and either a JSON document (written out by the routes) or a ready body.
struct Answer {
    int status = 200;
    std::optional<Json> json;
    std::string body;
    std::string contentType = "application/json";

    /// {"type":"success","message":...,"data":...}; the message is left out when empty.
    static Answer success(Json data, const std::string& message = {});
    /// {"type":"error","message":...,"error_code":...,"data":...}; code and data only when given.
    static Answer error(int status, const std::string& message,
                        const std::optional<std::string>& errorCode = {},
                        const std::optional<Json>& data = {});
    /// 401 for a request without a valid token or whose account is gone.
    static Answer unauthenticated();
    /// 422 with "message" and "errors", an object of arrays of texts per field.
    static Answer invalid(Json errors);
    static Answer plainJson(int status, Json document);
    static Answer html(int status, const std::string& title, const std::string& bodyHtml);
    static Answer bytes(std::string data, const std::string& contentType);

    /// Writes the JSON out, with every "/" as "\/" when asked (valid JSON: "/" only occurs inside strings).
    std::string render(bool escapeSlashes) const;
};

/// Text made safe to place in HTML.
std::string escapeHtml(const std::string& text);

}  // namespace devserver
