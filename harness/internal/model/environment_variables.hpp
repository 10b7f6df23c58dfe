#pragma once
// Every environment variable the harness reads: its name, what reads it and
// when. The harness reads each by its name here, through the EnvReader that
// the entry hands on (env_reader.hpp); only TERM and MSYSCON are read by the
// platform layer itself, when it picks the terminal of standard output.
// Nothing else of the environment changes what the harness does, so this is
// also what a test clears to run the harness as a user would.

#include <string_view>

namespace harness {

namespace variables {
inline constexpr std::string_view allow_unstable_options = "ALLOW_UNSTABLE_OPTIONS";
inline constexpr std::string_view test_nocapture = "TEST_NOCAPTURE";
inline constexpr std::string_view test_shuffle = "TEST_SHUFFLE";
inline constexpr std::string_view test_shuffle_seed = "TEST_SHUFFLE_SEED";
inline constexpr std::string_view test_threads = "TEST_THREADS";
inline constexpr std::string_view test_time_unit = "TEST_TIME_UNIT";
inline constexpr std::string_view test_time_integration = "TEST_TIME_INTEGRATION";
inline constexpr std::string_view test_time_doctest = "TEST_TIME_DOCTEST";
inline constexpr std::string_view test_total_shards = "TEST_TOTAL_SHARDS";
inline constexpr std::string_view test_shard_index = "TEST_SHARD_INDEX";
inline constexpr std::string_view test_shard_status_file = "TEST_SHARD_STATUS_FILE";
inline constexpr std::string_view min_stack = "MIN_STACK";
inline constexpr std::string_view backtrace = "BACKTRACE";
inline constexpr std::string_view term = "TERM";
inline constexpr std::string_view msyscon = "MSYSCON";
}  // namespace variables

struct EnvironmentVariable {
    std::string_view name;
    std::string_view read_by;
    std::string_view read_when;
};

inline constexpr EnvironmentVariable environment_variables[] = {
    {variables::allow_unstable_options, "the unlock of unstable options (cli/validate.cpp)", "when -Z is given"},
    {variables::test_nocapture, "the no-capture row of the option table (cli/option_table.cpp)",
     "while the options are checked, unless --no-capture or --nocapture is given"},
    {variables::test_shuffle, "the shuffle row of the option table",
     "while the options are checked, when unlocked and --shuffle is absent"},
    {variables::test_shuffle_seed, "the shuffle-seed row of the option table",
     "while the options are checked, when unlocked and --shuffle-seed is absent"},
    {variables::test_threads, "effective_thread_count (run/effective_thread_count.cpp)",
     "when a run starts (never for the help or a listing), unless --test-threads is given"},
    {variables::test_time_unit, "make_time_limits (cli/time_limit_variables.cpp)",
     "while the options are checked, when unlocked and --report-time or --ensure-time is given"},
    {variables::test_time_integration, "make_time_limits", "after TEST_TIME_UNIT, when it was well formed"},
    {variables::test_time_doctest, "make_time_limits", "after TEST_TIME_INTEGRATION, when it was well formed"},
    {variables::test_total_shards, "read_shard (select/shard.cpp)", "when a run starts"},
    {variables::test_shard_index, "read_shard", "when a run starts"},
    {variables::test_shard_status_file, "the entry (entry/run_harness.cpp)",
     "when a run starts, once the shard was read"},
    {variables::min_stack, "worker_stack_reservation (run/start_worker.cpp)",
     "once per process, when the first run loop or worker starts"},
    {variables::backtrace, "the failure reporter (failure/failure_report.cpp)",
     "once per process, at the first failure report"},
    {variables::term, "the platform's terminal of standard output (platform/terminal.cpp)",
     "when a run or a listing makes its report"},
    {variables::msyscon, "the platform's terminal of standard output",
     "after TERM, when TERM is set and names no known terminal"},
};

}  // namespace harness
