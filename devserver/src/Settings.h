#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct LevelSetting {
    int id = 0;
    std::string name;
    int targetSeconds = 0;
};

struct AdSetting {
    int id = 0;
    std::string name;
    std::string price;
    int rating = 0;
    std::string productUrl;
    std::string businessDomain;
    std::string businessName;
    std::string businessPhoneNumber;
    std::string adClass;
    int discount = 0;
    std::string discountedPrice;
    int deliverable = 0;
    std::string lastSeen;
    std::string priceStatus;
    std::optional<std::string> startDate;
    std::optional<std::string> endDate;
    std::uint32_t color = 0;  // 0xRRGGBB
};

/// Everything the server is told by its settings file. Read once at start; never changed afterwards.
struct Settings {
    std::int64_t startingCoins = 0;
    int startingAttempts = 0;
    std::vector<int> startingItems;
    int passwordIterations = 0;
    std::int64_t tokenLifetimeSeconds = 0;  // a bearer token answers 401 once it is this old
    int loginFailuresAllowed = 0;           // failed logins from one address before it has to wait
    int loginAccountFailuresAllowed = 0;    // failed logins for one account from anywhere before it waits
    int loginLongestWaitSeconds = 0;        // the wait doubles with each further failure up to this

    std::map<int, std::int64_t> prices;  // item number -> price; absent items are not for sale

    std::string androidVersion;
    std::string iosVersion;

    int winPoints = 0;
    int lossPoints = 0;
    int promoteAt = 0;
    int demotedRating = 0;
    std::vector<LevelSetting> levels;  // ids 1..n in order

    int leaderboardRows = 0;

    bool escapeSlashes = false;
    std::vector<AdSetting> ads;

    /// Reads and checks a settings file; throws std::runtime_error naming the file and the bad key.
    static Settings load(const std::filesystem::path& file);

    const LevelSetting* level(std::int64_t id) const;
    const AdSetting* ad(std::int64_t id) const;
};

}  // namespace devserver
