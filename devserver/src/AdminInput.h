#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Answer.h"

namespace devserver {

/// Typed reads of the members of an admin request's JSON object; a wrong type is an AdminError (400).
class AdminInput {
  public:
    explicit AdminInput(const Json& object);

    std::optional<std::string> text(const char* key) const;
    std::optional<std::int64_t> integer(const char* key, std::int64_t min, std::int64_t max) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<std::vector<int>> items(const char* key) const;
    /// Refuses members other than those named, so that a misspelt field is not silently ignored.
    void allowOnly(std::initializer_list<const char*> keys) const;

  private:
    const Json& object_;
};

}  // namespace devserver
