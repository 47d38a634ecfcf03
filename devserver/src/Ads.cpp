/*
 * Serves the configured ads and their drawn pictures, and counts the reports sent about them. Ads
 * come from the settings and are looked up there by id, while reports are rows of the tracking
 * table. The addresses that list hands out have the form that picture takes apart again, so the
 * two have to change together. Rows written by track are what trackingSummary adds up.
 */
#include "Ads.h"

#include "AdPicture.h"
#include "FieldChecks.h"

namespace devserver {
namespace {

constexpr std::uint32_t kPlaceholderColor = 0x9e9e9e;

}  // namespace

Answer Ads::list(const std::string& siteUrl) const {
    Json ads = Json::array();
    for (const auto& ad : settings_.ads) {
        std::string picture = siteUrl + "/web/ads/" + std::to_string(ad.id) + ".png";
        // The thumbnails run from small to full size. The last address carries no size, which
        // picture treats as full size.
        Json entry = {{"id", ad.id},
                      {"name", ad.name},
                      {"price", ad.price},
                      {"rating", ad.rating},
                      {"thumbnail", {picture + "?size=small", picture + "?size=medium", picture}},
                      {"product_url", ad.productUrl},
                      {"business_domain", ad.businessDomain},
                      {"business_name", ad.businessName},
                      {"business_phone_number", ad.businessPhoneNumber},
                      {"no_image", siteUrl + "/web/ads/placeholder.png"},
                      {"class", ad.adClass},
                      {"discount", ad.discount},
                      {"discounted_price", ad.discountedPrice},
                      {"deliverable", ad.deliverable},
                      {"last_seen", ad.lastSeen},
                      {"price_status", ad.priceStatus}};
        // An ad without a date has no such member at all, rather than a null one.
        if (ad.startDate) entry["start_date"] = *ad.startDate;
        if (ad.endDate) entry["end_date"] = *ad.endDate;
        ads.push_back(entry);
    }
    return Answer::success(ads);
}

Answer Ads::track(const std::string& event, const FormBody& form) {
    // Nothing is stored until the id has passed three checks: missing or empty and non-integer ids
    // give 422, an id without a configured ad gives 404.
    auto text = form.get("ad_id");
    if (!text || text->empty()) return Answer::invalid(Json{{"ad_id", {"The ad id field is required."}}});
    auto id = FieldChecks::integer(*text);
    if (!id) return Answer::invalid(Json{{"ad_id", {"The ad id must be an integer."}}});
    if (!settings_.ad(*id)) return Answer::error(404, "This ad does not exist.");
    // Insert and count share one transaction, so the count includes the report just written: the
    // first view of an ad answers 1.
    std::int64_t count = db_.transaction([&](Transaction& tx) {
        tx.run(
            "INSERT INTO tracking (event, ad_id, customer_id, ip_address, mode_name, user_name, type) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            event, *id, form.text("customer_id"), form.text("ip_address"), form.text("mode_name"),
            form.text("user_name"), form.text("type"));
        Statement q(tx.handle(), "SELECT COUNT(*) FROM tracking WHERE event = ? AND ad_id = ?", event, *id);
        q.step();
        return q.integer(0);
    });
    return Answer::success(Json{{"ad_id", *id}, {"event", event}, {"count", count}}, "Recorded");
}

Answer Ads::picture(const std::string& name, const std::string& size) const {
    // The smaller sizes are a half and a quarter of this one, which keeps the 8:5 shape. An
    // unknown size falls through to full size.
    int width = 320, height = 200;
    if (size == "small") {
        width = 80;
        height = 50;
    } else if (size == "medium") {
        width = 160;
        height = 100;
    }
    if (name == "placeholder.png")
        return Answer::bytes(AdPicture::draw(kPlaceholderColor, width, height), "image/png");
    const std::string suffix = ".png";
    // The length test refuses a bare ".png" and also keeps the subtraction below from wrapping
    // around for names shorter than the suffix.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return Answer::html(404, "Not found", "<p>No such picture.</p>");
    }
    auto id = FieldChecks::integer(name.substr(0, name.size() - suffix.size()));
    // A name that is not a number and an id without an ad both end as a null pointer, and so share
    // one 404.
    const AdSetting* ad = id ? settings_.ad(*id) : nullptr;
    if (!ad) return Answer::html(404, "Not found", "<p>No such picture.</p>");
    return Answer::bytes(AdPicture::draw(ad->color, width, height), "image/png");
}

Json Ads::trackingSummary() {
    return db_.transaction([&](Transaction& tx) {
        Json counts = Json::object();
        // Starting from zero makes events without reports show up as 0 instead of being absent.
        for (const char* event : kEvents) counts[event] = 0;
        Json perAd = Json::object();
        Json reports = Json::array();
        Statement q(
            tx.handle(),
            "SELECT event, ad_id, customer_id, ip_address, mode_name, user_name, type, at FROM tracking "
            "ORDER BY id");
        while (q.step()) {
            std::string event = q.text(0);
            std::string ad = std::to_string(q.integer(1));
            // The default of 0 also covers a stored event that is not among kEvents.
            counts[event] = counts.value(event, 0) + 1;
            // An ad gets its zeroed counters at its first report, so ads without reports are
            // absent from per_ad. Two views and one click give 2, 1 and 0.
            if (!perAd.contains(ad)) {
                perAd[ad] = Json::object();
                for (const char* name : kEvents) perAd[ad][name] = 0;
            }
            perAd[ad][event] = perAd[ad].value(event, 0) + 1;
            reports.push_back({{"event", event},
                               {"ad_id", q.integer(1)},
                               {"customer_id", q.text(2)},
                               {"ip_address", q.text(3)},
                               {"mode_name", q.text(4)},
                               {"user_name", q.text(5)},
                               {"type", q.text(6)},
                               {"at", q.text(7)}});
        }
        return Json{{"counts", counts}, {"per_ad", perAd}, {"reports", reports}};
    });
}

}  // namespace devserver
