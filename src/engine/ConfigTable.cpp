/*
 * Turns TOML into a flat map from dotted keys to text and converts that text when it is read.
 * Parsing walks tables and arrays recursively, while merging and overrides write into the same
 * map, so the last writer of a key wins. Typed reads return the fallback only for an absent key;
 * text that does not fit throws.
 */
#include "engine/ConfigTable.h"

#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Strings are tested first and pass through unchanged. Kinds not handled here, such as dates,
// become empty text.
std::string textOf(const toml::node& node) {
    if (auto s = node.as_string()) return s->get();
    if (auto i = node.as_integer()) return std::to_string(i->get());
    if (auto f = node.as_floating_point()) {
        std::ostringstream out;
        // The classic locale guarantees a decimal point, which from_chars expects when the value
        // is read back.
        out.imbue(std::locale::classic());
        // Nine significant digits are enough to bring any float back exactly.
        out.precision(9);
        out << f->get();
        return out.str();
    }
    if (auto b = node.as_boolean()) return b->get() ? "true" : "false";
    return {};
}

using Values = std::map<std::string, std::string, std::less<>>;

// Declared ahead because tables and nodes flatten each other recursively.
void flattenNode(const toml::node& node, const std::string& name, Values& out);

void flatten(const toml::table& table, const std::string& prefix, Values& out) {
    for (const auto& [key, node] : table) {
        flattenNode(node, prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str()),
                    out);
    }
}

// Arrays become "name.0", "name.1", …, so that lists read like any other key.
void flattenNode(const toml::node& node, const std::string& name, Values& out) {
    // Only leaves are stored: under [ball], sizes = [1, 2] gives "ball.sizes.0" and "ball.sizes.1"
    // but no "ball.sizes". An empty table or array leaves no key at all.
    if (const auto* table = node.as_table()) {
        flatten(*table, name, out);
    } else if (const auto* array = node.as_array()) {
        for (std::size_t i = 0; i < array->size(); ++i)
            flattenNode(*array->get(i), name + "." + std::to_string(i), out);
    } else {
        out[name] = textOf(node);
    }
}

}  // namespace

ConfigTable ConfigTable::parse(std::string_view tomlText, std::string_view sourceName) {
    ConfigTable table;
    try {
        const toml::table root = toml::parse(tomlText, sourceName);
        flatten(root, "", table.values_);
    } catch (const toml::parse_error& error) {
        std::ostringstream message;
        message << sourceName << ":" << error.source().begin.line << ": " << error.description();
        throw ConfigError(message.str());
    }
    return table;
}

ConfigTable ConfigTable::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ConfigError("cannot read " + file.string());
    std::ostringstream content;
    content << in.rdbuf();
    return parse(content.str(), file.string());
}

void ConfigTable::merge(const ConfigTable& other) {
    // Works key by key, so array elements are replaced one at a time.
    for (const auto& [key, value] : other.values_) values_[key] = value;
}

void ConfigTable::applyOverride(std::string_view assignment) {
    // Only the first equals sign splits, so the value may contain more of them: "a.b=x=y" sets
    // "a.b" to "x=y". An empty value is accepted, an empty key is not, and spaces are kept.
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        throw ConfigError("expected section.key=value, got \"" + std::string(assignment) + "\"");
    }
    values_[std::string(assignment.substr(0, equals))] = std::string(assignment.substr(equals + 1));
}

std::optional<std::string> ConfigTable::text(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string ConfigTable::getString(std::string_view key, std::string_view fallback) const {
    const auto value = text(key);
    return value ? *value : std::string(fallback);
}

int ConfigTable::getInt(std::string_view key, int fallback) const {
    const auto value = text(key);
    if (!value) return fallback;
    int result = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), result);
    // Conversion stops at the first character that does not fit, so the end must be checked too:
    // "12px" would otherwise read as 12. A number too large for int reports an error and is
    // refused as well.
    if (error != std::errc() || end != value->data() + value->size()) {
        throw ConfigError(std::string(key) + ": \"" + *value + "\" is not a whole number");
    }
    return result;
}

float ConfigTable::getFloat(std::string_view key, float fallback) const {
    const auto value = text(key);
    if (!value) return fallback;
    float result = 0.0f;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), result);
    // from_chars also accepts "inf" and "nan", which the finite check turns away.
    if (error != std::errc() || end != value->data() + value->size() || !std::isfinite(result)) {
        throw ConfigError(std::string(key) + ": \"" + *value + "\" is not a number");
    }
    return result;
}

// Probes "key.0", "key.1" and so on until one is missing, so elements after a gap are not seen. An
// element that is not a number throws with its own indexed name.
std::vector<float> ConfigTable::getFloats(std::string_view key) const {
    std::vector<float> list;
    for (std::size_t i = 0;; ++i) {
        const std::string element = std::string(key) + "." + std::to_string(i);
        if (!has(element)) return list;
        list.push_back(getFloat(element, 0.0f));
    }
}

bool ConfigTable::getBool(std::string_view key, bool fallback) const {
    const auto value = text(key);
    if (!value) return fallback;
    // The match is exact, so "True" or "yes" throws instead of falling back.
    if (*value == "true" || *value == "1") return true;
    if (*value == "false" || *value == "0") return false;
    throw ConfigError(std::string(key) + ": \"" + *value + "\" is not true or false");
}

}  // namespace engine
