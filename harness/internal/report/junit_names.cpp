/*
 * Turns a test's type and name into the class and test name of its JUnit entry. The views are cut
 * from the test's own name or from fixed texts, so they must not outlive that name. junit_names
 * copies them into strings for callers that need to keep them.
 */
#include "harness/internal/report/junit_names.hpp"

namespace harness {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // Both positions are inclusive, hence the plus one: " ab " has first 1 and last 2, giving
    // length 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

JunitNameViews junit_name_views(const TestDescriptor& test) noexcept {
    const std::string_view name = test.name;
    switch (test.test_type) {
        case TestType::Integration:
            return {"integration", name};
        case TestType::Unit: {
            // Searching from the end keeps nested modules in the class: "a::b::c" gives "a::b" and
            // "c".
            const std::size_t last = name.rfind("::");
            if (last == std::string_view::npos) return {junit_root_class_name, name};
            return {name.substr(0, last), name.substr(last + 2)};
        }
        case TestType::Documentation: {
            constexpr std::string_view separator = " - ";
            const std::size_t first = name.find(separator);
            // Exactly two parts: one separator, and no second after it.
            if (first == std::string_view::npos ||
                name.find(separator, first + separator.size()) != std::string_view::npos) {
                return {"documentation", name};
            }
            return {trimmed(name.substr(0, first)), trimmed(name.substr(first + separator.size()))};
        }
        case TestType::Unknown:
            break;
    }
    return {"unknown", name};
}

JunitNames junit_names(const TestDescriptor& test) {
    const JunitNameViews views = junit_name_views(test);
    return {std::string(views.classname), std::string(views.name)};
}

}  // namespace harness
