#pragma once

#include <string>

#include "Answer.h"
#include "Database.h"
#include "FormBody.h"
#include "Settings.h"

namespace devserver {

/// The business ads of the web site, their pictures and the counted view, click and call reports.
class Ads {
  public:
    static constexpr const char* kEvents[] = {"dorvik_ads_view", "dorvik_ads_view_click",
                                              "dorvik_ads_call_now"};

    Ads(Database& db, const Settings& settings) : db_(db), settings_(settings) {}

    /// The ad list with picture addresses under `siteUrl`.
    Answer list(const std::string& siteUrl) const;
    /// Records one report of `event` (one of kEvents).
    Answer track(const std::string& event, const FormBody& form);
    /// The picture "<id>.png" or "placeholder.png"; `size` "small", "medium" or anything else for full size.
    Answer picture(const std::string& name, const std::string& size) const;

    /// Counts per event and per ad, and every report in order.
    Json trackingSummary();

  private:
    Database& db_;
    const Settings& settings_;
};

}  // namespace devserver
