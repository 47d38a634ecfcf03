/*
 * Judges single text values by hand-written scans that work on bytes and accept ASCII digits and
 * letters only, whatever the locale. The functions keep no state and report bad input through an
 * empty optional or false, so callers decide how to word the refusal. Length limits come before
 * the arithmetic, which is what keeps the number parsing from overflowing.
 */
#include "FieldChecks.h"

namespace devserver {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The caller's maxDigits is what keeps value within an int; the callers here pass at most 4.
std::optional<int> smallNumber(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> FieldChecks::integer(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Eighteen digits stay below 10^18 and so fit 64 bits with either sign; longer text is refused
    // even if its value would fit. A lone "-" leaves no digits and is refused, while "007" gives
    // 7.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::size_t FieldChecks::characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx, so every other byte starts a character: "é"
        // is C3 A9 and counts once.
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
    }
    return count;
}

bool FieldChecks::email(std::string_view text) {
    if (text.size() > 254) return false;
    std::size_t at = text.find('@');
    // Refusing a leading "@" here also guarantees that local is not empty when front and back are
    // read below.
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view local = text.substr(0, at);
    std::string_view domain = text.substr(at + 1);
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == ',' || c == ';')
            return false;
    }
    if (local.front() == '.' || local.back() == '.') return false;
    std::size_t lastDot = domain.rfind('.');
    if (lastDot == std::string_view::npos || lastDot == 0) return false;
    std::string_view ending = domain.substr(lastDot + 1);
    if (ending.size() < 2) return false;
    for (char c : ending) {
        if (!isLetter(c)) return false;
    }
    for (std::size_t i = 0; i < domain.size(); ++i) {
        char c = domain[i];
        bool allowed = isLetter(c) || isDigit(c) || c == '-' || c == '.';
        if (!allowed || (c == '.' && i + 1 < domain.size() && domain[i + 1] == '.')) return false;
    }
    return true;
}

bool FieldChecks::date(std::string_view text, int& year, int& month, int& day) {
    std::size_t first = text.find('-');
    // The npos case is passed on rather than searched from, since npos + 1 would wrap to 0.
    std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos) return false;
    auto y = smallNumber(text.substr(0, first), 4, 4);
    auto m = smallNumber(text.substr(first + 1, second - first - 1), 1, 2);
    auto d = smallNumber(text.substr(second + 1), 1, 2);
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
    // The month was checked above, so the index is in range. February has 29 days in 2024 and 2000
    // but 28 in 1900.
    int days = kDays[*m - 1] + (*m == 2 && leap ? 1 : 0);
    if (*d > days) return false;
    // The outputs are written only once the date has passed, so a refused text leaves the caller's
    // values as they were.
    year = *y;
    month = *m;
    day = *d;
    return true;
}

}  // namespace devserver
