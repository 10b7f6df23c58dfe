// A hundred quick passing tests: a run starts and ends a hundred test
// threads one after another, and each thread sets up and releases its
// capture. Every tenth test also prints from a std::thread of its own, which
// takes the test's capture target along and releases it when it ends. Run
// by tests/end_to_end/many_runs_test.cpp and, many times over, by
// scripts/stress-tests.sh.
#include <iostream>
#include <thread>

#include "harness/registration.hpp"
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

#define MANY_TEST(tens, units)                                                \
    HARNESS_TEST(many_##tens##units) {                                        \
        std::cout << "test " #tens #units "\n";                               \
        if ((units) == 0) std::thread([] { std::cout << "helper\n"; }).join(); \
    }

#define MANY_TEN(tens)                                                                                \
    MANY_TEST(tens, 0) MANY_TEST(tens, 1) MANY_TEST(tens, 2) MANY_TEST(tens, 3) MANY_TEST(tens, 4) \
    MANY_TEST(tens, 5) MANY_TEST(tens, 6) MANY_TEST(tens, 7) MANY_TEST(tens, 8) MANY_TEST(tens, 9)

MANY_TEN(0)
MANY_TEN(1)
MANY_TEN(2)
MANY_TEN(3)
MANY_TEN(4)
MANY_TEN(5)
MANY_TEN(6)
MANY_TEN(7)
MANY_TEN(8)
MANY_TEN(9)

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
