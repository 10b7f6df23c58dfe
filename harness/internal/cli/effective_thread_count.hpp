#pragma once
// How many tests a run starts at once.

#include <cstdint>

#include "harness/internal/model/test_options.hpp"
#include "harness/internal/model/env_reader.hpp"

namespace harness {

// test_threads when given, else TEST_THREADS read through env, else the
// number of logical processors available to the process (1 when the system
// reports none). Never 0. For a run only: a malformed TEST_THREADS stops
// the program (status 101), so help and listing must not ask.
std::uint64_t effective_thread_count(const TestOptions& options, const EnvReader& env);

}  // namespace harness
