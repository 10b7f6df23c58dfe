// One test that writes 100 MiB through std::cout in 4 KiB pieces, run by
// the harness with capture on.
#include <iostream>
#include <string>

#include "harness/registration.hpp"
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

HARNESS_TEST(writes_100_mib) {
    const std::string piece(4096, 'x');
    for (int i = 0; i < 100 * 256; ++i) std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

int main() {
    platform::use_binary_standard_streams();
    const auto table = harness::static_test_table();
    harness::run_harness(table);
    return 0;
}
