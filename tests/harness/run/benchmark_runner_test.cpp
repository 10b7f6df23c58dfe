// The benchmark runner: the summary of samples, and the outcome of a
// benchmark that measures, never calls iter, or fails.
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/test_entries.hpp"
#include "harness/bencher.hpp"
#include "harness/internal/run/benchmark_runner.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/failure.hpp"
#include "harness/internal/failure/failure_report.hpp"

namespace loop_test {
namespace {

// The expected fields are median, spread, MB/s and sum. Samples may come unsorted: 30, 10, 20 have
// median 20 and spread 30 - 10 = 20, and 0 bytes give 0 MB/s. An even count averages the two
// middle samples, (20 + 30) / 2 = 25.
TEST(BenchmarkRunner, SummaryHasMedianSpreadThroughputAndSum) {
    const std::vector<double> odd{30, 10, 20};
    EXPECT_EQ(harness::summarize_samples(odd, 0), (harness::BenchSummary{20, 20, 0, 60}));
    const std::vector<double> even{40, 10, 20, 30};
    // 2000 bytes in 25 ns: 80 bytes per ns, 80,000 MB/s.
    EXPECT_EQ(harness::summarize_samples(even, 2000), (harness::BenchSummary{25, 30, 80'000, 100}));
    // A median below 1 ns counts as 1 ns for the throughput: 1 byte gives 1000 MB/s, where
    // dividing by 0.25 would give 4000.
    const std::vector<double> sub_nanosecond{0.25};
    EXPECT_EQ(harness::summarize_samples(sub_nanosecond, 1).mb_per_s, 1000u);
}

void sums(harness::Bencher& timer) {
    // Filled outside the closure, so that iter repeats the summing alone.
    std::vector<int> data(256, 1);
    timer.bytes = data.size() * sizeof(int);
    timer.iter([&] {
        int sum = 0;
        for (int value : data) sum += value;
        return sum;
    });
}
void never_iterates(harness::Bencher&) {}
void fails_inside(harness::Bencher& timer) {
    timer.iter([] { harness::raise_failure("bench broke"); });
}

TEST(BenchmarkRunner, MeasuresSettlesAndReportsFailures) {
    // The last check needs both: it looks for the failure's text in the captured output.
    harness::install_output_capture();
    harness::install_failure_reporter();

    harness::FinishedTest measured = harness::run_benchmark(4, entry("sums", &sums), false);
    EXPECT_EQ(measured.id, 4u);
    const auto* bench = measured.outcome.get_if<harness::TestOutcome::Bench>();
    ASSERT_NE(bench, nullptr);
    EXPECT_GT(bench->summary.median_ns, 0);
    // Equal samples have a spread of 0, so only the median must be above zero.
    EXPECT_GE(bench->summary.deviation_ns, 0);
    EXPECT_GT(bench->summary.mb_per_s, 0u);

    EXPECT_TRUE(harness::run_benchmark(0, entry("never", &never_iterates), false).outcome.is<harness::TestOutcome::Ok>());

    harness::FinishedTest failed = harness::run_benchmark(0, entry("fails", &fails_inside), false);
    EXPECT_TRUE(failed.outcome.is<harness::TestOutcome::Failed>());
    EXPECT_NE(failed.captured.find("bench broke"), std::string::npos);
}

}  // namespace
}  // namespace loop_test
