/*
 * Turns a double into positional decimal text by taking the digits and exponent from std::to_chars
 * and placing the point itself. The work is done in a DecimalRoom that the caller owns, and the
 * returned view points into it, so the room must outlive the view. The overload that returns a
 * string uses a local room and copies the text out.
 */
#include "harness/internal/report/decimal_text.hpp"

#include <charconv>
#include <cstddef>

namespace harness {

namespace {

class Writing {
public:
    explicit Writing(DecimalRoom& room) : room_(room) {}
    void put(char c) {
        // Characters past the end of the room are dropped, so used_ never exceeds its size.
        if (used_ < sizeof room_.bytes) room_.bytes[used_++] = c;
    }
    void put(std::string_view text) {
        for (char c : text) put(c);
    }
    // A count of zero or less writes nothing.
    void zeros(long count) {
        for (long i = 0; i < count; ++i) put('0');
    }
    std::string_view text() const { return std::string_view(room_.bytes, used_); }

private:
    DecimalRoom& room_;
    std::size_t used_ = 0;
};

}  // namespace

std::string_view decimal_text(DecimalRoom& room, double value) noexcept {
    // The scientific form carries the shortest round-trip digits; its
    // exponent then says where the point goes.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    Writing out(room);
    const std::size_t e = scientific.find('e');
    if (error != std::errc{} || e == std::string_view::npos) {  // inf, nan
        out.put(scientific);
        return out.text();
    }

    std::string_view mantissa = scientific.substr(0, e);
    if (mantissa.front() == '-') {
        out.put('-');
        mantissa.remove_prefix(1);
    }
    char digit_room[32];
    std::size_t digit_count = 0;
    for (char c : mantissa) {
        if (c != '.' && digit_count < sizeof digit_room) digit_room[digit_count++] = c;
    }
    const std::string_view digits(digit_room, digit_count);
    std::string_view exponent_text = scientific.substr(e + 1);
    const bool negative_exponent = exponent_text.front() == '-';
    exponent_text.remove_prefix(1);  // the sign, always written
    long exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    if (negative_exponent) exponent = -exponent;

    // The point stands after this many of the digits.
    const long point = exponent + 1;
    const long count = static_cast<long>(digits.size());
    // 0.25 arrives as "2.5e-01": digits "25", point 0, so no zeros follow "0.". For 1e-7 the point
    // is -6 and six zeros come before the "1".
    if (point <= 0) {
        out.put("0.");
        out.zeros(-point);
        out.put(digits);
    } else if (point >= count) {
        // 1200 arrives as "1.2e+03": two digits and point 4, so two zeros fill the places up to
        // the units.
        out.put(digits);
        out.zeros(point - count);
    } else {
        // 12.5 arrives as "1.25e+01": point 2 splits "125" into "12" and "5".
        out.put(digits.substr(0, static_cast<std::size_t>(point)));
        out.put('.');
        out.put(digits.substr(static_cast<std::size_t>(point)));
    }
    return out.text();
}

std::string decimal_text(double value) {
    DecimalRoom room;
    return std::string(decimal_text(room, value));
}

}  // namespace harness
