#pragma once
// Text placed into an XML document that must stay well-formed and on one
// line whatever the text holds. Both forms repair UTF-8 first and replace
// the characters XML 1.0 forbids outright (controls other than tab, line
// feed and carriage return; U+FFFE, U+FFFF) with U+FFFD.
//
// Each comes as a function that returns the text and as one that hands it
// piece by piece to write(std::string_view) with nothing allocated, for
// the watchers of a process's end (harness/internal/report/run_end.hpp);
// the two give the same bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace harness {

// An attribute value between double quotes: & < > " as entities, line
// feed, tab and carriage return as character references (a parser would
// otherwise fold them into spaces).
std::string xml_attribute_escaped(std::string_view bytes);
template <class Write>
void write_xml_attribute_escaped(std::string_view bytes, Write&& write);

// Captured output as one line of CDATA sections: "]]>" and "<?" split
// across sections, every line feed written as &#xA; and every carriage
// return as &#xD; between sections, no empty section between two of them,
// and a section (empty if need be) at the start and at the end.
std::string xml_cdata(std::string_view bytes);
template <class Write>
void write_xml_cdata(std::string_view bytes, Write&& write);

namespace xml_detail {

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The character of bytes at `at` as XML text holds it: its length in
// bytes, and whether it stays as it is (otherwise it becomes U+FFFD).
struct Character {
    std::size_t length;
    bool kept;
};
Character character_at(std::string_view bytes, std::size_t at) noexcept;

// Bytes of the input that go out as they are, handed on as one piece.
template <class Write>
class Verbatim {
public:
    Verbatim(std::string_view bytes, Write& write) : bytes_(bytes), write_(write) {}
    void extend(std::size_t at, std::size_t length) {
        if (start_ + length_ != at) flush();
        if (length_ == 0) start_ = at;
        length_ += length;
    }
    void flush() {
        if (length_ > 0) write_(bytes_.substr(start_, length_));
        start_ += length_;
        length_ = 0;
    }

private:
    std::string_view bytes_;
    Write& write_;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
};

}  // namespace xml_detail

template <class Write>
void write_xml_attribute_escaped(std::string_view bytes, Write&& write) {
    xml_detail::Verbatim<Write> verbatim(bytes, write);
    auto put = [&](std::string_view text) {
        verbatim.flush();
        write(text);
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const xml_detail::Character character = xml_detail::character_at(bytes, at);
        if (!character.kept) {
            put(xml_detail::replacement_character);
        } else {
            switch (bytes[at]) {
                case '&': put("&amp;"); break;
                case '<': put("&lt;"); break;
                case '>': put("&gt;"); break;
                case '"': put("&quot;"); break;
                case '\n': put("&#xA;"); break;
                case '\t': put("&#x9;"); break;
                case '\r': put("&#xD;"); break;
                default: verbatim.extend(at, character.length);
            }
        }
        at += character.length;
    }
    verbatim.flush();
}

// One pass, so that nothing written for one piece of the text can be
// mistaken for another: a line break leaves its section as a character
// reference, and the section after it opens only when text follows (or at
// the end, so that the form always ends with a section). A carriage return
// leaves its section too: inside one, a parser's end-of-line handling would
// read it back as a line feed. "]]>" and "<?" are plain ASCII, which the
// repair keeps as it is, so they are found in the input itself.
template <class Write>
void write_xml_cdata(std::string_view bytes, Write&& write) {
    xml_detail::Verbatim<Write> verbatim(bytes, write);
    auto put = [&](std::string_view text) {
        verbatim.flush();
        write(text);
    };
    write("<![CDATA[");
    bool in_section = true;
    for (std::size_t at = 0; at < bytes.size();) {
        const xml_detail::Character character = xml_detail::character_at(bytes, at);
        if (character.kept && (bytes[at] == '\n' || bytes[at] == '\r')) {
            if (in_section) put("]]>");
            in_section = false;
            put(bytes[at] == '\n' ? "&#xA;" : "&#xD;");
            at += 1;
            continue;
        }
        if (!in_section) put("<![CDATA[");
        in_section = true;
        if (bytes.compare(at, 3, "]]>") == 0) {
            put("]]]]><![CDATA[>");
            at += 3;
        } else if (bytes.compare(at, 2, "<?") == 0) {
            put("<]]><![CDATA[?");
            at += 2;
        } else if (!character.kept) {
            put(xml_detail::replacement_character);
            at += character.length;
        } else {
            verbatim.extend(at, character.length);
            at += character.length;
        }
    }
    if (!in_section) put("<![CDATA[");
    put("]]>");
}

}  // namespace harness
