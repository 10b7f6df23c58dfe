// Checks over numbers, a test whose helper thread prints, and tests that
// pass only when their code fails.
#include <iostream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness/assertions.hpp"
#include "harness/registration.hpp"

namespace {

int divide(int dividend, int divisor) {
    if (divisor == 0) harness::fail("division by zero");
    return dividend / divisor;
}

double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

}  // namespace

HARNESS_TEST(adds_integers) {
    harness::assert_eq(2 + 2, 4);
    harness::assert_lt(2 + 2, 5, "still small");
}

HARNESS_TEST(halves_a_double) {
    harness::assert_eq(1.0 / 2, 0.5);
}

// Floating-point results are compared within a tolerance: 0.1 + 0.2 is
// 0.30000000000000004, and a failed check would show it so.
HARNESS_TEST(averages_doubles) {
    harness::assert_near(mean({0.1, 0.2, 0.3}), 0.2, 1e-12);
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

HARNESS_TEST(rejects_a_word_for_a_number) {
    harness::assert_throws<std::invalid_argument>([] { (void)std::stoi("twelve"); }, "stoi");
}
