/*
 * Stores preferences as encrypted key and value pairs. Writes turn the value into text, then
 * SetPref encrypts both halves and hands them to the store; reads go through lookup, which
 * encrypts the key name to find the entry and decrypts what it holds, and readNumber then parses
 * the text. All of it shares one static configuration, so configure must run before anything that
 * touches the store or the cipher. Failures on the way are logged and end as false or as the
 * caller's default.
 */
#include "state/SuperSecured.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/Base64.h"
#include "engine/BlockCipher.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "utf8/Utf8.h"

namespace {

constexpr std::size_t kBlockSize = engine::BlockCipher::kBlockSize;
constexpr std::size_t kSaltLength = 8;
constexpr int kKeyIterations = 1000;

// The cipher keeps its expanded key for the whole run.
struct Configuration {
    // Also serves as the mark that configure has run: configured() tests this pointer alone, so it
    // must not be set without the cipher and the log.
    engine::PreferenceStore* store = nullptr;
    std::optional<engine::BlockCipher> cipher;
    engine::DebugLog* log = nullptr;
};

Configuration configuration;
std::uint64_t keyDerivations = 0;

// The single way to the configuration for the functions below; it throws std::logic_error rather
// than let a null store or log be dereferenced.
const Configuration& configured() {
    if (!configuration.store) throw std::logic_error("SuperSecured used before configure");
    return configuration;
}

void log(const std::string& line) { configured().log->write(line); }

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Numbers read as the game's platform reads them: surrounding white space and a leading "+" allowed,
// nothing else around the digits.
std::string_view numberText(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(kWhiteSpace);
    // Blank text becomes empty, which from_chars then refuses, so it does not read as zero.
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
    // std::from_chars does not accept a leading "+", so it is taken off here: " +12 " gives "12".
    // In "+-5" it stays, because removing it would let the text read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

template <typename Whole>
std::optional<Whole> parseInt(std::string_view text) {
    text = numberText(text);
    Whole value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12abc" and "12.000" are refused; a float written by Set
    // therefore cannot be read back with GetInt. A number too large for the type comes back as an
    // error too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Finite decimal numbers only: "nan" and "inf" are not numbers a value can hold.
std::optional<float> parseFloat(std::string_view text) {
    text = numberText(text);
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The decrypted text stored under the key, when there is one that decrypts.
std::optional<std::string> lookup(std::string_view keyName) {
    // The key name is encrypted afresh for each lookup; the entry is found only because Encrypt
    // gives the same text for the same input.
    const auto stored = configured().store->get(SuperSecured::Encrypt(keyName));
    if (!stored) return std::nullopt;
    auto text = SuperSecured::Decrypt(*stored);
    // Names the key but not the stored text, which keeps the values out of the log.
    if (!text) log("SuperSecured: the stored value of " + std::string(keyName) + " does not decrypt");
    return text;
}

// A missing entry gives the default with no log line of its own, as it is an ordinary case; text
// that exists but does not parse is logged before the default is returned. "kind" only completes
// that message.
template <typename Number>
Number readNumber(std::string_view keyName, Number defaultValue,
                  std::optional<Number> (*parse)(std::string_view), const char* kind) {
    const auto text = lookup(keyName);
    if (!text) return defaultValue;
    const auto value = parse(*text);
    if (!value) {
        log("SuperSecured: the stored value of " + std::string(keyName) + " is not " + kind);
        return defaultValue;
    }
    return *value;
}

}  // namespace

void SuperSecured::configure(engine::PreferenceStore& store, const std::string& passwordHash,
                             const std::string& saltKey, const std::string& viKey,
                             engine::DebugLog& debugLog) {
    if (saltKey.size() != kSaltLength || !isAscii(saltKey)) {
        throw ConfigurationError("the preference salt must be 8 ASCII characters");
    }
    if (viKey.size() != kBlockSize || !isAscii(viKey)) {
        throw ConfigurationError("the preference initialisation vector must be 16 ASCII characters");
    }
    engine::BlockCipher::Iv iv{};
    std::copy(viKey.begin(), viKey.end(), iv.begin());
    // Counted before the derivation, so an attempt that throws inside the cipher is included,
    // while one refused by the checks above is not.
    ++keyDerivations;
    // Built aside and moved into place last, so an exception while the cipher is made cannot leave
    // a half-filled configuration.
    Configuration next;
    next.cipher.emplace(passwordHash, saltKey, kKeyIterations, iv);
    next.store = &store;
    next.log = &debugLog;
    configuration = std::move(next);
}

std::uint64_t SuperSecured::keyDerivationCount() { return keyDerivations; }

bool SuperSecured::Set(std::string_view key, std::string_view value) { return SetPref(key, value); }

bool SuperSecured::Set(std::string_view key, std::int32_t value) {
    // Large enough for the longest value, "-2147483648" with its 11 characters, so the result of
    // to_chars needs no error check.
    std::array<char, 16> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return SetPref(key, std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
}

bool SuperSecured::SetId(std::string_view key, std::int64_t value) {
    return SetPref(key, std::to_string(value));
}

bool SuperSecured::Set(std::string_view key, float value) {
    const std::string text = FormatF3(value);
    if (text.empty()) {
        log("SuperSecured: " + std::string(key) + " not stored: the value is not a finite number");
        return false;
    }
    return SetPref(key, text);
}

// Goes through float instead of storing the given text, so the result has the same form as any
// stored float: "150" is kept as "150.000" and "-3e2" as "-300.000".
bool SuperSecured::SetFloat(std::string_view key, std::string_view value) {
    const auto number = parseFloat(value);
    if (!number) {
        log("SuperSecured: " + std::string(key) + " not stored: the value is not a number");
        return false;
    }
    return Set(key, *number);
}

bool SuperSecured::SetPref(std::string_view key, std::string_view value) {
    // The store's writes are durable on return, so no separate save is needed here.
    engine::PreferenceStore& store = *configured().store;
    if (store.set(Encrypt(key), Encrypt(value))) return true;
    log("SuperSecured: " + std::string(key) + " not stored: " + store.lastError());
    return false;
}

std::string SuperSecured::GetString(std::string_view keyName, std::string defaultValue) {
    auto text = lookup(keyName);
    return text ? std::move(*text) : std::move(defaultValue);
}

std::int32_t SuperSecured::GetInt(std::string_view keyName, std::int32_t defaultValue) {
    return readNumber(keyName, defaultValue, &parseInt<std::int32_t>, "a whole number");
}

std::int64_t SuperSecured::GetId(std::string_view keyName, std::int64_t defaultValue) {
    return readNumber(keyName, defaultValue, &parseInt<std::int64_t>, "a whole number");
}

float SuperSecured::GetFloat(std::string_view keyName, float defaultValue) {
    return readNumber(keyName, defaultValue, &parseFloat, "a number");
}

std::string SuperSecured::Encrypt(std::string_view plainText) {
    const Configuration& config = configured();
    // Empty text skips the cipher and stays empty; Decrypt has the matching case for zero bytes.
    if (plainText.empty()) return {};
    std::string padded(plainText);
    // Zero bytes fill the last block: 5 bytes grow to 16, 16 stay 16 and 17 grow to 32. No length
    // is stored, so a text that itself ends in zero bytes loses them when read back.
    padded.resize((padded.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
    return engine::Base64::encode(config.cipher->encrypt(padded));
}

std::optional<std::string> SuperSecured::Decrypt(std::string_view encryptedText) {
    const Configuration& config = configured();
    const auto bytes = engine::Base64::decode(encryptedText);
    if (!bytes || bytes->size() % kBlockSize != 0) return std::nullopt;
    if (bytes->empty()) return std::string();
    std::string text = config.cipher->decrypt(*bytes);
    // Takes off the padding. If the text is all zero bytes, find_last_not_of gives npos, npos + 1
    // wraps to 0 and the whole text is erased.
    text.erase(text.find_last_not_of('\0') + 1);
    if (!Utf8::isValid(text)) return std::nullopt;
    return text;
}

void SuperSecured::Save() {
    engine::PreferenceStore& store = *configured().store;
    if (!store.save()) log("SuperSecured: the store was not saved: " + store.lastError());
}

void SuperSecured::DeleteAll() {
    engine::PreferenceStore& store = *configured().store;
    // Saves only if the deletion worked, so lastError belongs to whichever of the two steps
    // failed.
    if (!store.deleteAll() || !store.save())
        log("SuperSecured: the stored values were not deleted: " + store.lastError());
}

std::string SuperSecured::FormatF3(float value) {
    if (!std::isfinite(value)) return {};
    // A float times 1000 is exact in a double (24 + 10 significant bits), so rounding that product rounds
    // the float's exact value; std::round takes halves away from zero.
    const double thousandths = std::fabs(std::round(static_cast<double>(value) * 1000.0));
    // The largest float times 1000 has 42 digits, so 64 characters hold any finite value.
    std::array<char, 64> digits{};
    const auto end =
        std::to_chars(digits.data(), digits.data() + digits.size(), thousandths, std::chars_format::fixed, 0)
            .ptr;
    std::string text(digits.data(), end);
    // Pads to at least four digits so that one stands before the point: 0.05 gives "50", then
    // "0050", then "0.050".
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    text.insert(text.size() - 3, 1, '.');
    // The sign is read from the original value because fabs removed it from the digits; -0.0001
    // thus becomes "-0.000".
    if (std::signbit(value)) text.insert(0, 1, '-');
    return text;
}
