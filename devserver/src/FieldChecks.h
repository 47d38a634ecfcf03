#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

/// Checks of single form values shared by the endpoints.
class FieldChecks {
  public:
    /// A whole decimal number (optional leading minus, no blanks) within the 64-bit range.
    static std::optional<std::int64_t> integer(std::string_view text);
    /// Characters of UTF-8 text (bytes that do not start a character are not counted).
    static std::size_t characters(std::string_view text);
    /// local@domain.tld with no blanks, one "@", a dot inside the domain and a letters-only ending.
    static bool email(std::string_view text);
    /// "Y-M-D" with one or two digits for month and day, a real calendar date.
    static bool date(std::string_view text, int& year, int& month, int& day);
};

}  // namespace devserver
