/*
 * Reads optional, typed members out of a JSON object. An absent key gives nullopt, so callers can
 * tell "not given" from a value, while a member of the wrong type, JSON null included, throws
 * AdminError 400 with the key in its text. Callers run allowOnly themselves; the typed reads do
 * not look for unknown keys.
 */
#include "AdminInput.h"

#include <algorithm>
#include <cstring>

#include "AdminError.h"
#include "OwnedItems.h"

namespace devserver {

// Keeps a reference and no copy, so the JSON object has to outlive this reader.
AdminInput::AdminInput(const Json& object) : object_(object) {
    if (!object_.is_object()) throw AdminError(400, "the request body must be a JSON object");
}

std::optional<std::string> AdminInput::text(const char* key) const {
    auto found = object_.find(key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_string()) throw AdminError(400, std::string(key) + " must be a string");
    return found->get<std::string>();
}

std::optional<std::int64_t> AdminInput::integer(const char* key, std::int64_t min, std::int64_t max) const {
    auto found = object_.find(key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_number_integer()) throw AdminError(400, std::string(key) + " must be an integer");
    auto value = found->get<std::int64_t>();
    // Both bounds are allowed values.
    if (value < min || value > max) {
        throw AdminError(400, std::string(key) + " must lie between " + std::to_string(min) + " and " +
                                  std::to_string(max));
    }
    return value;
}

std::optional<bool> AdminInput::boolean(const char* key) const {
    auto found = object_.find(key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_boolean()) throw AdminError(400, std::string(key) + " must be true or false");
    return found->get<bool>();
}

std::optional<std::vector<int>> AdminInput::items(const char* key) const {
    auto found = object_.find(key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_array()) throw AdminError(400, std::string(key) + " must be an array of item numbers");
    std::vector<int> items;
    for (const auto& item : *found) {
        // The type test has to come first: get on a string would throw the JSON library's own
        // exception, which the admin wrapper answers as 500 instead of 400.
        if (!item.is_number_integer() || !OwnedItems::isItem(item.get<std::int64_t>())) {
            throw AdminError(
                400, std::string(key) + " holds item numbers 1 to " + std::to_string(OwnedItems::kLastItem));
        }
        items.push_back(item.get<int>());
    }
    return items;
}

void AdminInput::allowOnly(std::initializer_list<const char*> keys) const {
    for (const auto& [key, value] : object_.items()) {
        // Compares the characters, not the pointers, because key is a std::string.
        bool known =
            std::any_of(keys.begin(), keys.end(), [&key = key](const char* name) { return key == name; });
        if (!known) throw AdminError(400, "unknown field " + key);
    }
}

}  // namespace devserver
