// Tests that end the process by the system's own calls, ExitProcess and
// TerminateProcess of the process itself, as a test may that talks to
// Windows directly. Windows only.
#include <windows.h>

#include <iostream>

#include "harness/registration.hpp"

HARNESS_TEST(ends_by_exit_process) {
    std::cout << "about to call ExitProcess\n";
    ExitProcess(0);
}

HARNESS_TEST(ends_by_terminate_process) {
    std::cout << "about to call TerminateProcess\n";
    TerminateProcess(GetCurrentProcess(), 0);
}
