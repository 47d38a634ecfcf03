/*
 * Reads a TOML text into lookup maps that are then queried by name. Loading fetches the text and
 * hands it to the parser with the file's folder; the parser walks four top-level tables, each of
 * which may be absent. Sprites and animations pass through a checking helper that yields nothing
 * for a faulty entry, so one bad entry costs only itself. A syntax error, by contrast, leaves the
 * whole manifest empty.
 */
#include "engine/render/ArtManifest.h"

#include <toml++/toml.h>

#include <fstream>
#include <sstream>

#include "engine/platform/DebugLog.h"

namespace engine {

namespace {

// Items that are not strings are dropped without a word, so a caller that cares must compare the
// sizes, as the animation check does.
std::vector<std::string> stringsOf(const toml::array& array) {
    std::vector<std::string> strings;
    for (const auto& item : array) {
        if (auto text = item.value<std::string>()) strings.push_back(*text);
    }
    return strings;
}

std::optional<SpriteEntry> spriteOf(const toml::node& node, const std::filesystem::path& folder) {
    const auto* table = node.as_table();
    if (!table) return std::nullopt;
    const auto file = (*table)["file"].value<std::string>();
    const auto* size = (*table)["size"].as_array();
    if (!file || file->empty() || !size || size->size() != 2) return std::nullopt;
    const auto width = size->get(0)->value<std::int64_t>();
    const auto height = size->get(1)->value<std::int64_t>();
    // The upper bound is tested on the 64-bit values, so the casts to int below cannot overflow.
    constexpr std::int64_t kLargest = 8192;
    if (!width || !height || *width <= 0 || *height <= 0 || *width > kLargest || *height > kLargest)
        return std::nullopt;
    // Joining with an absolute path yields that path alone, so an entry may also point outside the
    // folder.
    return SpriteEntry{folder / *file, static_cast<int>(*width), static_cast<int>(*height)};
}

std::optional<AnimationEntry> animationOf(const toml::node& node) {
    const auto* table = node.as_table();
    if (!table) return std::nullopt;
    const auto fps = (*table)["fps"].value<double>();
    const auto* frames = (*table)["frames"].as_array();
    if (!fps || *fps <= 0.0 || !frames) return std::nullopt;
    AnimationEntry entry{stringsOf(*frames), static_cast<float>(*fps)};
    // Fewer strings than items means some frame was not a string. The whole animation is refused,
    // since dropping one frame would shift those after it: of 4 items with 3 strings, nothing is
    // kept.
    if (entry.frames.empty() || entry.frames.size() != frames->size()) return std::nullopt;
    return entry;
}

}  // namespace

ArtManifest ArtManifest::load(const std::filesystem::path& file, DebugLog& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.write("art manifest: cannot read " + file.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.parent_path(), file.string(), log);
}

ArtManifest ArtManifest::parse(std::string_view tomlText, const std::filesystem::path& folder,
                               std::string_view sourceName, DebugLog& log) {
    ArtManifest manifest;
    toml::table root;
    // Parsing throws at the first syntax error, before anything has been stored, so the manifest
    // returned from the handler is still empty.
    try {
        root = toml::parse(tomlText, sourceName);
    } catch (const toml::parse_error& error) {
        std::ostringstream message;
        message << "art manifest: " << sourceName << ":" << error.source().begin.line << ": "
                << error.description();
        log.write(message.str());
        return manifest;
    }
    if (const auto* sprites = root["sprites"].as_table()) {
        for (const auto& [name, node] : *sprites) {
            if (auto entry = spriteOf(node, folder)) {
                manifest.sprites_.emplace(std::string(name.str()), std::move(*entry));
            } else {
                log.write("art manifest: sprite \"" + std::string(name.str()) +
                          "\" needs file and size = [width, height]");
            }
        }
    }
    if (const auto* animations = root["animations"].as_table()) {
        for (const auto& [set, states] : *animations) {
            const auto* table = states.as_table();
            if (!table) continue;
            for (const auto& [state, node] : *table) {
                // Set and state become one key: a table "footballer1" holding "run" is stored as
                // "footballer1/run".
                const std::string name = std::string(set.str()) + "/" + std::string(state.str());
                if (auto entry = animationOf(node)) {
                    manifest.animations_.emplace(name, std::move(*entry));
                } else {
                    log.write("art manifest: animation \"" + name + "\" needs fps > 0 and a list of frames");
                }
            }
        }
    }
    if (const auto* orders = root["order"].as_table()) {
        for (const auto& [list, node] : *orders) {
            // Unlike an animation's frames, a list with items that are not strings is kept without
            // them, and nothing is logged.
            if (const auto* array = node.as_array())
                manifest.orders_[std::string(list.str())] = stringsOf(*array);
        }
    }
    if (const auto* layout = root["layout"].as_table()) {
        for (const auto& [key, node] : *layout) {
            // Numbers and texts live in separate maps. A whole number such as 12 is read as 12.0,
            // while a quoted "12" lands only among the texts.
            if (auto number = node.value<double>()) manifest.layoutNumbers_[std::string(key.str())] = *number;
            if (auto text = node.value_exact<std::string>())
                manifest.layoutTexts_[std::string(key.str())] = *text;
        }
    }
    return manifest;
}

// The pointer leads into the manifest's own map, so it must not outlive the manifest; null means
// the name is absent or its entry was refused.
const SpriteEntry* ArtManifest::sprite(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

const AnimationEntry* ArtManifest::animation(std::string_view name) const {
    const auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

std::vector<std::string> ArtManifest::order(std::string_view list) const {
    const auto it = orders_.find(list);
    return it == orders_.end() ? std::vector<std::string>{} : it->second;
}

// An empty result tells a missing key from a stored 0.
std::optional<double> ArtManifest::layoutNumber(std::string_view key) const {
    const auto it = layoutNumbers_.find(key);
    return it == layoutNumbers_.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<std::string> ArtManifest::layoutText(std::string_view key) const {
    const auto it = layoutTexts_.find(key);
    return it == layoutTexts_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

}  // namespace engine
