#pragma once
// A document parsed with libxml2 from memory, for the targets that check
// that what the harness writes parses back. Parse errors are not printed:
// a target decides what a failed parse means.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace fuzz {

struct XmlDocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentFree>;

inline void ignore_xml_error(void*, const char*, ...) {}

// Null when the text is not a well-formed document. Nothing is fetched and
// no entity is substituted.
inline XmlDocument parse_xml(std::string_view text) {
    static const bool ready = [] {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, ignore_xml_error);
        return true;
    }();
    (void)ready;
    return XmlDocument(xmlReadMemory(text.data(), static_cast<int>(text.size()), "fuzz.xml", "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
}

inline std::string xml_string(xmlChar* text) {
    if (text == nullptr) return {};
    std::string copy(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return copy;
}

// The text of an element's children (CDATA sections and character
// references joined), as the parser gives it.
inline std::string xml_content(xmlNode* element) { return xml_string(xmlNodeGetContent(element)); }

inline std::optional<std::string> xml_attribute(xmlNode* element, const char* name) {
    xmlChar* value = xmlGetProp(element, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return std::nullopt;
    return xml_string(value);
}

}  // namespace fuzz
