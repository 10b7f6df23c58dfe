// Sixteen passing tests, each writing 16 MiB through std::cout in 4 KiB
// pieces, run by the harness with capture on. bench/kept_output.sh picks how
// many of them run by name (prints_01 ... prints_16).
#include <iostream>
#include <string>

#include "harness/registration.hpp"

namespace {

void print_16_mib() {
    const std::string piece(4096, 'x');
    for (int i = 0; i < 16 * 256; ++i) std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

}  // namespace

HARNESS_TEST(prints_01) { print_16_mib(); }
HARNESS_TEST(prints_02) { print_16_mib(); }
HARNESS_TEST(prints_03) { print_16_mib(); }
HARNESS_TEST(prints_04) { print_16_mib(); }
HARNESS_TEST(prints_05) { print_16_mib(); }
HARNESS_TEST(prints_06) { print_16_mib(); }
HARNESS_TEST(prints_07) { print_16_mib(); }
HARNESS_TEST(prints_08) { print_16_mib(); }
HARNESS_TEST(prints_09) { print_16_mib(); }
HARNESS_TEST(prints_10) { print_16_mib(); }
HARNESS_TEST(prints_11) { print_16_mib(); }
HARNESS_TEST(prints_12) { print_16_mib(); }
HARNESS_TEST(prints_13) { print_16_mib(); }
HARNESS_TEST(prints_14) { print_16_mib(); }
HARNESS_TEST(prints_15) { print_16_mib(); }
HARNESS_TEST(prints_16) { print_16_mib(); }
