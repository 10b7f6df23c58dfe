/*
 * Settles how many tests run at once by asking three sources in turn and stopping at the first
 * that answers, so a malformed variable goes unnoticed when the option was given.
 */
#include "harness/internal/cli/effective_thread_count.hpp"

#include "harness/internal/cli/option_settings.hpp"
#include "platform/thread.hpp"

namespace harness {

platform::Result<std::uint64_t, FatalSetting> effective_thread_count(const TestOptions& options, const EnvReader& env) {
    if (options.test_threads) return *options.test_threads;
    auto threads = number_variable(OptionId::TestThreads, env);
    if (!threads) return platform::Unexpected{threads.error()};
    if (threads.value()) return *threads.value();
    std::size_t processors = platform::available_parallelism();
    return processors == 0 ? std::uint64_t{1} : std::uint64_t{processors};
}

}  // namespace harness
