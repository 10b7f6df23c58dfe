// The entry of a generated suite run by this harness: the same start-up as
// the product's own entry. With MAIN_THREAD_TIMES set (bench/main_thread_cost.sh)
// the run returns here instead of ending the process, and the processor
// time of this thread, which alone starts, receives, joins and reports,
// goes to standard error as "main_thread_us USER SYSTEM".
#include <cstdio>

#include "harness/registry.hpp"
#include "harness/run_harness.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/stdio.hpp"

int main() {
    platform::use_binary_standard_streams();
    const auto table = harness::static_test_table();
    if (!platform::get_env("MAIN_THREAD_TIMES").is_set()) {
        harness::run_harness(table);
        return 0;
    }
    const int status = harness::run_tests(table);
    const platform::ThreadTimes times = platform::current_thread_times();
    std::fprintf(stderr, "main_thread_us %lld %lld\n", static_cast<long long>(times.user.count()),
                 static_cast<long long>(times.system.count()));
    return status;
}
