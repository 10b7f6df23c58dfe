// Tests that take a while, for the time limits: with TEST_TIME_UNIT=50,100
// and --ensure-time the first one exceeds its limit, and the second fails
// before it gets there. The second finishes first when both run at once.
#include <chrono>

#include "harness/registration.hpp"
#include "harness/run/assertions.hpp"
#include "platform/clock.hpp"

using namespace std::chrono_literals;

HARNESS_TEST(slow_sleeps_200ms) {
    platform::sleep_for(200ms);
}

HARNESS_TEST(slow_sleeps_50ms_then_fails) {
    platform::sleep_for(50ms);
    harness::fail("gave up after 50 ms");
}
