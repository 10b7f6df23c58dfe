// Checks over numbers, a test whose helper thread prints, and a test that
// passes only when it fails.
#include <iostream>
#include <numeric>
#include <thread>
#include <vector>

#include "harness/assertions.hpp"
#include "harness/registration.hpp"

namespace {

int divide(int dividend, int divisor) {
    if (divisor == 0) harness::fail("division by zero");
    return dividend / divisor;
}

}  // namespace

HARNESS_TEST(adds_integers) {
    harness::assert_eq(2 + 2, 4);
}

HARNESS_TEST(halves_a_double) {
    harness::assert_eq(1.0 / 2, 0.5);
}

// What the test and its threads write to std::cout is captured, and shown
// only when the test fails (or with --show-output).
HARNESS_TEST(sums_on_a_helper_thread) {
    const std::vector<int> numbers{1, 2, 3, 4};
    int total = 0;
    std::thread helper([&] {
        total = std::accumulate(numbers.begin(), numbers.end(), 0);
        std::cout << "summed " << numbers.size() << " numbers on a helper thread\n";
    });
    helper.join();
    harness::assert_eq(total, 10, "the sum of 1 to 4");
}

HARNESS_TEST(refuses_division_by_zero, HARNESS_SHOULD_PANIC_WITH("division by zero")) {
    divide(1, 0);
}
