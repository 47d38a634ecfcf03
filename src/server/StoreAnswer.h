#pragma once

#include <string>
#include <string_view>

#include "engine/Json.h"
#include "server/ServerEnvelope.h"

/// A store list or buy answer that may change the device's copy: "type" "success" with "data" holding the
/// coin balance (a string holding a number) and the owned items (an array). Keeps the parsed body, so the
/// item list stays readable for as long as the answer lives.
class StoreAnswer {
  public:
    /// nullopt for an answer that must change nothing.
    static std::optional<StoreAnswer> read(std::string_view body);

    float coins() const { return coins_; }
    /// The coin balance as the server wrote it.
    const std::string& coinText() const { return coinText_; }
    engine::JsonValue items() const { return envelope_.data().member("items"); }

  private:
    StoreAnswer(ServerEnvelope envelope, float coins, std::string coinText)
        : envelope_(std::move(envelope)), coins_(coins), coinText_(std::move(coinText)) {}

    ServerEnvelope envelope_;
    float coins_ = 0.0f;
    std::string coinText_;
};
