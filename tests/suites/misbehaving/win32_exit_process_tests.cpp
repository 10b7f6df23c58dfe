// A test that ends the process by the system's own call, ExitProcess,
// as a test may that talks to Windows directly. Windows only.
#include <windows.h>

#include <iostream>

#include "harness/registration.hpp"

HARNESS_TEST(ends_by_exit_process) {
    std::cout << "about to call ExitProcess\n";
    ExitProcess(0);
}
