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
#include <vector>

namespace harness {

class Bencher {
public:
    // Bytes one iteration processes; 0 for no throughput figure.
    std::uint64_t bytes = 0;

    template <typename F>
    void iter(F&& body) {
        using Body = std::remove_reference_t<F>;
        run_iterations(
            [](void* context) {
                if constexpr (std::is_void_v<decltype((*static_cast<Body*>(context))())>) {
                    (*static_cast<Body*>(context))();
                } else {
                    auto result = (*static_cast<Body*>(context))();
                    keep(&result);
                }
            },
            &body);
    }

    // Used by the benchmark runner (harness/internal/run/benchmark_runner.hpp).
    enum class Mode { Once, Measure };
    explicit Bencher(Mode mode) : mode_(mode) {}
    Mode mode() const { return mode_; }

    // Measure mode: nanoseconds per iteration of each sample taken by the
    // last iter call; empty when iter was never called.
    const std::vector<double>& samples_ns() const { return samples_ns_; }

private:
    // The body's result counts as used, so the compiler cannot drop the
    // work that made it.
    template <typename T>
    static void keep(T* value) {
        asm volatile("" : : "r"(value) : "memory");
    }

    void run_iterations(void (*body)(void*), void* context);
    Mode mode_;
    std::vector<double> samples_ns_;
};

}  // namespace harness
