#pragma once
// Hand-built table entries for the tests of selection, the listing and the
// run loop.

#include <string_view>

#include "harness/registration.hpp"

namespace loop_test {

inline harness::RegisteredTest entry(std::string_view name, harness::TestFunction function, bool ignore = false) {
    harness::TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.ignore = ignore;
    descriptor.source_path = "tests/harness/test_entries.hpp";
    descriptor.start_line = 1;
    descriptor.start_col = 1;
    descriptor.test_type = harness::TestType::Unit;
    return {descriptor, function};
}

inline void does_nothing() {}

}  // namespace loop_test
