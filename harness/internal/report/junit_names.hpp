#pragma once
// The class name and test name a test gets in the JUnit document, by its
// kind.

#include <string>
#include <string_view>

#include "harness/descriptor.hpp"

namespace harness {

// Class name of a unit test whose name has no module path.
inline constexpr std::string_view junit_root_class_name = "root";

struct JunitNames {
    std::string classname;
    std::string name;
};

// integration: "integration" and the whole name. unit: split at "::", the
// last part is the name, the rest the class (junit_root_class_name when
// there is no rest). documentation: "class - name", both trimmed; a name
// that does not split into exactly two parts keeps the class
// "documentation". unknown: "unknown" and the whole name.
JunitNames junit_names(const TestDescriptor& test);

// The same as views into the test's name (or fixed texts), with nothing
// allocated: for the watchers of a process's end
// (harness/internal/report/run_end.hpp).
struct JunitNameViews {
    std::string_view classname;
    std::string_view name;
};
JunitNameViews junit_name_views(const TestDescriptor& test) noexcept;

}  // namespace harness
