// A test executable of our own harness with many registered tests: each
// file beside this one shows one kind of test, the way a test author
// writes it. The end-to-end tests run it and compare its reports byte for
// byte, so a change to any test here changes their expected output.
//
// Names start with the kind of test (bench_, escape_, fail_, ignore_, panic_,
// pass_, print_, slow_), so that a filter selects one kind.
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
