// Tests that meet what only Windows has: a fault that the system's own code
// raises and handles itself, and a thread that the system ends on the spot,
// with nothing of the thread running any more. A suite of its own for the
// Windows build, run by win32_misbehaving_runs_test.cpp.
#include <windows.h>

#include <cstdint>
#include <iostream>

#include "harness/assertions.hpp"
#include "harness/failure.hpp"
#include "harness/registration.hpp"
#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/stdio.hpp"

namespace {

// Never mapped, as in misbehaving_tests.cpp.
const void* volatile unmapped = reinterpret_cast<const void*>(std::uintptr_t{16});

}  // namespace

// IsBadReadPtr reads the address inside a handler of its own and answers
// with what came of it: the fault is no crash.
HARNESS_TEST(asks_the_system_about_a_bad_address) {
    if (!IsBadReadPtr(unmapped, 4)) harness::raise_failure("IsBadReadPtr read an unmapped address");
    std::cout << "IsBadReadPtr said the address is bad\n";
}

// Ends its own thread as the system would after an overflow it cannot
// report: no handler, no thread-end call, no result sent from the thread.
HARNESS_TEST(thread_terminated) {
    std::cout << "about to be terminated\n";
    TerminateThread(GetCurrentThread(), 3);
}

// Runs after the one above (by name), to show that the run goes on.
HARNESS_TEST(thread_untouched) { std::cout << "ran to its end\n"; }

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
