#pragma once
// The benchmark timer a benchmark function is given:
//
//     HARNESS_BENCH(sums_a_vector, timer) {
//         std::vector<int> data(1000, 1);
//         timer.bytes = data.size() * sizeof(int);  // optional: throughput
//         timer.iter([&] { return std::accumulate(data.begin(), data.end(), 0); });
//     }
//
// iter times repeated calls of the body. Run as a benchmark (--bench), it
// takes timed samples and the outcome shows their median and spread in
// nanoseconds per iteration; run as a plain test, the body runs once.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace harness {

class Bencher {
public:
    // Bytes one iteration processes; 0 for no throughput figure.
    std::uint64_t bytes = 0;

    template <typename F>
    void iter(F&& body) {
        using Body = std::remove_reference_t<F>;
        run_iterations([](void* context) { (void)(*static_cast<Body*>(context))(); }, &body);
    }

    // Used by the benchmark runner (harness/run/benchmark_runner.hpp).
    enum class Mode { Once, Measure };
    explicit Bencher(Mode mode) : mode_(mode) {}
    Mode mode() const { return mode_; }

private:
    void run_iterations(void (*body)(void*), void* context);
    Mode mode_;
};

}  // namespace harness
