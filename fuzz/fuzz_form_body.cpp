// Reads arbitrary bytes as a form body the way the development server does, and checks every field with
// the server's value checks: nothing crashes, the fields survive being encoded and read again, and the
// checks agree with what they accept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FieldChecks.h"
#include "FormBody.h"
#include "FuzzRequire.h"

using devserver::FieldChecks;
using devserver::FormBody;

namespace {

std::string encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.';
        if (plain) {
            out.push_back(c);
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const FormBody form = FormBody::parse(body);

    std::string again;
    for (const auto& [name, value] : form.fields()) {
        if (!again.empty()) again += '&';
        again += encode(name) + "=" + encode(value);

        if (auto number = FieldChecks::integer(value)) {
            require(FieldChecks::integer(std::to_string(*number)) == number);
        }
        int year = 0, month = 0, day = 0;
        if (FieldChecks::date(value, year, month, day)) {
            require(year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31);
        }
        if (FieldChecks::email(value)) require(value.find('@') != std::string::npos && value.size() <= 254);
        require(FieldChecks::characters(value) <= value.size());
    }
    require(FormBody::parse(again).fields() == form.fields());
    return 0;
}
