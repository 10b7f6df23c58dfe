#pragma once
// The inside of a JSON string: what stands between its double quotes.

#include <string>
#include <string_view>

namespace harness {

// Byte by byte: the double quote and the backslash get a backslash; the
// bytes 8, 9, 10, 12 and 13 become \b \t \n \f \r; every other byte below
// 32, and 127, becomes \u00xx in lowercase hex. Everything else, the slash
// and non-ASCII bytes included, is copied unchanged, so the caller repairs
// UTF-8 first where the bytes may not be text.
std::string json_escaped(std::string_view bytes);

// Text whose bytes may not be valid UTF-8, made valid (repair_utf8) and then
// escaped as above.
std::string json_text_escaped(std::string_view text);

}  // namespace harness
