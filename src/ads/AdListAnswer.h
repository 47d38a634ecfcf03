#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One ad of the ad list, its texts already processed for the card: taken as written between their
/// quotes, with only the unescaping each one needs.
struct AdEntry {
    std::int32_t id = 0;
    std::string name;
    std::string price;
    std::int32_t rating = 0;
    std::string pictureUrl;  ///< the thumbnail's third address
    std::string product_url;
    std::string bus_domain;
    std::string bus_name;
    std::string bus_phone;
    std::string no_img;
    std::string adclass;
    std::int32_t discount = 0;
    std::string dis_price;
    std::int32_t deliverable = 0;
    std::string last_seen;
    std::string price_status = "0";
    /// Both read only when the ad has a "start_date"; empty otherwise.
    std::string start_date;
    std::string end_date;
};

/// The ad list answer: nullopt unless it is a "success" with a "data" array. Each element is an ad, or
/// nullopt where the element is JSON null or lacks a key (or its type) that every ad carries: the load
/// stops there.
struct AdListAnswer {
    std::vector<std::optional<AdEntry>> ads;

    static std::optional<AdListAnswer> read(std::string_view body);

    /// A name as the list writes it: each \" becomes ", then each \\ becomes \.
    static std::string unescapeName(std::string_view raw);
    /// Each \\ becomes \.
    static std::string unescapeBackslashPairs(std::string_view raw);
    /// An address as the list writes it: every backslash removed.
    static std::string withoutBackslashes(std::string_view raw);
};
