// Reads arbitrary bytes as a stored preference value, both as they stand in the store and as the
// plain text under a well-formed cipher text, and checks that every read agrees with Decrypt.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzRequire.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/PreferenceStore.h"
#include "state/SuperSecured.h"

namespace {

engine::DebugLog& log() {
    static engine::DebugLog log;
    return log;
}

engine::PreferenceStore& store() {
    static const auto store = [] {
        log().setEcho(false);
        auto opened = engine::PreferenceStore::open(":memory:");
        SuperSecured::configure(*opened, "fuzz-device", "fuzzSalt", "fuzz-iv-16-chars", log());
        return opened;
    }();
    return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::PreferenceStore& prefs = store();
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool asStored = (data[0] & 1) != 0;
    const std::string stored = asStored ? std::string(input) : SuperSecured::Encrypt(input);
    require(prefs.set(SuperSecured::Encrypt("value"), stored));

    const auto text = SuperSecured::Decrypt(stored);
    if (!asStored && text) {
        std::string_view plain = input;
        while (!plain.empty() && plain.back() == '\0') plain.remove_suffix(1);
        require(*text == plain);
    }
    require(SuperSecured::GetString("value", "\x01unset") == text.value_or("\x01unset"));

    const std::int32_t number = SuperSecured::GetInt("value", -7);
    require(number == -7 || text.has_value());
    const float real = SuperSecured::GetFloat("value", -7.5f);
    require(std::isfinite(real));
    require(real == -7.5f || (text.has_value() && !SuperSecured::FormatF3(real).empty()));
    // Kept lines would look like a leak to the fuzzer.
    log().takeLines();
    return 0;
}
