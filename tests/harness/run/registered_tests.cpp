// Tests registered the way test authors register them, in no particular
// order; registration_test.cpp reads their entries back from the table and
// compares the recorded positions with this file's text.
#include "tests/harness/run/registered_tests.hpp"

#include "harness/registration.hpp"
#include "harness/failure.hpp"

namespace registered {

int plain_runs = 0;

HARNESS_TEST(zeta_plain) { ++plain_runs; }

HARNESS_TEST(alpha_should_panic, HARNESS_SHOULD_PANIC) { harness::raise_failure("boom"); }

HARNESS_TEST(beta_should_panic_with_text, HARNESS_SHOULD_PANIC_WITH("division by zero")) {
    harness::raise_failure("attempt at division by zero");
}

HARNESS_TEST(Capital_ignored, HARNESS_IGNORE) {}

HARNESS_TEST(ignored_with_reason, HARNESS_IGNORE_WITH("needs a network")) {}

// Markers in either order; a comma and quotes inside a marker's text.
HARNESS_TEST(ignored_and_should_panic, HARNESS_IGNORE_WITH("slow"), HARNESS_SHOULD_PANIC_WITH("left, \"right\"")) {}

// An integration test, alone and with other markers.
HARNESS_TEST(integration_marked, HARNESS_INTEGRATION) {}
HARNESS_TEST(integration_ignored, HARNESS_IGNORE, HARNESS_INTEGRATION) {}

HARNESS_BENCH(bench_sum, timer) {}

HARNESS_BENCH(bench_ignored, timer, HARNESS_IGNORE) {}

// Byte order: '9' < 'Z' < '_' < 'z'.
HARNESS_TEST(sort_a_z) {}
HARNESS_TEST(sort_aZ) {}
HARNESS_TEST(sort_a9) {}

namespace nested {
    // Indented on purpose: the recorded column must follow the invocation.
    HARNESS_TEST(indented_in_namespace) {}
}  // namespace nested

// Built by hand: any descriptor, any plain function, registered through
// TestRegistration.
int explicit_entry_status() { return 3; }

const harness::RegisteredTest explicit_entry{
    harness::TestDescriptor{
        .name = "explicit_integration_entry",
        .ignore = false,
        .ignore_message = std::nullopt,
        .source_path = "somewhere/else.cpp",
        .start_line = 117,
        .start_col = 4,
        .end_line = 117,
        .end_col = 30,
        .should_panic = {},
        .compile_fail = false,
        .no_run = false,
        .test_type = harness::TestType::Integration,
    },
    &explicit_entry_status,
};
const harness::TestRegistration explicit_entry_registration{explicit_entry};

}  // namespace registered
