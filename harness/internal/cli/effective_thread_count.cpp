/*
 * Tries the sources in order and stops at the first that answers, so a given option means the
 * environment variable is not even read or checked.
 */
#include "harness/internal/cli/effective_thread_count.hpp"

#include "harness/internal/cli/option_settings.hpp"
#include "platform/thread.hpp"

namespace harness {

std::uint64_t effective_thread_count(const TestOptions& options, const EnvReader& env) {
    if (options.test_threads) return *options.test_threads;
    if (auto threads = number_variable(OptionId::TestThreads, env)) return *threads;
    std::size_t processors = platform::available_parallelism();
    return processors == 0 ? 1 : processors;
}

}  // namespace harness
