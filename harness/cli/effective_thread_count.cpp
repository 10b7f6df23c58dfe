/*
 * Settles the number of test threads from the first source that gives one: the option,
 * TEST_THREADS, then the processor count.
 */
#include "harness/cli/effective_thread_count.hpp"

#include "harness/text/numbers.hpp"
#include "harness/failure/fatal.hpp"
#include "platform/env.hpp"
#include "platform/thread.hpp"

namespace harness {

std::uint64_t effective_thread_count(const TestOptions& options) {
    return effective_thread_count(options, platform::get_env);
}

// The environment reader is a parameter, so a caller can supply its own variables.
std::uint64_t effective_thread_count(const TestOptions& options, const EnvReader& env) {
    if (options.test_threads) return *options.test_threads;
    platform::EnvVar var = env("TEST_THREADS");
    if (var.is_set()) {
        auto threads = parse_decimal_u64(var.value);
        // Zero is refused like text that does not parse.
        if (!threads || threads.value() == 0) {
            stop_on_main_thread("TEST_THREADS is `" + var.value + "`, should be a positive integer.");
        }
        return threads.value();
    }
    std::size_t processors = platform::available_parallelism();
    // An unknown processor count of 0 becomes one thread.
    return processors == 0 ? 1 : processors;
}

}  // namespace harness
