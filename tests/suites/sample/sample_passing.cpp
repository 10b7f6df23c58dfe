// Tests that pass. What a passing test prints is shown only with
// --show-output.
#include <iostream>

#include "harness/registration.hpp"
#include "harness/assertions.hpp"

HARNESS_TEST(pass_simple) {
    harness::assert_eq(2 + 2, 4);
}

HARNESS_TEST(pass_prints) {
    std::cout << "hello from pass_prints\n";
}
