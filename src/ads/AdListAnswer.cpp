/*
 * Turns the body of an ad list answer into entries ready for the cards. The envelope is checked
 * first, then readAd takes each element through an AdReader, which remembers a failure while
 * reading goes on, so the ad is judged once at the end. An unusable element keeps its place in the
 * list as nullopt, which lets the loader stop at exactly that point.
 */
#include "ads/AdListAnswer.h"

#include "engine/Json.h"
#include "server/ServerEnvelope.h"

namespace {

// Works in one pass from left to right and does not look at replaced text again, so four
// backslashes halve to two, not to one. The text to find must not be empty: it would match
// everywhere and the position would never advance.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, from.size()) == from) {
            result += to;
            at += from.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

/// Reads the members of one ad; the first missing or mistyped one makes the ad unusable.
class AdReader {
  public:
    explicit AdReader(engine::JsonValue ad) : ad_(ad) {}

    bool ok() const { return ok_; }

    // On failure this returns an empty string and clears ok_, so the caller can read on without
    // checking each member.
    std::string raw(std::string_view key) {
        const auto text = ad_.member(key).raw();
        if (!text) ok_ = false;
        return text ? std::string(*text) : std::string();
    }
    std::int32_t integer(std::string_view key) {
        const auto number = ServerEnvelope::integer(ad_.member(key));
        if (!number) ok_ = false;
        return number.value_or(0);
    }
    /// The third value of an array or object of strings.
    std::string thirdValue(std::string_view key) {
        const engine::JsonValue holder = ad_.member(key);
        // Stays a default value when the holder is neither array nor object, or is an object with
        // fewer than three members. In an object the position counts, whatever the keys are
        // called.
        engine::JsonValue third;
        if (holder.isArray()) {
            third = holder.element(2);
        } else if (holder.isObject()) {
            const auto members = holder.members();
            if (members.size() > 2) third = members[2].value;
        }
        const auto text = third.raw();
        if (!text) ok_ = false;
        return text ? std::string(*text) : std::string();
    }

  private:
    engine::JsonValue ad_;
    // Only ever cleared, so a later good member cannot hide an earlier bad one.
    bool ok_ = true;
};

std::optional<AdEntry> readAd(engine::JsonValue value) {
    if (!value.isObject()) return std::nullopt;
    AdReader read(value);
    AdEntry ad;
    ad.id = read.integer("id");
    ad.name = AdListAnswer::unescapeName(read.raw("name"));
    ad.price = read.raw("price");
    ad.rating = read.integer("rating");
    ad.pictureUrl = AdListAnswer::withoutBackslashes(read.thirdValue("thumbnail"));
    ad.product_url = AdListAnswer::withoutBackslashes(read.raw("product_url"));
    ad.bus_domain = AdListAnswer::withoutBackslashes(read.raw("business_domain"));
    ad.bus_name = AdListAnswer::unescapeName(read.raw("business_name"));
    ad.bus_phone = read.raw("business_phone_number");
    ad.no_img = AdListAnswer::withoutBackslashes(read.raw("no_image"));
    ad.adclass = read.raw("class");
    ad.discount = read.integer("discount");
    ad.dis_price = read.raw("discounted_price");
    ad.deliverable = read.integer("deliverable");
    ad.last_seen = read.raw("last_seen");
    ad.price_status = read.raw("price_status");
    // An end date without a start date is ignored, and a start date without an end date is
    // accepted. A date that is present must be readable like the other members.
    if (value.member("start_date").exists()) {
        ad.start_date = read.raw("start_date");
        ad.end_date = value.member("end_date").exists() ? read.raw("end_date") : std::string();
    }
    if (!read.ok()) return std::nullopt;
    return ad;
}

}  // namespace

std::optional<AdListAnswer> AdListAnswer::read(std::string_view body) {
    const ServerEnvelope answer = ServerEnvelope::parse(body);
    // An empty array passes and gives an empty list, which callers must tell apart from nullopt.
    if (!answer.hasTypeAndData() || !answer.typeIs("success") || !answer.data().isArray())
        return std::nullopt;
    AdListAnswer list;
    for (const engine::JsonValue element : answer.data().elements()) list.ads.push_back(readAd(element));
    return list;
}

std::string AdListAnswer::unescapeName(std::string_view raw) {
    // Three backslashes and a quote first become two backslashes and a quote, then one backslash
    // and a quote.
    return unescapeBackslashPairs(replaceAll(raw, "\\\"", "\""));
}

std::string AdListAnswer::unescapeBackslashPairs(std::string_view raw) {
    return replaceAll(raw, "\\\\", "\\");
}

// JSON may write a slash as \/, so "a\/b" becomes "a/b".
std::string AdListAnswer::withoutBackslashes(std::string_view raw) { return replaceAll(raw, "\\", ""); }
