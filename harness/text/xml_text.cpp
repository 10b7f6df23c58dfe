/*
 * Turns arbitrary bytes into text that can stand inside an XML attribute value or a CDATA section.
 * Both public functions first send their input through xml_characters, which repairs the UTF-8 and
 * swaps characters XML forbids for U+FFFD. Only then do they add escapes or section marks, so the
 * cleaning never sees the markup.
 */
#include "harness/text/xml_text.hpp"

#include "harness/text/utf8_repair.hpp"

namespace harness {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

std::string xml_characters(std::string_view bytes) {
    const std::string text = repair_utf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            out += replacement_character;
            continue;
        }
        // U+FFFE and U+FFFF; after the repair 0xEF is always a lead byte.
        if (byte == 0xEF && text.compare(i + 1, 1, "\xBF") == 0 &&
            (text.compare(i + 2, 1, "\xBE") == 0 || text.compare(i + 2, 1, "\xBF") == 0)) {
            out += replacement_character;
            // Passes the two continuation bytes; the loop's own step passes the lead byte, so
            // three bytes become one replacement.
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Searches the old text while building a new one, so inserted text is not searched again. from
// must not be empty: it would match at the same place forever.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start);
    text = std::move(out);
}

}  // namespace

std::string xml_attribute_escaped(std::string_view bytes) {
    const std::string text = xml_characters(bytes);
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Line breaks and tabs go out as references because a parser turns literal ones in an
            // attribute into spaces.
            case '\n': out += "&#xA;"; break;
            case '\t': out += "&#x9;"; break;
            case '\r': out += "&#xD;"; break;
            default: out += ch;
        }
    }
    return out;
}

std::string xml_cdata(std::string_view bytes) {
    std::string text = xml_characters(bytes);
    // The order matters: each step works on what the one before wrote.
    replace_all(text, "]]>", "]]]]><![CDATA[>");
    replace_all(text, "<?", "<]]><![CDATA[?");
    // A character reference is not recognised inside CDATA, so the section closes before it and
    // reopens after it.
    replace_all(text, "\n", "]]>&#xA;<![CDATA[");
    replace_all(text, "<![CDATA[]]>", "");
    return "<![CDATA[" + text + "]]>";
}

}  // namespace harness
