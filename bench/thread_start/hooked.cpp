// Thread starts in a program with the harness, so through the thread-start
// hook, in one of three states:
//   not-installed  before the harness has run: capture (and with it the
//                  thread-start rule) not installed
//   no-target      after a run that captured output (the rule installed),
//                  on the main thread, which has no capture target
//   target         in a test, whose thread has one (each new thread
//                  inherits it)
// Usage: thread_start_hooked MODE COUNT
// The last line is nanoseconds per start and join; the harness's report of
// its run comes before it.
#include <cstdio>
#include <string>

#include "harness/registration.hpp"
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "timing.hpp"

namespace {

long count = 0;
double per_start = 0;

void time_starts() {
    thread_start_bench::time_starts(count / 10 + 1);  // warm-up
    per_start = thread_start_bench::time_starts(count);
}

}  // namespace

// The harness takes the arguments for name filters: only the mode "target"
// selects this test.
HARNESS_TEST(target) { time_starts(); }

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    count = thread_start_bench::count_argument(argc, argv, 2);
    if (mode != "not-installed" && mode != "no-target" && mode != "target") {
        std::fputs("usage: thread_start_hooked not-installed|no-target|target COUNT\n", stderr);
        return 2;
    }
    if (mode != "not-installed" && harness::run_tests(harness::static_test_table()) != 0) return 1;
    if (mode != "target") time_starts();
    std::printf("%.0f\n", per_start);
    return 0;
}
