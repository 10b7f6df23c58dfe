// Every escaper and the UTF-8 repair, over any bytes. Beyond not crashing:
// each output is UTF-8, and each parses back, with a parser of its own
// kind, to the repaired input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/property.hpp"
#include "fuzz/xml_document.hpp"
#include "harness/diagnostic.hpp"
#include "harness/internal/text/json_string.hpp"
#include "harness/internal/text/utf8_repair.hpp"
#include "harness/internal/text/xml_text.hpp"
#include "platform/utf8.hpp"

namespace {

// U+FFFD as its three UTF-8 bytes.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The lead byte carries the top bits and each later byte six more under the 0x80 mark: U+00E9
// becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9. Surrogates and values past U+10FFFF are encoded as
// they come; the result is not UTF-8, so it cannot equal a repaired text.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What an XML document can carry of a text: the characters XML 1.0 forbids
// (controls but tab, LF and CR; U+FFFE, U+FFFF) as U+FFFD.
std::string xml_characters(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            out += replacement;
        } else if (text.compare(i, 3, "\xEF\xBF\xBE") == 0 || text.compare(i, 3, "\xEF\xBF\xBF") == 0) {
            out += replacement;
            // The loop's own step takes the third byte.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as below
// space.
bool has_byte_below_space(std::string_view text) {
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) < 0x20) return true;
    }
    return false;
}

// Adds DEL, which XML 1.0 allows; the attribute check therefore uses the narrower test.
bool has_ascii_control(std::string_view text) {
    return has_byte_below_space(text) || text.find('\x7f') != std::string_view::npos;
}

// Reads the quoted diagnostic form back; "!" marks a form that cannot be read.
std::string unquoted(std::string_view form) {
    // A lone quote both starts and ends the form, so the size is tested too.
    if (form.size() < 2 || !form.starts_with('"') || !form.ends_with('"')) return "!";
    form = form.substr(1, form.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '"') return "!";
        if (form[i] != '\\') {
            text += form[i];
            continue;
        }
        // Moves to the character after the backslash; a form that ends on a backslash has none.
        if (++i == form.size()) return "!";
        switch (form[i]) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case '0': text += '\0'; break;
            case 'u': {
                const std::size_t close = form.find('}', i);
                // For u{1b}, close is i + 4, which leaves two digits. The opening is tested before
                // the subtraction, so close is at least i + 2 and the count cannot wrap. Six
                // digits at most keep stoul within range.
                if (form.substr(i, 2) != "u{" || close == std::string_view::npos || close - i - 2 > 6) return "!";
                const std::string hex(form.substr(i + 2, close - i - 2));
                // Checked first because stoul throws on no digits and would take a sign, a 0x
                // prefix or uppercase digits.
                if (hex.empty() || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return "!";
                append_utf8(text, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
                i = close;
                break;
            }
            default: return "!";
        }
    }
    return text;
}

// Malformed JSON and JSON that is not a string both give "!".
std::string json_string_value(const std::string& document) {
    try {
        const nlohmann::json value = nlohmann::json::parse(document);
        if (value.is_string()) return value.get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
    return "!";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Every form below is made from the raw bytes but compared with this text, so each escaper has
    // to repair exactly as repair_utf8 does.
    const std::string repaired = harness::repair_utf8(bytes);
    fuzz::require(platform::is_valid_utf8(repaired), "the repair gives UTF-8");
    fuzz::require(!platform::is_valid_utf8(bytes) || repaired == bytes, "the repair keeps valid text unchanged");
    fuzz::require(harness::repair_utf8(repaired) == repaired, "a repaired text needs no more repair");

    const std::string json = harness::json_text_escaped(bytes);
    fuzz::require(platform::is_valid_utf8(json), "the JSON string is UTF-8");
    fuzz::require(!has_ascii_control(json), "the JSON string holds no control character");
    // The escaped text comes without its quotes; they are added here to make a whole JSON
    // document.
    fuzz::require(json_string_value('"' + json + '"') == repaired, "the JSON string parses back to the text");

    const std::string quoted = harness::quoted(bytes);
    fuzz::require(platform::is_valid_utf8(quoted), "the quoted form is UTF-8");
    fuzz::require(!has_ascii_control(quoted), "the quoted form holds no control character");
    fuzz::require(unquoted(quoted) == repaired, "the quoted form reads back to the text");

    // Both XML forms are compared with this text, since XML cannot carry every repaired character:
    // a 0x01 byte comes back as U+FFFD.
    const std::string carried = xml_characters(repaired);

    const std::string attribute = harness::xml_attribute_escaped(bytes);
    fuzz::require(platform::is_valid_utf8(attribute), "the attribute value is UTF-8");
    // A parser turns a raw tab or line break in an attribute into a space, so these must be
    // written as character references to survive.
    fuzz::require(!has_byte_below_space(attribute), "the attribute value holds no line break, tab or C0 control");
    const fuzz::XmlDocument with_attribute = fuzz::parse_xml("<a v=\"" + attribute + "\"/>");
    fuzz::require(with_attribute != nullptr, "a document with the attribute value parses");
    fuzz::require(fuzz::xml_attribute(xmlDocGetRootElement(with_attribute.get()), "v") == carried,
                  "the attribute value parses back to the text");

    const std::string cdata = harness::xml_cdata(bytes);
    fuzz::require(platform::is_valid_utf8(cdata), "the CDATA form is UTF-8");
    // A CDATA section expands no references, so a line feed has to be written outside one;
    // xml_content joins the parts again.
    fuzz::require(cdata.find('\n') == std::string::npos, "the CDATA form is one line");
    const fuzz::XmlDocument with_cdata = fuzz::parse_xml("<a>" + cdata + "</a>");
    fuzz::require(with_cdata != nullptr, "a document with the CDATA form parses");
    fuzz::require(fuzz::xml_content(xmlDocGetRootElement(with_cdata.get())) == carried,
                  "the CDATA form parses back to the text");
    return 0;
}
