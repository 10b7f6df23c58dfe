#pragma once
// Starting one test: settled at once when it is ignored, measured on the
// calling thread when it is a benchmark of a --bench run, otherwise run on
// a worker thread named after it.

#include <cstddef>
#include <optional>

#include "harness/internal/model/env_reader.hpp"
#include "harness/internal/model/test_options.hpp"
#include "harness/registration.hpp"
#include "harness/internal/run/worker.hpp"
#include "platform/env.hpp"
#include "platform/thread.hpp"

namespace harness {

// The worker's handle, or none when the test was settled on the calling
// thread (ignored, a benchmark, or the system's thread limit reached).
// Any other refusal to start a thread stops the program on the main thread.
// The worker sends its result into `results`, which must outlive it: the
// caller keeps it until the worker is joined, and for good when it leaves
// the worker running (harness/internal/run/execute_tests.cpp). The worker
// holds no count of its own on it, which every test's start and end would
// change on a cache line that the main thread and the workers share.
std::optional<platform::Thread> start_test(const TestOptions& options, bool force_ignore, std::size_t id,
                                           const RegisteredTest& test, ResultChannel& results);

// A worker's stack reservation from MIN_STACK: a decimal number of bytes
// (with an optional leading "+"); 2 MiB when unset, not Unicode or not a
// number.
std::size_t worker_stack_size(const platform::EnvVar& min_stack);

// The stack reservation of every worker start_test starts: MIN_STACK's, read
// once per process, at the first call (the run loop's start or the first
// worker's).
std::size_t worker_stack_reservation();

// Where start_test reads MIN_STACK: the process's own environment until the
// entry hands in its env, before the run. Call on the thread that starts
// the tests.
void read_worker_settings_from(const EnvReader& env);

}  // namespace harness
