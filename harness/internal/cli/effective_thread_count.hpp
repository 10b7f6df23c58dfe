#pragma once
// How many tests a run starts at once.

#include <cstdint>

#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/model/test_options.hpp"
#include "harness/internal/model/env_reader.hpp"
#include "platform/error.hpp"

namespace harness {

// test_threads when given, else TEST_THREADS read through env, else the
// number of logical processors available to the process (1 when the system
// reports none). Never 0. For a run only: a malformed TEST_THREADS is a
// fatal setting, which help and listing must not meet.
platform::Result<std::uint64_t, FatalSetting> effective_thread_count(const TestOptions& options, const EnvReader& env);

}  // namespace harness
