#pragma once
// The harness entry: what a test executable's main calls with its test
// table. Reads the process's arguments and environment itself, then shows
// the help, lists, or runs the tests and reports them.
//
// Returns only when the process is to end with status 0 (help shown,
// listing written, every selected test passed). Otherwise it ends the
// process itself with status 101: an option error, an output error, a
// failed test, or a failure of the harness itself.

#include <span>

#include "harness/registration.hpp"

namespace harness {

void run_harness(std::span<const RegisteredTest* const> table);

}  // namespace harness
