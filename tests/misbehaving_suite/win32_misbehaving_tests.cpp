// Tests that meet what only Windows has: a fault that the system's own code
// raises and handles itself. A suite of its own for the Windows build, run
// by win32_misbehaving_runs_test.cpp.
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

int main() {
    platform::use_binary_standard_streams();
    harness::run_harness(harness::static_test_table());
    return 0;
}
