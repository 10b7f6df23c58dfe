#pragma once
// Which registered tests a run or a listing takes, in which order, and the
// shuffle seed in force.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/model/test_options.hpp"
#include "harness/registration.hpp"
#include "platform/error.hpp"

namespace harness {

// The entries that survive the filters, the skip values, the should-panic
// exclusion and the ignored selection, in table order; an entry's ignore
// flag may be cleared (--include-ignored, --ignored).
std::vector<RegisteredTest> select_tests(const TestOptions& options, std::span<const RegisteredTest> table);

// The seed of a run: --shuffle-seed / TEST_SHUFFLE_SEED when given, else the
// wall clock in nanoseconds (low 64 bits) when shuffling is asked for, else
// none. A clock set before 1970 is a fatal setting.
platform::Result<std::optional<std::uint64_t>, FatalSetting> effective_seed(const TestOptions& options);

// "test" or "benchmark".
std::string_view kind_word(const RegisteredTest& test);

}  // namespace harness
