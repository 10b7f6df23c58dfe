#pragma once
// The harness entry: what a test executable's main calls with its test
// table. Reads the process's arguments and environment itself, then shows
// the help, lists, or runs the tests and reports them.
//
// Returns only when the process is to end with status 0 after the help or
// a listing. After a run it ends the process itself, without running
// static destructors under threads that a test may have left running:
// status 0 when every selected test passed, 101 for a failed test, an
// option error, an output error, or a failure of the harness itself. While
// a run is in progress a crash names the running tests, and a call of exit,
// _exit, _Exit, quick_exit (Linux) or ExitProcess (Windows) ends the
// process with 101 (harness/internal/run/running_tests.hpp).

#include <span>

#include "harness/registration.hpp"

namespace harness {

void run_harness(std::span<const RegisteredTest* const> table);

}  // namespace harness
