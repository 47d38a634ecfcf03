/*
 * Builds the JSON, HTML and binary answers and turns them into response text. The JSON factories
 * all end in plainJson, which fills the json member; html and bytes fill body instead, and render
 * picks between the two by whether json is set.
 */
#include "Answer.h"

namespace devserver {

Answer Answer::success(Json data, const std::string& message) {
    // Members keep the order they are added in, so the message has to be set before the data to
    // appear ahead of it.
    Json document = {{"type", "success"}};
    if (!message.empty()) document["message"] = message;
    document["data"] = std::move(data);
    return plainJson(200, std::move(document));
}

Answer Answer::error(int status, const std::string& message, const std::optional<std::string>& errorCode,
                     const std::optional<Json>& data) {
    Json document = {{"type", "error"}, {"message", message}};
    if (errorCode) document["error_code"] = *errorCode;
    if (data) document["data"] = *data;
    return plainJson(status, std::move(document));
}

Answer Answer::unauthenticated() { return error(401, "Unauthenticated."); }

Answer Answer::invalid(Json errors) {
    return plainJson(422,
                     Json{{"type", "error"}, {"message", "The given data was invalid."}, {"errors", errors}});
}

Answer Answer::plainJson(int status, Json document) {
    Answer answer;
    answer.status = status;
    answer.json = std::move(document);
    return answer;
}

Answer Answer::html(int status, const std::string& title, const std::string& bodyHtml) {
    Answer answer;
    answer.status = status;
    answer.contentType = "text/html; charset=utf-8";
    // The title is escaped here but bodyHtml is inserted as it is, so callers have to escape text
    // they put into it.
    answer.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
                  "</title></head>\n<body>\n" + bodyHtml + "\n</body></html>\n";
    return answer;
}

// The status stays at its default of 200.
Answer Answer::bytes(std::string data, const std::string& contentType) {
    Answer answer;
    answer.body = std::move(data);
    answer.contentType = contentType;
    return answer;
}

std::string Answer::render(bool escapeSlashes) const {
    // Ready bodies go out unchanged, whatever escapeSlashes says.
    if (!json) return body;
    // Bytes that are not UTF-8 are replaced; the default handler would throw.
    std::string text = json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!escapeSlashes) return text;
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '/') escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace devserver
