/*
 * Decides which characters XML text may keep, and builds the string forms by appending the pieces
 * the header's writers hand out, so both forms share one escaping logic.
 */
#include "harness/internal/text/xml_text.hpp"

#include "platform/utf8.hpp"

namespace harness {

namespace xml_detail {

Character character_at(std::string_view bytes, std::size_t at) noexcept {
    const std::string_view rest = bytes.substr(at);
    const long length = platform::utf8_sequence_length(rest);
    // A negative length is an invalid sequence; its magnitude lets the caller step past those
    // bytes with one U+FFFD.
    if (length < 0) return {static_cast<std::size_t>(-length), false};
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return {1, false};
    // U+FFFE and U+FFFF.
    if (length == 3 && lead == 0xEF && rest[1] == '\xBF' && (rest[2] == '\xBE' || rest[2] == '\xBF')) return {3, false};
    return {static_cast<std::size_t>(length), true};
}

}  // namespace xml_detail

std::string xml_attribute_escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    write_xml_attribute_escaped(bytes, [&](std::string_view piece) { out += piece; });
    return out;
}

std::string xml_cdata(std::string_view bytes) {
    std::string out;
    // 24 covers the outer markers (9 + 3) and the 12 bytes one split adds; further splits just
    // grow the string.
    out.reserve(bytes.size() + 24);
    write_xml_cdata(bytes, [&](std::string_view piece) { out += piece; });
    return out;
}

}  // namespace harness
