#pragma once
// The measured loop of the thread-start benchmark: COUNT threads started
// with std::thread and joined one after another, each doing nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace thread_start_bench {

// Nanoseconds per start and join.
inline double time_starts(long count) {
    auto begin = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) std::thread([] {}).join();
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / static_cast<double>(count);
}

inline long count_argument(int argc, char** argv, int index) {
    long count = argc > index ? std::atol(argv[index]) : 0;
    if (count <= 0) {
        std::fputs("the thread count must be a positive number\n", stderr);
        std::exit(2);
    }
    return count;
}

}  // namespace thread_start_bench
