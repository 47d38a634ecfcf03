#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog;

/// Where a sprite's picture is and the pixel size it is rasterised at.
struct SpriteEntry {
    std::filesystem::path file;  ///< absolute, or relative to the working folder
    int width = 0;
    int height = 0;
};

/// A frame sequence: sprite names in playing order and their rate.
struct AnimationEntry {
    std::vector<std::string> frames;
    float framesPerSecond = 0.0f;
};

/// The art manifest: logical sprite names → files and pixel sizes, animations by "set/state", the shop's
/// orders and the drawings' layout values. A faulty entry is logged and left out, never fatal: its sprite
/// then draws as the visible fallback.
class ArtManifest {
  public:
    ArtManifest() = default;
    /// Reads `file`; sprite files are relative to its folder. An unreadable file gives an empty manifest.
    static ArtManifest load(const std::filesystem::path& file, DebugLog& log);
    static ArtManifest parse(std::string_view tomlText, const std::filesystem::path& folder,
                             std::string_view sourceName, DebugLog& log);

    const SpriteEntry* sprite(std::string_view name) const;
    /// By its logical name "footballer1/run".
    const AnimationEntry* animation(std::string_view name) const;
    /// A named list of [order]; empty when absent.
    std::vector<std::string> order(std::string_view list) const;
    std::optional<double> layoutNumber(std::string_view key) const;
    std::optional<std::string> layoutText(std::string_view key) const;

  private:
    std::map<std::string, SpriteEntry, std::less<>> sprites_;
    std::map<std::string, AnimationEntry, std::less<>> animations_;
    std::map<std::string, std::vector<std::string>, std::less<>> orders_;
    std::map<std::string, double, std::less<>> layoutNumbers_;
    std::map<std::string, std::string, std::less<>> layoutTexts_;
};

}  // namespace engine
