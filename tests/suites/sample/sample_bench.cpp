// Benchmarks. Run with --bench they are measured; in an ordinary run the
// body runs once, as a test.
#include <numeric>
#include <vector>

#include "harness/registration.hpp"
#include "harness/bencher.hpp"

// With a throughput figure: the bytes one iteration reads.
HARNESS_BENCH(bench_sum_vector, timer) {
    std::vector<int> data(1000, 1);
    timer.bytes = data.size() * sizeof(int);
    timer.iter([&] { return std::accumulate(data.begin(), data.end(), 0); });
}

// Without one. Its shorter name is padded to the longest benchmark name.
HARNESS_BENCH(bench_nothing, timer) {
    timer.iter([] {});
}
