/*
 * Turns a form body into an ordered list of name and value texts. The body is split at "&" and "="
 * while still encoded and each piece is decoded afterwards, so an encoded separator such as %26
 * stays part of its value.
 */
#include "FormBody.h"

namespace devserver {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // A literal plus arrives as %2B and is decoded by the branch below.
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            // A stray '%' is kept as it is rather than refusing the whole form.
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

FormBody FormBody::parse(std::string_view body) {
    FormBody form;
    std::size_t start = 0;
    // Start equal to the size is still valid for find and substr; it yields an empty pair and then
    // ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first "=" separates: "a=b=c" gives a the value "b=c", and "a" alone gets an
            // empty value.
            std::size_t equals = pair.find('=');
            std::string_view name = pair.substr(0, equals);
            std::string_view value =
                equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            form.fields_.emplace_back(decode(name), decode(value));
        }
        start = end + 1;
    }
    return form;
}

std::optional<std::string> FormBody::get(std::string_view name) const {
    for (const auto& [key, value] : fields_) {
        if (key == name) return value;
    }
    return std::nullopt;
}

}  // namespace devserver
