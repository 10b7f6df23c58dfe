#pragma once
// The listing (--list).

#include <span>
#include <string_view>

#include "harness/internal/model/test_options.hpp"
#include "harness/registration.hpp"
#include "platform/error.hpp"

namespace harness {

// "test" or "benchmark".
std::string_view kind_word(const RegisteredTest& test);

// --list: writes the selected entries through the listing report of the
// chosen format, and the log file lines. The first output error is
// returned (the log file is created before anything is listed).
platform::Result<void> list_tests(const TestOptions& options, std::span<const RegisteredTest> table);

}  // namespace harness
