// The browser toolchain's C++ library (libc++ 13) lacks std::from_chars and std::to_chars for floating
// point numbers. These give the same results for the forms the game reads and writes, through the C
// library (whose only locale in the browser is "C", so the decimal point is always ".").
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

namespace keepup_floating {

// The length of the number at the start of [first, last) as from_chars reads it: an optional minus,
// digits with at most one point, and (unless the format is fixed) an exponent; or inf / nan.
inline std::size_t numberLength(const char* first, const char* last, chars_format format) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto matchesWord = [&](const char* word) {
        const char* q = p;
        for (; *word; ++word, ++q) {
            if (q == last || (*q | 0x20) != *word) return false;
        }
        p = q;
        return true;
    };
    if (matchesWord("infinity") || matchesWord("inf") || matchesWord("nan"))
        return static_cast<std::size_t>(p - first);
    const char* digitsStart = p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    bool anyDigit = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        anyDigit = anyDigit || p != fraction;
    }
    if (!anyDigit) return 0;
    if (format != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* exponent = p + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        const char* exponentDigits = exponent;
        while (exponent != last && *exponent >= '0' && *exponent <= '9') ++exponent;
        if (exponent != exponentDigits) p = exponent;
    }
    return static_cast<std::size_t>(p - first);
}

template <typename Number>
from_chars_result parse(const char* first, const char* last, Number& value, chars_format format) {
    const std::size_t length = numberLength(first, last, format);
    if (length == 0) return {first, errc::invalid_argument};
    const std::string text(first, length);
    errno = 0;
    char* end = nullptr;
    const Number parsed = sizeof(Number) == sizeof(float)
                              ? static_cast<Number>(std::strtof(text.c_str(), &end))
                              : static_cast<Number>(std::strtod(text.c_str(), &end));
    if (errno == ERANGE && std::isinf(parsed)) return {first + length, errc::result_out_of_range};
    value = parsed;
    return {first + length, errc{}};
}

inline to_chars_result written(char* first, char* last, int length) {
    if (length < 0 || length >= last - first + 1) return {last, errc::value_too_large};
    return {first + length, errc{}};
}

// The shortest text that reads back as the same number.
template <typename Number>
to_chars_result shortest(char* first, char* last, Number value) {
    char text[64];
    const int maxDigits = sizeof(Number) == sizeof(float) ? 9 : 17;
    int length = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        Number back{};
        if (parse(text, text + length, back, chars_format::general).ec == errc{} && back == value) break;
    }
    if (length > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = text[i];
    return {first + length, errc{}};
}

}  // namespace keepup_floating

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return keepup_floating::parse(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return keepup_floating::parse(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return keepup_floating::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return keepup_floating::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                                                               : "%.*g";
    char text[512];
    const int length = std::snprintf(text, sizeof text, pattern, precision, value);
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = text[i];
    return {first + length, errc{}};
}

}  // namespace std
