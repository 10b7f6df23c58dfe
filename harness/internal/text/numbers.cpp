#include "harness/internal/text/numbers.hpp"

#include <limits>

namespace harness {

std::string_view number_error_text(NumberError error) {
    switch (error) {
        case NumberError::Empty: return "cannot parse integer from empty string";
        case NumberError::InvalidDigit: return "invalid digit found in string";
        case NumberError::TooLarge: return "number too large to fit in target type";
    }
    return "invalid digit found in string";
}

platform::Result<std::uint64_t, NumberError> parse_decimal_u64(std::string_view text) {
    if (text.empty()) return platform::Unexpected{NumberError::Empty};
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    // A lone "+" has no digit, but it is not empty either.
    if (digits.empty()) return platform::Unexpected{NumberError::InvalidDigit};
    // Every character is checked before the magnitude, so a text with a
    // stray character is never reported as too large.
    for (char c : digits) {
        if (c < '0' || c > '9') return platform::Unexpected{NumberError::InvalidDigit};
    }
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : digits) {
        auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (max - digit) / 10) return platform::Unexpected{NumberError::TooLarge};
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace harness
