// Text placed into XML: attribute values and captured output as CDATA.
#include <gtest/gtest.h>

#include <string>

#include "harness/internal/text/xml_text.hpp"
#include "tests/support/text_cases.hpp"

namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(XmlText, AttributeValueStaysOneWellFormedLine) {
    const test_support::TextCase cases[] = {
        {"plain text unchanged", "integration", "integration"},
        {"unit path and non-ASCII unchanged", "mod::gr\xC3\xBC\xC3\x9F'e", "mod::gr\xC3\xBC\xC3\x9F'e"},
        {"markup characters", R"(a<b & "c">)", "a&lt;b &amp; &quot;c&quot;&gt;"},
        {"line feed, tab, carriage return", "1\n2\t3\r", "1&#xA;2&#x9;3&#xD;"},
        {"controls XML forbids", std::string("\x1b[31m\0", 6), fffd + "[31m" + fffd},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
        {"invalid UTF-8", "x\xC3", "x" + fffd},
    };
    test_support::expect_each_case(cases, harness::xml_attribute_escaped);
}

TEST(XmlText, CdataSplitsWhatCannotStandInsideASection) {
    const test_support::TextCase cases[] = {
        {"empty", "", "<![CDATA[]]>"},
        {"trailing line break keeps the last empty section", "boom\n", "<![CDATA[boom]]>&#xA;<![CDATA[]]>"},
        {"only a line break", "\n", "<![CDATA[]]>&#xA;<![CDATA[]]>"},
        {"two line breaks in a row", "a\n\nb", "<![CDATA[a]]>&#xA;&#xA;<![CDATA[b]]>"},
        {"section end", "a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>"},
        {"processing instruction start", "<?xml", "<![CDATA[<]]><![CDATA[?xml]]>"},
        // Inside a section a parser reads "\r\n" back as "\n" and a lone
        // "\r" as "\n"; as references both come back as they were.
        {"carriage return and line feed", "a\r\nb", "<![CDATA[a]]>&#xD;&#xA;<![CDATA[b]]>"},
        {"lone carriage return", "a\rb", "<![CDATA[a]]>&#xD;<![CDATA[b]]>"},
        {"only a carriage return", "\r", "<![CDATA[]]>&#xD;<![CDATA[]]>"},
        {"carriage return at the end", "ok\r", "<![CDATA[ok]]>&#xD;<![CDATA[]]>"},
        {"markup characters need nothing", "<a & b>", "<![CDATA[<a & b>]]>"},
        {"ESC of a colour code", "\x1b[1mok", "<![CDATA[" + fffd + "[1mok]]>"},
        {"invalid UTF-8", "\xFF", "<![CDATA[" + fffd + "]]>"},
        // Output that itself holds a section start before a line break
        // once lost that start with the empty section after the break.
        {"section start before a line break", "<![CDATA[\nx", "<![CDATA[<![CDATA[]]>&#xA;<![CDATA[x]]>"},
        {"section start and end around line breaks", "<![CDATA[\n\n]]>", "<![CDATA[<![CDATA[]]>&#xA;&#xA;<![CDATA[]]]]><![CDATA[>]]>"},
    };
    test_support::expect_each_case(cases, harness::xml_cdata);
}

}  // namespace
