#pragma once
// The harness entries: what a test executable's main calls with its test
// table. Each reads the process's arguments and environment itself, then
// shows the help, lists, or runs the tests and reports them.
//
// run_harness returns only when the process is to end with status 0 after
// the help or a listing. After a run it ends the process itself, without
// running static destructors under threads that a test may have left
// running: status 0 when every selected test passed, 101 for a failed
// test, an option error, an output error, or a failure of the harness
// itself. Before it ends the process it writes the coverage counts of a
// program built with --coverage and runs the leak check of one built with
// LeakSanitizer (Linux), which the end of main would have done; a leak
// found then fails the run (101), after the sanitizer's report.
//
// run_tests does the same and returns the status instead of ending the
// process, for a main of one's own with work before and after the tests
// (a suite-wide fixture):
//
//     int main() {
//         Database database = start_database();
//         const int status = harness::run_tests(harness::static_test_table());
//         database.stop();
//         return status;
//     }
//
// Its threads that a test left running go on; a return from main then
// runs the static destructors beside them, and the end of main writes the
// coverage counts and runs the leak check as in any program. A failure of
// the harness itself (a malformed variable such as TEST_THREADS, a thread
// that cannot be started) still ends the process with 101. Call it once.
//
// While a run is in progress a crash names the running tests, and a call of
// exit, _exit, _Exit, quick_exit (Linux) or ExitProcess (Windows) ends the
// process with 101 (harness/internal/run/running_tests.hpp).
//
// Sharding, for CI systems that split a suite over machines (Bazel's
// protocol): with TEST_TOTAL_SHARDS and TEST_SHARD_INDEX set, a run takes
// only the selected tests whose position among them, counted from 0, leaves
// TEST_SHARD_INDEX when divided by TEST_TOTAL_SHARDS; the others count as
// filtered out. So each test runs in exactly one of the shards. A run
// creates the file TEST_SHARD_STATUS_FILE names, when it is set. A listing
// lists every selected test; without the variables nothing changes.

#include <span>

#include "harness/registration.hpp"

namespace harness {

void run_harness(std::span<const RegisteredTest* const> table);

int run_tests(std::span<const RegisteredTest* const> table);

}  // namespace harness
