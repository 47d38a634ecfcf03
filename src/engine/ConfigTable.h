#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A flat table of "section.key" → text read from a TOML file, with typed reads. Used for the settings
/// and for each scene's tunable values. Values are kept as text so that `--set` overrides and file
/// values are read alike; a value that does not fit its reader is a ConfigError naming the key.
class ConfigTable {
  public:
    struct ConfigError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    ConfigTable() = default;
    /// Reads a TOML file; nested tables become dotted keys. Throws ConfigError with the file and line.
    static ConfigTable load(const std::filesystem::path& file);
    static ConfigTable parse(std::string_view tomlText, std::string_view sourceName);

    /// Adds or replaces values from another table.
    void merge(const ConfigTable& other);
    /// Applies "section.key=value" (the command line's --set).
    void applyOverride(std::string_view assignment);
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::optional<std::string> text(std::string_view key) const;

    std::string getString(std::string_view key, std::string_view fallback) const;
    int getInt(std::string_view key, int fallback) const;
    float getFloat(std::string_view key, float fallback) const;
    bool getBool(std::string_view key, bool fallback) const;
    /// The numbers of an array "key = [a, b, …]"; empty when absent.
    std::vector<float> getFloats(std::string_view key) const;

    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
