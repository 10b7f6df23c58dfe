// One test that writes 100 MiB through std::cout in 4 KiB pieces, run by
// the harness with capture on (harness::main's entry).
#include <iostream>
#include <string>

#include "harness/registration.hpp"

HARNESS_TEST(writes_100_mib) {
    const std::string piece(4096, 'x');
    for (int i = 0; i < 100 * 256; ++i) std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}
