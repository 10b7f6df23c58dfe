#pragma once
// Unsigned decimal numbers as the command line and its variables accept
// them: digits only, with at most one leading "+", up to 2^64 - 1.

#include <cstdint>
#include <string_view>

#include "platform/error.hpp"

namespace harness {

enum class NumberError { Empty, InvalidDigit, TooLarge };

// The text that option messages quote after "(error: ".
std::string_view number_error_text(NumberError error);

platform::Result<std::uint64_t, NumberError> parse_decimal_u64(std::string_view text);

}  // namespace harness
