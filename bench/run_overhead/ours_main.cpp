// The entry of a generated suite run by this harness: the same start-up as
// the product's own entry.
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

int main() {
    platform::use_binary_standard_streams();
    const auto table = harness::static_test_table();
    harness::run_harness(table);
    return 0;
}
