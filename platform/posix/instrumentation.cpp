// Weak references to the runtimes' own entries: null where the program is
// linked without them. GCC's runtime is a static archive, whose public
// __gcov_dump sits in a member that nothing else pulls into the link;
// __gcov_exit (what its exit handler calls) sits in the member that every
// instrumented file pulls in. Clang's runtime has __gcov_dump beside what
// instrumented files use.
#include "platform/instrumentation.hpp"

extern "C" {
void __gcov_dump() __attribute__((weak));
void __gcov_exit() __attribute__((weak));
int __lsan_do_recoverable_leak_check() __attribute__((weak));
}

namespace platform {

void write_coverage_counts() noexcept {
    if (&__gcov_dump != nullptr) {
        __gcov_dump();
    } else if (&__gcov_exit != nullptr) {
        __gcov_exit();
    }
}

bool leak_check_finds_leaks() noexcept {
    return &__lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0;
}

}  // namespace platform
