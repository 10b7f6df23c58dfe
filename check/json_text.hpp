#pragma once
// The little JSON the check reads and writes.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/error.hpp"

namespace check {

// A JSON text that could not be parsed; its description names the line and
// column where parsing stopped, or the number that does not fit a double.
struct JsonError {
    std::string description;
};

std::string describe(const JsonError& error);

// Parses one whole document; surrounding whitespace is allowed, anything
// else after the value is an error, and so is a leading byte-order mark
// (which the parser on its own would skip).
platform::Result<nlohmann::json, JsonError> parse_json_document(std::string_view text);

// What stands between the double quotes of a JSON string holding the text:
// each sequence that is not UTF-8 replaced by U+FFFD, the double quote and
// the backslash escaped, and every control character (DEL too) as \b, \t,
// \n, \f, \r or \u00xx; everything else, the slash and non-ASCII text
// among it, as it is.
std::string json_string_inside(std::string_view text);

}  // namespace check
