// Ignored tests: skipped unless --ignored or --include-ignored asks for
// them. They pass when they do run.
#include <iostream>

#include "harness/registration.hpp"

HARNESS_TEST(ignore_plain, HARNESS_IGNORE) {
    std::cout << "ignore_plain ran\n";
}

HARNESS_TEST(ignore_with_reason, HARNESS_IGNORE_WITH("needs a network")) {
    std::cout << "ignore_with_reason ran\n";
}
