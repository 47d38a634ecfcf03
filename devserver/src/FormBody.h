#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

/// The fields of an application/x-www-form-urlencoded body, in the order they were sent.
class FormBody {
  public:
    static FormBody parse(std::string_view body);

    /// The first value sent under `name`, or nothing when the field is absent.
    std::optional<std::string> get(std::string_view name) const;
    /// The value, or an empty text when the field is absent.
    std::string text(std::string_view name) const { return get(name).value_or(std::string()); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace devserver
