// The forms of values that a check shows which need no template: floating
// point and raw bytes.
#include <charconv>
#include <cstdio>
#include <system_error>

#include "harness/diagnostic.hpp"

namespace harness {

namespace {

template <typename F>
std::string shortest(F value) {
    // Enough for the longest shortest form of a long double (an exponent of
    // five digits, 21 significant digits, sign and point).
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    if (error != std::errc{}) return "?";
    return std::string(digits, end);
}

}  // namespace

std::string floating_text(float value) { return shortest(value); }
std::string floating_text(double value) { return shortest(value); }
std::string floating_text(long double value) { return shortest(value); }

std::string object_bytes_text(const void* object, std::size_t size) {
    constexpr std::size_t shown = 64;
    const auto* bytes = static_cast<const unsigned char*>(object);
    std::string text = std::to_string(size) + "-byte object <";
    for (std::size_t i = 0; i < size && i < shown; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        if (i > 0) text += ' ';
        text += hex;
    }
    if (size > shown) text += " ...";
    text += '>';
    return text;
}

}  // namespace harness
