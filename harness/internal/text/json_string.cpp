/*
 * Escapes bytes in one pass for the inside of a JSON string; the text variant repairs UTF-8 first,
 * because the escaper copies bytes from 0x80 up unchanged.
 */
#include "harness/internal/text/json_string.hpp"

#include "harness/internal/text/utf8_repair.hpp"

namespace harness {

std::string json_escaped(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed: without this conversion, bytes from 0x80 up could turn
        // negative and pass the test for below 0x20.
        auto byte = static_cast<unsigned char>(ch);
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

std::string json_text_escaped(std::string_view text) { return json_escaped(repair_utf8(text)); }

}  // namespace harness
