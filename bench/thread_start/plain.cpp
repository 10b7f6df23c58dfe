// The floor: thread starts in a program without the thread-start hook.
// Usage: thread_start_plain COUNT    prints nanoseconds per start and join
#include <cstdio>

#include "timing.hpp"

int main(int argc, char** argv) {
    long count = thread_start_bench::count_argument(argc, argv, 1);
    thread_start_bench::time_starts(count / 10 + 1);  // warm-up
    std::printf("%.0f\n", thread_start_bench::time_starts(count));
    return 0;
}
