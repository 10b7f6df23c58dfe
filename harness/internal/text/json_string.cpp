/*
 * Gathers the pieces the header's writers hand over into one string, reserving the input's size,
 * which is enough when nothing needs escaping.
 */
#include "harness/internal/text/json_string.hpp"

namespace harness {

std::string json_escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    write_json_escaped(bytes, [&](std::string_view piece) { out += piece; });
    return out;
}

std::string json_text_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    write_json_text_escaped(text, [&](std::string_view piece) { out += piece; });
    return out;
}

}  // namespace harness
