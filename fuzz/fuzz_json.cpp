// Parses arbitrary bytes as a server answer and, when they parse, reads every value every way the game
// can, checking that the reader's answers agree with each other.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzRequire.h"
#include "engine/Json.h"

namespace {

// Checks one value and then, recursively, everything inside it. Each reader is compared with the
// type tests and with the raw text, so a disagreement between any two of them traps.
void walk(const engine::JsonValue& value) {
    require(value.exists());
    const std::string_view text = value.rawText();
    require(!text.empty());

    const auto asInt = value.asInt();
    const auto asNumber = value.asNumber();
    // One way only: a number need not be readable as an integer, but whatever is readable must be
    // a number.
    require(!asInt || value.isNumber());
    require(!asNumber || value.isNumber());
    require(value.asBool().has_value() == value.isBool());
    if (value.isBool()) require(*value.asBool() == (text == "true"));
    if (value.isNull()) require(text == "null");

    const auto raw = value.raw();
    const auto decoded = value.decoded();
    require(raw.has_value() == value.isString());
    if (raw) {
        // raw is the text without its two quotes: a four-byte text "ab" in quotes has a raw of two
        // bytes.
        require(text.size() == raw->size() + 2 && text.front() == '"' && text.back() == '"');
        // Without a backslash there is nothing to unescape, so decoding must succeed and change
        // nothing. With one, no result is demanded.
        if (raw->find('\\') == std::string_view::npos) require(decoded && *decoded == *raw);
    } else {
        require(!decoded);
    }

    const std::size_t size = value.size();
    // One past the end must yield a missing value. For scalars the size is 0, as the last check
    // demands, so this asks for element 0.
    require(!value.element(size).exists());
    if (value.isArray()) {
        const auto elements = value.elements();
        require(elements.size() == size);
        for (std::size_t i = 0; i < size; ++i) {
            require(value.element(i).rawText() == elements[i].rawText());
            walk(elements[i]);
        }
    }
    if (value.isObject()) {
        const auto members = value.members();
        require(members.size() == size);
        for (const engine::JsonMember& member : members) {
            require(member.key.isString());
            // Keys are values too and go through the same string checks.
            walk(member.key);
            walk(member.value);
            // With duplicate keys a lookup finds the last one, so only a hit is certain.
            if (const auto key = member.key.decoded()) require(value.member(*key).exists());
        }
    } else {
        // The name is only a probe; any lookup on something other than an object should miss.
        require(!value.member("type").exists());
        require(value.members().empty());
    }
    require(size == 0 || value.isArray() || value.isObject());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::JsonDocument document = engine::JsonDocument::parse(text);
    if (!document.ok()) {
        // A failed parse must give a reason and leave no root behind.
        require(!document.error().empty() && !document.root().exists());
        return 0;
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    // The root must span the input minus surrounding whitespace: for a space, [1] and a space,
    // first is 1 and last is 3, which leaves the three bytes [1].
    require(document.root().rawText() == text.substr(first, last - first + 1));
    walk(document.root());
    return 0;
}
