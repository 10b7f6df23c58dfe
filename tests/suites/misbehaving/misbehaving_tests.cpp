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
#include <condition_variable>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "harness/registration.hpp"
#include "harness/assertions.hpp"
#include "harness/bencher.hpp"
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

// Lets the two tests of a pair through together, once both have arrived.
// A mutex and a condition for the same reason as the promise above.
class Gate {
public:
    void arrive_and_wait() {
        std::unique_lock<std::mutex> held(lock_);
        ++arrived_;
        open_.notify_all();
        open_.wait(held, [this] { return arrived_ == 2; });
    }

private:
    std::mutex lock_;
    std::condition_variable open_;
    int arrived_ = 0;
};

Gate fault_together;

// 64 KiB in 1024 lines of 64 bytes, each naming the test and its number:
// more than a pipe holds, so that a report cut short shows.
void print_a_lot(const std::string& name) {
    for (int line = 0; line < 1024; ++line) {
        std::string text = name + " line " + std::to_string(line);
        text.resize(63, '.');
        std::cout << text << '\n';
    }
}

// Never reached: read at run time, so that the recursion below has an end
// the compiler cannot rule out (and no warning about one that never ends).
volatile std::size_t deepest_frame = SIZE_MAX;

// One frame per call, each with a buffer written through volatile, and the
// callee's result used after the call: no optimiser turns it into a loop
// or a tail call, so it overflows any stack.
[[gnu::noinline]] std::size_t go_deeper(std::size_t depth) {
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    if (depth == deepest_frame) return depth;
    return go_deeper(depth + 1) + static_cast<std::size_t>(frame[depth % sizeof frame]);
}

// Says when it is destroyed. A run ends without running static destructors:
// threads that a test left behind may still be using such objects.
struct SaysWhenDestroyed {
    ~SaysWhenDestroyed() { std::fputs("a static destructor ran\n", stderr); }
} says_when_destroyed;

}  // namespace

HARNESS_TEST(a_fails) { harness::raise_failure("failed before the exit"); }

// Passes first (by name), so that a run's report holds a result when the
// next test ends the process.
HARNESS_TEST(a_passes) { std::cout << "passed before the exit\n"; }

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

// On the test's worker, on a thread the test starts, and on the main
// thread, where a --bench run measures benchmarks.
HARNESS_TEST(crash_by_stack_overflow) {
    std::cout << "about to overflow the stack\n";
    (void)go_deeper(0);
}

HARNESS_TEST(crash_by_stack_overflow_on_its_thread) {
    std::cout << "about to overflow a thread's stack\n";
    std::thread([] { (void)go_deeper(0); }).join();
}

HARNESS_BENCH(crash_by_stack_overflow_in_a_bench, timer) {
    std::cout << "about to overflow the main thread's stack\n";
    timer.iter([] { return go_deeper(0); });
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

// Two tests that print a lot and then fault at the same moment: the crash
// report must hold both outputs whole, whichever thread faults first.
HARNESS_TEST(fault_together_first) {
    print_a_lot("fault_together_first");
    fault_together.arrive_and_wait();
    *unmapped = 1;
}

HARNESS_TEST(fault_together_second) {
    print_a_lot("fault_together_second");
    fault_together.arrive_and_wait();
    *unmapped = 1;
}

// A crash whose report is held up (its standard error full and unread)
// while another test calls exit: the exit must wait for the crash to end
// the process, with its report whole. The exiting test waits for its
// standard input to end, which the run's caller closes once the crash
// report has begun, and says on standard output (uncaptured, as C stdio
// is) that it goes on to exit.
Gate crash_meets_exit;

HARNESS_TEST(crash_then_exit_crashes) {
    // 256 KiB: more than a pipe holds.
    for (int block = 0; block < 4; ++block) print_a_lot("crash_then_exit_crashes");
    crash_meets_exit.arrive_and_wait();
    *unmapped = 1;
}

HARNESS_TEST(crash_then_exit_exits) {
    std::cout << "waiting for the crash report to begin\n";
    crash_meets_exit.arrive_and_wait();
    while (std::getchar() != EOF) {
    }
    std::fputs("calling exit\n", stdout);
    std::fflush(stdout);
    std::exit(0);
}

// The other way round: the exit's report (a JUnit document of 256 KiB of
// output, on a standard output nobody reads yet) is held up when the other
// test crashes. The crash must wait for the exit to end the process. The
// crashing test waits for its standard input to end, which the run's
// caller closes once the exit's line is out, and says on standard error
// (uncaptured, as C stdio is) that it goes on to crash.
Gate exit_meets_crash;

HARNESS_TEST(exit_then_crash_crashes) {
    exit_meets_crash.arrive_and_wait();
    while (std::getchar() != EOF) {
    }
    std::fputs("crashing\n", stderr);
    std::fflush(stderr);
    *unmapped = 1;
}

HARNESS_TEST(exit_then_crash_exits) {
    for (int block = 0; block < 4; ++block) print_a_lot("exit_then_crash_exits");
    exit_meets_crash.arrive_and_wait();
    std::exit(0);
}

// A thread that its test left behind crashes while the next test runs: the
// crash is the ended test's, not the running one's.
std::promise<void> crash_the_left_thread;

HARNESS_TEST(leaves_a_crashing_thread) {
    std::cout << "leaving a thread behind\n";
    std::thread([] {
        crash_the_left_thread.get_future().wait();
        std::cout << "the thread left behind is about to crash\n";
        *unmapped = 1;
    }).detach();
}

// Runs after the one above (by name).
HARNESS_TEST(leaves_a_crashing_thread_then_another_runs) {
    std::cout << "running when the thread left behind crashes\n";
    crash_the_left_thread.set_value();
    never.wait(false);
}

// Aborts on the worker's thread after the test has ended, as the thread
// ends: the crash is still the test's.
struct AbortsWhenDestroyed {
    bool touched = false;
    ~AbortsWhenDestroyed() { std::abort(); }
};

// The pattern our own code avoids, written here on purpose.
thread_local AbortsWhenDestroyed aborts_when_destroyed;  // thread-local-rule: exempt

HARNESS_TEST(aborts_in_a_thread_local_destructor) {
    std::cout << "touching a thread_local that aborts when destroyed\n";
    aborts_when_destroyed.touched = true;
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
