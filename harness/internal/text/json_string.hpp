#pragma once
// The inside of a JSON string: what stands between its double quotes.
//
// Each form comes as a function that returns the text and as one that
// hands it piece by piece to write(std::string_view) with nothing
// allocated, for the watchers of a process's end
// (harness/internal/report/run_end.hpp); the two give the same bytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf8.hpp"

namespace harness {

// Byte by byte: the double quote and the backslash get a backslash; the
// bytes 8, 9, 10, 12 and 13 become \b \t \n \f \r; every other byte below
// 32, and 127, becomes \u00xx in lowercase hex. Everything else, the slash
// and non-ASCII bytes included, is copied unchanged, so the caller repairs
// UTF-8 first where the bytes may not be text.
std::string json_escaped(std::string_view bytes);
template <class Write>
void write_json_escaped(std::string_view bytes, Write&& write);

// Text whose bytes may not be valid UTF-8, made valid (repair_utf8) and then
// escaped as above.
std::string json_text_escaped(std::string_view text);
template <class Write>
void write_json_text_escaped(std::string_view text, Write&& write);

template <class Write>
void write_json_escaped(std::string_view bytes, Write&& write) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t unchanged = 0;  // the start of the bytes not yet written
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        std::string_view escape;
        char code[6] = {'\\', 'u', '0', '0', 0, 0};
        switch (byte) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\b': escape = "\\b"; break;
            case '\t': escape = "\\t"; break;
            case '\n': escape = "\\n"; break;
            case '\f': escape = "\\f"; break;
            case '\r': escape = "\\r"; break;
            default:
                if (byte >= 0x20 && byte != 0x7f) continue;
                code[4] = hex[byte >> 4];
                code[5] = hex[byte & 0xf];
                escape = std::string_view(code, sizeof code);
        }
        if (at > unchanged) write(bytes.substr(unchanged, at - unchanged));
        write(escape);
        unchanged = at + 1;
    }
    if (bytes.size() > unchanged) write(bytes.substr(unchanged));
}

template <class Write>
void write_json_text_escaped(std::string_view text, Write&& write) {
    std::size_t valid = 0;  // the start of the valid text not yet written
    for (std::size_t at = 0; at < text.size();) {
        const long length = platform::utf8_sequence_length(text.substr(at));
        if (length > 0) {
            at += static_cast<std::size_t>(length);
            continue;
        }
        write_json_escaped(text.substr(valid, at - valid), write);
        write(std::string_view("\xEF\xBF\xBD"));
        at += static_cast<std::size_t>(-length);
        valid = at;
    }
    write_json_escaped(text.substr(valid), write);
}

}  // namespace harness
