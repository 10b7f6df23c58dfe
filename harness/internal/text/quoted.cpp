#include "harness/diagnostic.hpp"

#include "harness/internal/text/utf8_repair.hpp"

namespace harness {

namespace {

// Code points shown escaped although they are not ASCII controls: the C1
// controls and the invisible format characters that would make a message
// lie about its content (zero-width marks, bidirectional overrides, BOM).
bool is_printable(char32_t c) {
    if (c < 0x20 || c == 0x7f) return false;
    if (c >= 0x80 && c <= 0x9f) return false;
    if (c == 0xad) return false;
    if (c >= 0x200b && c <= 0x200f) return false;
    if (c >= 0x2028 && c <= 0x202e) return false;
    if (c >= 0x2060 && c <= 0x206f) return false;
    if (c == 0xfeff) return false;
    if (c >= 0xfff9 && c <= 0xfffb) return false;
    if (c >= 0xe0000 && c <= 0xe007f) return false;
    return true;
}

void append_hex(std::string& out, char32_t c) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[c & 0xf]);
        c >>= 4;
    } while (c != 0);
    out += "\\u{";
    out += hex;
    out += '}';
}

}  // namespace

std::string quoted(std::string_view raw) {
    // Invalid bytes are shown as U+FFFD, like everywhere else a text is shown.
    std::string text = repair_utf8(raw);
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t len = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = len == 1 ? lead : len == 2 ? (lead & 0x1f) : len == 3 ? (lead & 0x0f) : (lead & 0x07);
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0: out += "\\0"; break;
            default:
                if (is_printable(c)) {
                    out.append(text, i, len);
                } else {
                    append_hex(out, c);
                }
        }
        i += len;
    }
    out += '"';
    return out;
}

}  // namespace harness
