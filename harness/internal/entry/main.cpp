// The main of harness::main: what a test executable needs and nothing of
// its own. The standard streams are binary so that the reports' bytes reach
// the console or the pipe unchanged on every platform.
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
