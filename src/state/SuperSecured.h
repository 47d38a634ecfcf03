#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
class DebugLog;
class PreferenceStore;
}  // namespace engine

/// The game's only way to its stored values: key names and values are encrypted before they reach the
/// preference store, so that both are opaque Base64 texts there. Numbers are stored as decimal text,
/// floats with exactly three decimals. Static, main thread only, usable once `configure` has run.
///
/// A read never fails: a missing entry, a stored value that does not decrypt to UTF-8 text, or a text
/// that is not a number of the asked type all give the caller's default. A write that cannot be stored
/// is logged and leaves the stored value as it was.
class SuperSecured {
  public:
    /// The salt is not 8 ASCII characters or the initialisation vector not 16.
    class ConfigurationError : public std::invalid_argument {
      public:
        using std::invalid_argument::invalid_argument;
    };

    /// Binds the store and derives the cipher key, once for the whole run. `passwordHash` is the device
    /// identifier. `store` and `debugLog` must outlive every later call. Lines written to `debugLog` never
    /// carry a secret or a stored value. Throws ConfigurationError; a failed call leaves the earlier
    /// configuration in place.
    static void configure(engine::PreferenceStore& store, const std::string& passwordHash,
                          const std::string& saltKey, const std::string& viKey, engine::DebugLog& debugLog);

    /// Each setter returns whether the value is stored; a write that failed (a full disk, say) is also
    /// logged, and leaves the earlier value in place.
    static bool Set(std::string_view key, std::string_view value);
    static bool Set(std::string_view key, std::int32_t value);
    /// A 64-bit id the server handed out, stored as decimal text like any whole number.
    static bool SetId(std::string_view key, std::int64_t value);
    /// A value that is not finite is not stored (and logged).
    static bool Set(std::string_view key, float value);
    /// `value` is a number as text ("150", "12.5", "-3e2"); anything else is not stored (and logged).
    static bool SetFloat(std::string_view key, std::string_view value);
    /// Durable when it returns true; no save is needed after it.
    static bool SetPref(std::string_view key, std::string_view value);

    static std::string GetString(std::string_view keyName, std::string defaultValue);
    /// The stored text must be a whole decimal 32-bit integer.
    static std::int32_t GetInt(std::string_view keyName, std::int32_t defaultValue);
    static std::int64_t GetId(std::string_view keyName, std::int64_t defaultValue);
    /// The stored text must be a finite decimal number.
    static float GetFloat(std::string_view keyName, float defaultValue);

    /// Deterministic for one configuration: the same text always gives the same Base64 text.
    static std::string Encrypt(std::string_view plainText);
    /// Empty when the text is not Base64 of whole cipher blocks or does not decrypt to UTF-8.
    static std::optional<std::string> Decrypt(std::string_view encryptedText);

    /// Flushes the store to a self-contained file (every write is already durable without it).
    static void Save();

    /// Removes every stored entry, whatever its key, and saves the store.
    static void DeleteAll();

    /// How many times a cipher key was derived in this run.
    static std::uint64_t keyDerivationCount();

    /// The text a float is stored as: exactly three decimals, halves rounded away from zero, "-" kept
    /// for negative values that round to zero; empty for a value that is not finite.
    static std::string FormatF3(float value);
};
