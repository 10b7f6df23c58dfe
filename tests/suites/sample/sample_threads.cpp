// Output from threads started the way C++ code starts them, not through
// the harness: std::thread and std::async. Their lines land in the test's
// captured output like the test's own. And C stdio, which no capture
// reaches: its lines go straight to standard output.
#include <cstdio>
#include <future>
#include <iostream>
#include <thread>

#include "harness/registration.hpp"

HARNESS_TEST(print_from_std_thread) {
    std::thread([] { std::cout << "hello from a std::thread\n"; }).join();
}

HARNESS_TEST(print_from_std_async) {
    std::async(std::launch::async, [] { std::cout << "hello from std::async\n"; }).get();
}

HARNESS_TEST(print_with_printf) { std::printf("hello from printf\n"); }
