// The benchmark timer and the runner: enough samples for a stable median,
// quickly (about 1 s at most per benchmark).
#include "harness/internal/run/benchmark_runner.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "harness/bencher.hpp"
#include "harness/internal/run/captured_call.hpp"
#include "platform/clock.hpp"

namespace harness {

namespace {

using namespace std::chrono_literals;

// A sample runs the body enough times to take at least this long, so the
// clock's resolution does not show in the figure.
constexpr auto sample_floor = 1ms;
// Sampling ends sooner than this when the time budget runs out, so a slow body yields fewer
// samples.
constexpr std::size_t wanted_samples = 50;
// Covers the search for the iteration count and the sampling together. It is checked only between
// timings, so a single long call of the body can overrun it.
constexpr auto time_budget = 1s;
constexpr std::uint64_t most_iterations = std::uint64_t{1} << 40;

// The figure includes the loop and the call through the pointer, not the body's own work alone.
std::chrono::nanoseconds time_iterations(void (*body)(void*), void* context, std::uint64_t iterations) {
    const auto started = platform::monotonic_now();
    for (std::uint64_t k = 0; k < iterations; ++k) body(context);
    return platform::monotonic_now() - started;
}

}  // namespace

void Bencher::run_iterations(void (*body)(void*), void* context) {
    if (mode_ == Mode::Once) {
        body(context);
        return;
    }
    // A second call on the same Bencher discards the first one's samples, so the summary describes
    // the last call.
    samples_ns_.clear();
    const auto started = platform::monotonic_now();
    std::uint64_t iterations = 1;
    std::chrono::nanoseconds took = time_iterations(body, context, iterations);
    // Doubles the count until one timing reaches the floor. A body of 300 ns stops at 4096
    // iterations (about 1.23 ms), since 2048 take only about 0.61 ms.
    while (took < sample_floor && iterations < most_iterations && platform::monotonic_now() - started < time_budget) {
        iterations *= 2;
        took = time_iterations(body, context, iterations);
    }
    // The timing that settled the count is kept as the first sample. Even a body that uses up the
    // whole budget in one call therefore leaves one sample, which summarize_samples needs.
    samples_ns_.push_back(double(took.count()) / double(iterations));
    while (samples_ns_.size() < wanted_samples && platform::monotonic_now() - started < time_budget) {
        samples_ns_.push_back(double(time_iterations(body, context, iterations).count()) / double(iterations));
    }
}

BenchSummary summarize_samples(std::span<const double> samples_ns, std::uint64_t bytes) {
    std::vector<double> sorted(samples_ns.begin(), samples_ns.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    // An even count has no middle sample, so the two around the middle are averaged: indices 24
    // and 25 of 50.
    const double median = sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    BenchSummary summary;
    summary.median_ns = median;
    summary.deviation_ns = sorted.back() - sorted.front();
    for (double sample : sorted) summary.sum_ns += sample;
    // Bytes per nanosecond times 1000 is MB/s; a whole nanosecond at least.
    const std::uint64_t whole_ns = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(median));
    // The median's fraction is dropped first: 4096 bytes at 512.7 ns gives 4096000 / 512 = 8000.
    // The lower bound of 1 prevents a division by zero for a median under 1 ns.
    summary.mb_per_s = bytes * 1000 / whole_ns;
    return summary;
}

FinishedTest run_benchmark(std::size_t id, const RegisteredTest& benchmark, bool no_capture) {
    Bencher timer(Bencher::Mode::Measure);
    // A failure raised in the benchmark does not leave this call; it comes back as the payload.
    // The empty return value stands for success.
    CapturedCall call = call_captured(benchmark.descriptor, no_capture, [&]() -> std::optional<std::string> {
        benchmark.function.call_benchmark(timer);
        return std::nullopt;
    });

    TestOutcome outcome;
    // Tested before the samples, because a benchmark can fail after its timing is done and must
    // then not be reported as measured.
    if (call.payload) {
        outcome = TestOutcome::Failed{};
    } else if (!timer.samples_ns().empty()) {
        outcome = TestOutcome::Bench{summarize_samples(timer.samples_ns(), timer.bytes)};
    }
    return FinishedTest{id, benchmark.descriptor, std::move(outcome), std::nullopt, std::move(call.captured)};
}

}  // namespace harness
