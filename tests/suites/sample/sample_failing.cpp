// Tests that fail, each in its own way. The end-to-end tests expect the
// failure reports at the line and column of each check below: move a check
// and their expected output moves with it.
#include <iostream>

#include "harness/registration.hpp"
#include "harness/assertions.hpp"

// A raised failure: its report lands in the test's captured output, after
// what the test printed.
HARNESS_TEST(fail_assert_eq) {
    std::cout << "comparing the sum\n";
    harness::assert_eq(1 + 1, 3, "the sum is off");
}

// A test function may return a termination status instead of raising; a
// non-zero status fails the test without a failure report. The marker
// macros make functions that return nothing, so this one is registered by
// hand.
namespace {

int fail_returns_status() {
    std::cout << "returning 2\n";
    return 2;
}

constexpr harness::TestDescriptor returns_status_descriptor = [] {
    harness::TestDescriptor descriptor;
    descriptor.name = "fail_returns_status";
    descriptor.source_path = "tests/suites/sample/sample_failing.cpp";
    descriptor.start_line = 22;  // the function's name, above
    descriptor.start_col = 5;
    descriptor.end_line = 22;
    descriptor.end_col = 24;
    descriptor.test_type = harness::TestType::Unit;
    return descriptor;
}();

const harness::RegisteredTest returns_status_test{returns_status_descriptor, &fail_returns_status};
const harness::TestRegistration returns_status_registration{returns_status_test};

}  // namespace
