/*
 * Builds one JSON object as text, member by member. Each typed adder turns its value into JSON
 * text and hands it to one private function, which places the separators and returns the line for
 * chaining.
 */
#include "harness/internal/report/json_line.hpp"

#include "harness/internal/report/decimal_text.hpp"
#include "harness/internal/text/json_string.hpp"

namespace harness {

// Key and value go in exactly as given: the value must already be valid JSON, and the key must
// need no escaping.
JsonLine& JsonLine::member(std::string_view key, std::string_view raw_value) {
    if (!first_) text_ += ", ";
    first_ = false;
    text_ += '"';
    text_ += key;
    text_ += "\": ";
    text_ += raw_value;
    return *this;
}

JsonLine& JsonLine::text(std::string_view key, std::string_view value) {
    return member(key, '"' + json_text_escaped(value) + '"');
}

JsonLine& JsonLine::whole(std::string_view key, std::uint64_t value) { return member(key, std::to_string(value)); }

JsonLine& JsonLine::decimal(std::string_view key, double value) { return member(key, decimal_text(value)); }

JsonLine& JsonLine::seconds(std::string_view key, std::chrono::nanoseconds value) {
    // The conversion to double keeps the fraction: 1500000000 ns is written as 1.5.
    return decimal(key, std::chrono::duration<double>(value).count());
}

JsonLine& JsonLine::flag(std::string_view key, bool value) { return member(key, value ? "true" : "false"); }

}  // namespace harness
