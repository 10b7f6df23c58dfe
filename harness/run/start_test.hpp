#pragma once
// Starting one test: settled at once when it is ignored, measured on the
// calling thread when it is a benchmark of a --bench run, otherwise run on
// a worker thread named after it.

#include <cstddef>
#include <memory>
#include <optional>

#include "harness/model/test_options.hpp"
#include "harness/registration.hpp"
#include "harness/run/run_one_test.hpp"
#include "platform/env.hpp"
#include "platform/thread.hpp"

namespace harness {

// What a worker whose thread the system ended on the spot is settled with:
// such a thread sends no result of its own.
inline constexpr const char* thread_gone_message =
    "the test's thread was ended by the system before the test finished (a stack overflow that left no room "
    "to report it, or TerminateThread)";

// The worker's handle, or none when the test was settled on the calling
// thread (ignored, a benchmark, or the system's thread limit reached).
// Any other refusal to start a thread stops the program on the main thread.
// Where the system can end a thread without anything of the thread running
// (platform::Thread::watch_end), the end of a worker that sent no result
// sends one in its place, Failed with thread_gone_message, so that the run
// never waits for a worker that is gone. (A worker ended between its send
// and noting it would be settled twice: the run loop takes the first
// result of each test and drops the rest.)
std::optional<platform::Thread> start_test(const TestOptions& options, bool force_ignore, std::size_t id,
                                           const RegisteredTest& test, const std::shared_ptr<ResultChannel>& results);

// A worker's stack reservation from MIN_STACK: a decimal number of bytes
// (with an optional leading "+"); 2 MiB when unset, not Unicode or not a
// number. start_test reads the variable once per process.
std::size_t worker_stack_size(const platform::EnvVar& min_stack);

}  // namespace harness
