// Tests that end the process behind the harness's back, the way real tests
// sometimes do: a call of exit, _exit or _Exit, a crash, abort(), a failed
// C assert; one that leaves a thread running past the end of the run;
// tests whose own thread is ended under them (pthread_exit, cancellation);
// and tests that leave the shared standard streams in a state of their own
// for the next test. A suite of its own, run by misbehaving_runs_test.cpp
// one case at a time (with --exact), so that the sample suite's reports
// stay as they are. Each platform adds tests of its own ways to end a
// process (posix_misbehaving_tests.cpp, win32_misbehaving_tests.cpp).
#undef NDEBUG
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>

#include "harness/registration.hpp"
#include "harness/assertions.hpp"
#include "harness/failure.hpp"
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

namespace {

// Read at run time, so that the compiler cannot see the faults coming.
volatile int* volatile nowhere = nullptr;
// Never mapped on either platform, and not null, so that the sanitizers'
// null check lets the store through to the fault it is meant to be.
volatile int* volatile unmapped = reinterpret_cast<volatile int*>(std::uintptr_t{16});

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

// Called through pointers, so that the calls are what the test named.
void (*volatile const immediate_exit)(int) = &_exit;
void (*volatile const c99_exit)(int) = &_Exit;

HARNESS_TEST(ends_by_immediate_exit) {
    std::cout << "about to _exit\n";
    immediate_exit(0);
}

HARNESS_TEST(ends_by_c99_exit) { c99_exit(0); }

HARNESS_TEST(crash_on_null) {
    std::cout << "about to crash\n";
    std::cerr << "and on the error stream";
    *unmapped = 1;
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
    *unmapped = 1;
}

HARNESS_TEST(pair_waits) {
    std::cout << "waiting beside a crashing test\n";
    partner_waiting.set_value();
    never.wait(false);
}

// The test's own thread ends under it: winpthreads provides both calls on
// the Windows build too.
HARNESS_TEST(thread_ended_by_pthread_exit) {
    std::cout << "about to end the thread\n";
    pthread_exit(nullptr);
}

HARNESS_TEST(thread_cancelled) {
    std::cout << "about to be cancelled\n";
    pthread_cancel(pthread_self());
    pthread_testcancel();
    std::cout << "still running after the cancellation point\n";
}

// Runs after the two above (by name) to show that the run goes on.
HARNESS_TEST(thread_left_alone) { std::cout << "ran to its end\n"; }

// Each pair runs in this order (by name); the second prints as if it had
// the streams to itself.
HARNESS_TEST(leaves_hex_set) { std::cout << std::hex << 255 << '\n'; }

HARNESS_TEST(prints_255) { std::cout << 255 << '\n'; }

HARNESS_TEST(sets_badbit) {
    std::cout << "before the bad bit\n";
    std::cout.setstate(std::ios::badbit);
}

HARNESS_TEST(shows_after_badbit) { std::cout << "printed after the bad bit\n"; }

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
