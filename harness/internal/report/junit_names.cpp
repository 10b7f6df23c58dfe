/*
 * Chooses a class name and a test name from the test's kind and the shape of its name. Names that
 * lack the expected shape are kept whole under a fixed class. The helpers return views into the
 * descriptor's name, and the result copies them into strings of its own.
 */
#include "harness/internal/report/junit_names.hpp"

#include <vector>

namespace harness {

namespace {

// Empty parts are kept, and text without the separator comes back as one part, so the result is
// never empty.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    // Blank text has no first character to keep and would make the length below meaningless.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

JunitNames junit_names(const TestDescriptor& test) {
    const std::string name(test.name);
    switch (test.test_type) {
        case TestType::Integration:
            return {"integration", name};
        case TestType::Unit: {
            // The last separator counts: "a::b::c" gives class "a::b" and name "c".
            const std::size_t last = test.name.rfind("::");
            if (last == std::string_view::npos) return {std::string(junit_root_class_name), name};
            return {std::string(test.name.substr(0, last)), std::string(test.name.substr(last + 2))};
        }
        case TestType::Documentation: {
            const std::vector<std::string_view> parts = split(test.name, " - ");
            // "a - b" gives class "a" and name "b"; "a - b - c" has three parts and stays whole.
            if (parts.size() != 2) return {"documentation", name};
            return {std::string(trimmed(parts[0])), std::string(trimmed(parts[1]))};
        }
        case TestType::Unknown:
            break;
    }
    return {"unknown", name};
}

}  // namespace harness
