#pragma once
// Text placed into an XML document that must stay well-formed and on one
// line whatever the text holds. Both functions repair UTF-8 first and
// replace the characters XML 1.0 forbids outright (controls other than
// tab, line feed and carriage return; U+FFFE, U+FFFF) with U+FFFD.

#include <string>
#include <string_view>

namespace harness {

// An attribute value between double quotes: & < > " as entities, line
// feed, tab and carriage return as character references (a parser would
// otherwise fold them into spaces).
std::string xml_attribute_escaped(std::string_view bytes);

// Captured output as one line of CDATA sections: "]]>" and "<?" split
// across sections, every line feed written as &#xA; and every carriage
// return as &#xD; between sections, no empty section between two of them,
// and a section (empty if need be) at the start and at the end.
std::string xml_cdata(std::string_view bytes);

}  // namespace harness
