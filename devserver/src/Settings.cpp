/*
 * Loads the server's settings from a TOML file and stops at the first missing or invalid value
 * with an exception naming the file and the key. `load` parses the file and passes one `Reader`
 * through a function per group of sections, each filling its part of the same `Settings`. Range
 * and type checks happen here, so the rest of the program receives values already within bounds.
 * The lookups at the end find a level by position and an ad by its configured id.
 */
#include "Settings.h"

#include <toml++/toml.h>

#include <stdexcept>

#include "OwnedItems.h"

namespace devserver {
namespace {

// Typed access to the parsed table. It refers to the root without owning it, so the table must
// outlive the reader. The `prefix` arguments serve error messages alone; the lookup uses the bare
// key in the table passed in.
class Reader {
  public:
    Reader(const std::filesystem::path& file, const toml::table& root) : file_(file.string()), root_(root) {}

    // Always throws, and `[[noreturn]]` tells the compiler so. Callers rely on that: they
    // dereference a value right after the check that calls this.
    [[noreturn]] void fail(const std::string& key, const std::string& why) const {
        throw std::runtime_error(file_ + ": " + key + ": " + why);
    }

    const toml::node& node(const toml::table& table, const std::string& prefix,
                           const std::string& key) const {
        const toml::node* found = table.get(key);
        if (!found) fail(prefix + key, "missing");
        return *found;
    }

    // Both bounds are inclusive. Callers that narrow the result to `int` depend on a `max` that
    // fits one.
    std::int64_t integer(const toml::table& table, const std::string& prefix, const std::string& key,
                         std::int64_t min, std::int64_t max) const {
        auto value = exact<std::int64_t>(table, prefix, key, "must be an integer");
        if (value < min || value > max) {
            fail(prefix + key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
        }
        return value;
    }

    std::string text(const toml::table& table, const std::string& prefix, const std::string& key) const {
        return exact<std::string>(table, prefix, key, "must be a string");
    }

    // Just absence is forgiven: a key that is present with another type still fails.
    std::optional<std::string> optionalText(const toml::table& table, const std::string& prefix,
                                            const std::string& key) const {
        if (!table.get(key)) return std::nullopt;
        return text(table, prefix, key);
    }

    bool boolean(const toml::table& table, const std::string& prefix, const std::string& key) const {
        return exact<bool>(table, prefix, key, "must be true or false");
    }

    const toml::table& table(const toml::table& parent, const std::string& prefix,
                             const std::string& key) const {
        return container<toml::table>(parent, prefix, key, "must be a table");
    }

    const toml::array& array(const toml::table& parent, const std::string& prefix,
                             const std::string& key) const {
        return container<toml::array>(parent, prefix, key, "must be an array");
    }

    const toml::table& root() const { return root_; }

  private:
    template <class T>
    T exact(const toml::table& table, const std::string& prefix, const std::string& key,
            const char* mismatch) const {
        // The exact form does no conversion, so 5.0 is refused as an integer and 1 as a boolean.
        auto value = node(table, prefix, key).template value_exact<T>();
        if (!value) fail(prefix + key, mismatch);
        return *value;
    }

    template <class T>
    const T& container(const toml::table& parent, const std::string& prefix, const std::string& key,
                       const char* mismatch) const {
        const T* found = node(parent, prefix, key).template as<T>();
        if (!found) fail(prefix + key, mismatch);
        return *found;
    }

    std::string file_;
    const toml::table& root_;
};

// Takes the full key name, for messages, and returns the colour as 0xRRGGBB. Digits may be in
// either case; short forms such as #FFF fail the length check.
std::uint32_t parseColor(const Reader& reader, const std::string& key, const std::string& text) {
    if (text.size() != 7 || text[0] != '#') reader.fail(key, "must look like #RRGGBB");
    std::uint32_t color = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) reader.fail(key, "must look like #RRGGBB");
        // Each digit shifts the earlier ones up by four bits: #FF8000 runs through 15, 255, 4088,
        // 65408 and 1046528 to 16744448, which is 0xFF8000. Six digits always fit in 32 bits.
        color = color * 16 + static_cast<std::uint32_t>(digit);
    }
    return color;
}

void readAccounts(const Reader& r, Settings& s) {
    const auto& t = r.table(r.root(), "", "accounts");
    s.startingCoins = r.integer(t, "accounts.", "starting_coins", 0, 1'000'000'000);
    s.startingAttempts = static_cast<int>(r.integer(t, "accounts.", "starting_attempts", 0, 1'000'000));
    // An empty array is accepted, and a repeated number is stored each time it appears.
    for (const auto& item : r.array(t, "accounts.", "starting_items")) {
        auto number = item.value_exact<std::int64_t>();
        if (!number || !OwnedItems::isItem(*number))
            r.fail("accounts.starting_items", "items are 1 to " + std::to_string(OwnedItems::kLastItem));
        s.startingItems.push_back(static_cast<int>(*number));
    }
    s.passwordIterations =
        static_cast<int>(r.integer(t, "accounts.", "password_iterations", 1000, 10'000'000));
    s.tokenLifetimeSeconds = r.integer(t, "accounts.", "token_lifetime_seconds", 1, 10LL * 365 * 24 * 3600);
    s.loginFailuresAllowed = static_cast<int>(r.integer(t, "accounts.", "login_failures_allowed", 1, 1000));
    s.loginAccountFailuresAllowed =
        static_cast<int>(r.integer(t, "accounts.", "login_account_failures_allowed", 1, 100'000));
    s.loginLongestWaitSeconds =
        static_cast<int>(r.integer(t, "accounts.", "login_longest_wait_seconds", 1, 24 * 3600));
}

void readStore(const Reader& r, Settings& s) {
    const auto& prices = r.table(r.table(r.root(), "", "store"), "store.", "prices");
    for (const auto& [key, value] : prices) {
        std::string name(key.str());
        int item = 0;
        try {
            // `stoi` throws when no number starts the text and when the number is too large for an
            // int; both end in the same message.
            item = std::stoi(name);
        } catch (const std::exception&) {
            r.fail("store.prices." + name, "keys are item numbers");
        }
        // `stoi` also accepts "07", "+7" and "7x" as 7. Turning the number back into text and
        // comparing refuses these, so two different keys cannot set the price of one item.
        if (std::to_string(item) != name || !OwnedItems::isItem(item)) {
            r.fail("store.prices." + name,
                   "keys are item numbers 1 to " + std::to_string(OwnedItems::kLastItem));
        }
        auto price = value.value_exact<std::int64_t>();
        // Zero is a valid price; a float such as 2.0 is not.
        if (!price || *price < 0) r.fail("store.prices." + name, "must be a whole number of coins");
        s.prices[item] = *price;
    }
}

void readLevels(const Reader& r, Settings& s) {
    const auto& rating = r.table(r.root(), "", "rating");
    s.winPoints = static_cast<int>(r.integer(rating, "rating.", "win_points", 0, 1'000'000));
    s.lossPoints = static_cast<int>(r.integer(rating, "rating.", "loss_points", 0, 1'000'000));
    s.promoteAt = static_cast<int>(r.integer(rating, "rating.", "promote_at", 1, 1'000'000));
    // The upper bound comes from `promoteAt`, which must be read first. With promote_at at 100,
    // the demoted rating may be 0 to 99, so it stays below the promotion mark.
    s.demotedRating = static_cast<int>(r.integer(rating, "rating.", "demoted_rating", 0, s.promoteAt - 1));
    const auto& levels = r.array(r.root(), "", "levels");
    for (const auto& node : levels) {
        const auto* level = node.as_table();
        // The entry is appended at the end of the round, so the size is its zero-based index: the
        // third table is reported as "levels[2]." and gets id 3.
        std::string prefix = "levels[" + std::to_string(s.levels.size()) + "].";
        if (!level) r.fail(prefix, "must be a table");
        LevelSetting setting;
        // Ids follow the position in the file, and `Settings::level` relies on that. Reordering
        // the tables or inserting one changes the ids of the levels after it.
        setting.id = static_cast<int>(s.levels.size()) + 1;
        setting.name = r.text(*level, prefix, "name");
        setting.targetSeconds = static_cast<int>(r.integer(*level, prefix, "target_seconds", 0, 1'000'000));
        s.levels.push_back(setting);
    }
    if (s.levels.empty()) r.fail("levels", "at least one level is needed");
    const auto& boards = r.table(r.root(), "", "leaderboards");
    s.leaderboardRows = static_cast<int>(r.integer(boards, "leaderboards.", "rows", 1, 10'000));
}

void readAds(const Reader& r, Settings& s) {
    const auto& web = r.table(r.root(), "", "web");
    s.escapeSlashes = r.boolean(web, "web.", "escape_slashes");
    // Looked up directly because `Reader::array` would fail on a missing key, and this section is
    // optional.
    const toml::node* ads = r.root().get("ads");
    if (!ads) return;  // a site without ads serves an empty list
    const auto* list = ads->as_array();
    if (!list) r.fail("ads", "must be an array of tables");
    for (const auto& node : *list) {
        std::string prefix = "ads[" + std::to_string(s.ads.size()) + "].";
        const auto* t = node.as_table();
        if (!t) r.fail(prefix, "must be a table");
        const auto text = [&](const char* key) { return r.text(*t, prefix, key); };
        const auto number = [&](const char* key, int min, int max) {
            return static_cast<int>(r.integer(*t, prefix, key, min, max));
        };
        AdSetting ad;
        ad.id = number("id", 1, 1'000'000'000);
        // Searches the ads stored so far. The current one is appended last, so it cannot match
        // itself.
        if (s.ad(ad.id)) r.fail(prefix + "id", "is used twice");
        ad.name = text("name");
        ad.price = text("price");
        ad.rating = number("rating", 0, 100);
        ad.productUrl = text("product_url");
        ad.businessDomain = text("business_domain");
        ad.businessName = text("business_name");
        ad.businessPhoneNumber = text("business_phone_number");
        ad.adClass = text("class");
        ad.discount = number("discount", 0, 100);
        ad.discountedPrice = text("discounted_price");
        ad.deliverable = number("deliverable", 0, 1);
        ad.lastSeen = text("last_seen");
        ad.priceStatus = text("price_status");
        ad.startDate = r.optionalText(*t, prefix, "start_date");
        ad.endDate = r.optionalText(*t, prefix, "end_date");
        ad.color = parseColor(r, prefix + "color", text("color"));
        s.ads.push_back(ad);
    }
}

}  // namespace

// Every failure leaves as an exception, so a caller never receives half-filled settings. The table
// and the reader last just for this call; the result holds its own copies.
Settings Settings::load(const std::filesystem::path& file) {
    toml::table root;
    try {
        root = toml::parse_file(file.string());
    } catch (const toml::parse_error& error) {
        // Rethrown with the file name in front, in the style of the reader's own messages.
        throw std::runtime_error(file.string() + ": " + std::string(error.description()));
    }
    Reader reader(file, root);
    Settings settings;
    readAccounts(reader, settings);
    readStore(reader, settings);
    const auto& version = reader.table(root, "", "version");
    settings.androidVersion = reader.text(version, "version.", "android");
    settings.iosVersion = reader.text(version, "version.", "ios");
    readLevels(reader, settings);
    readAds(reader, settings);
    return settings;
}

// Ids start at 1, so id 1 is index 0. Zero, negative ids and ids past the last level give null.
// The pointer goes into `levels` and holds while that vector is unchanged.
const LevelSetting* Settings::level(std::int64_t id) const {
    if (id < 1 || id > static_cast<std::int64_t>(levels.size())) return nullptr;
    return &levels[static_cast<std::size_t>(id - 1)];
}

// Ad ids are chosen freely in the file, so position says nothing and the list is searched. An
// unknown id gives null, which `readAds` uses to detect duplicates while the list is still
// growing.
const AdSetting* Settings::ad(std::int64_t id) const {
    for (const auto& candidate : ads) {
        if (candidate.id == id) return &candidate;
    }
    return nullptr;
}

}  // namespace devserver
