// Thread starts in a program with the harness, so through the thread-start
// hook, in one of three states:
//   not-installed  capture (and with it the thread-start rule) not installed
//   no-target      installed, the starting thread without a capture target
//   target         installed, the starting thread with one (each new
//                  thread inherits it)
// Usage: thread_start_hooked MODE COUNT    prints nanoseconds per start and join
#include <cstdio>
#include <memory>
#include <string>

#include "harness/internal/capture/capture.hpp"
#include "timing.hpp"

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    long count = thread_start_bench::count_argument(argc, argv, 2);
    if (mode != "not-installed" && mode != "no-target" && mode != "target") {
        std::fputs("usage: thread_start_hooked not-installed|no-target|target COUNT\n", stderr);
        return 2;
    }
    if (mode != "not-installed") harness::install_output_capture();
    if (mode == "target") harness::set_capture_target(std::make_shared<harness::CaptureBuffer>());
    thread_start_bench::time_starts(count / 10 + 1);  // warm-up
    double per_start = thread_start_bench::time_starts(count);
    harness::clear_capture_target();
    std::printf("%.0f\n", per_start);
    return 0;
}
