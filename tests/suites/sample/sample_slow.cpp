// Tests that take a while, for the time limits: with TEST_TIME_UNIT=50,100
// and --ensure-time the first one exceeds its limit, and the second fails
// before it gets there.
//
// When both run at once the second finishes first. So that this order does
// not hang on the machine's speed, the first can be held: with
// SAMPLE_WAIT_FOR_STDIN_END set it reads its standard input to the end
// before it sleeps, and the end-to-end test that runs both at once closes
// that input only once the second one's result is out.
#include <chrono>
#include <cstdio>

#include "harness/registration.hpp"
#include "harness/assertions.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"

using namespace std::chrono_literals;

HARNESS_TEST(slow_sleeps_200ms) {
    if (platform::get_env("SAMPLE_WAIT_FOR_STDIN_END").is_set()) {
        while (std::getchar() != EOF) {
        }
    }
    platform::sleep_for(200ms);
}

HARNESS_TEST(slow_sleeps_50ms_then_fails) {
    platform::sleep_for(50ms);
    harness::fail("gave up after 50 ms");
}
