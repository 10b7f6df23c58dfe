#pragma once
// Runs a benchmark entry (--bench) on the calling thread and settles its
// outcome: Bench with the summary of its samples, Ok when it never called
// iter, Failed when it raised a failure.

#include <cstddef>
#include <span>

#include "harness/registration.hpp"
#include "harness/internal/model/outcome.hpp"
#include "harness/internal/model/run_event.hpp"

namespace harness {

// Median, spread (largest minus smallest) and sum of the samples, and the
// throughput for bytes per iteration (0 when bytes is 0). Samples in
// nanoseconds per iteration; at least one.
BenchSummary summarize_samples(std::span<const double> samples_ns, std::uint64_t bytes);

// The benchmark's result, its output captured unless no_capture is set.
FinishedTest run_benchmark(std::size_t id, const RegisteredTest& benchmark, bool no_capture);

}  // namespace harness
