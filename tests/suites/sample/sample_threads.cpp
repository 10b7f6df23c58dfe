// Output from threads started the way C++ code starts them, not through
// the harness: std::thread and std::async. Their lines land in the test's
// captured output like the test's own.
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
