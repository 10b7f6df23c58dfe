// Tests that end the process behind the harness's back, the way real tests
// sometimes do: a call of exit, a crash, abort(), a failed C assert; and one
// that leaves a thread running past the end of the run. A
// suite of its own, run by misbehaving_runs_test.cpp one case at a time
// (with --exact), so that the sample suite's reports stay as they are.
#undef NDEBUG
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>

#include "harness/registration.hpp"
#include "harness/run/assertions.hpp"
#include "harness/run/failure.hpp"
#include "harness/run/registry.hpp"
#include "harness/run/run_harness.hpp"
#include "platform/stdio.hpp"

namespace {

// Read at run time, so that the compiler cannot see the faults coming.
volatile int* volatile nowhere = nullptr;

// A promise, not std::atomic's wait: on the Windows build (GCC 12) that
// wait can miss its notification.
std::promise<void> partner_waiting;
// Only ever waited on, never notified: blocks for good.
std::atomic<bool> never{false};

// Says when it is destroyed. A run ends without running static destructors:
// threads that a test left behind may still be using such objects.
struct SaysWhenDestroyed {
    ~SaysWhenDestroyed() { std::fputs("a static destructor ran\n", stderr); }
} says_when_destroyed;

}  // namespace

HARNESS_TEST(a_fails) { harness::raise_failure("failed before the exit"); }

HARNESS_TEST(b_exits_with_zero) {
    std::cout << "exiting\n";
    std::exit(0);
}

HARNESS_TEST(exit_on_a_helper_thread) {
    std::thread([] { std::exit(3); }).join();
}

HARNESS_TEST(crash_on_null) {
    std::cout << "about to crash\n";
    std::cerr << "and on the error stream";
    *nowhere = 1;
}

HARNESS_TEST(crash_by_abort) {
    std::cout << "about to abort\n";
    std::abort();
}

HARNESS_TEST(crash_by_assert) {
    std::cout << "about to fail an assert\n";
    assert(nowhere != nullptr);
}

HARNESS_TEST(leaves_a_thread_running) {
    std::thread([] { never.wait(false); }).detach();
}

// With two threads: the partner is running and has printed before the
// other crashes, so the crash finds both running.
HARNESS_TEST(pair_crashes) {
    partner_waiting.get_future().wait();
    std::cout << "crashing beside another test\n";
    *nowhere = 1;
}

HARNESS_TEST(pair_waits) {
    std::cout << "waiting beside a crashing test\n";
    partner_waiting.set_value();
    never.wait(false);
}

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
