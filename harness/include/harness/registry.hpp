#pragma once
// The registry of tests: the static test table that the process entry hands
// to the harness, and the wrapper through which the harness calls a plain
// test function.

#include <optional>
#include <string>
#include <vector>

#include "harness/registration.hpp"

namespace harness {

// Every test registered before this call (through harness/registration.hpp
// or a TestRegistration of its own), in ascending byte order of name; tests
// of the same name keep no particular order among themselves. Registrations
// are made while static objects are constructed, so call this once main has
// started.
std::vector<const RegisteredTest*> static_test_table();

// The test wrapper: calls a plain test function (kind Test) and applies the
// termination-value rule. Returns no text on success (status 0, or a function
// that returns nothing), and otherwise the failure text of
// termination_failure_text. A failure raised inside the function passes
// through. A benchmark or a function made at run time is not a plain test:
// passing one raises a failure that says so.
std::optional<std::string> run_test_function(const TestFunction& function);

// "the test returned a termination value with a non-zero status code ({})
// which indicates a failure", the status as a signed decimal.
std::string termination_failure_text(int status);

}  // namespace harness
