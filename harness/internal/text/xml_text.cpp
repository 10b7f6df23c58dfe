#include "harness/internal/text/xml_text.hpp"

#include "harness/internal/text/utf8_repair.hpp"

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
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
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
            case '\n': out += "&#xA;"; break;
            case '\t': out += "&#x9;"; break;
            case '\r': out += "&#xD;"; break;
            default: out += ch;
        }
    }
    return out;
}

std::string xml_cdata(std::string_view bytes) {
    const std::string text = xml_characters(bytes);
    // One pass, so that nothing written for one piece of the text can be
    // mistaken for another: a line break leaves its section as a character
    // reference, and the section after it opens only when text follows (or
    // at the end, so that the form always ends with a section). A carriage
    // return leaves its section too: inside one, a parser's end-of-line
    // handling would read it back as a line feed.
    std::string out = "<![CDATA[";
    out.reserve(text.size() + 24);
    bool in_section = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            if (in_section) out += "]]>";
            in_section = false;
            out += text[i] == '\n' ? "&#xA;" : "&#xD;";
            continue;
        }
        if (!in_section) out += "<![CDATA[";
        in_section = true;
        if (text.compare(i, 3, "]]>") == 0) {
            out += "]]]]><![CDATA[>";
            i += 2;
        } else if (text.compare(i, 2, "<?") == 0) {
            out += "<]]><![CDATA[?";
            i += 1;
        } else {
            out += text[i];
        }
    }
    if (!in_section) out += "<![CDATA[";
    out += "]]>";
    return out;
}

}  // namespace harness
