/*
 * Holds every option as one row of a compile-time table and answers lookups by id, by long name
 * and by short name. An id doubles as the row's index, so a lookup by id is plain indexing, and a
 * static_assert keeps rows and enumerators in step. Lookups by name walk the rows and return the
 * id, with which callers then fetch the row or file the occurrences. Row order is visible to
 * users: it sets the order of the help screen and decides which repeated option is reported first.
 */
#include "harness/internal/cli/option_table.hpp"

#include <array>

namespace harness {

namespace {

using enum OptionKind;
using enum ValueCheck;

// Multi-line help texts keep their continuation indent as written here; the
// help layout drops it together with the empty lines.
constexpr std::string_view color_help =
    "Configure coloring of output:\n"
    "            auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
    "            always = always colorize output;\n"
    "            never  = never colorize output;";

// The four names also stand in the row's hint and in checked_format, both in its comparisons and
// in its message. A format added in one place only would be advertised but refused, or accepted
// but not shown.
constexpr std::string_view format_help =
    "Configure formatting of output:\n"
    "            pretty = Print verbose output;\n"
    "            terse  = Display one character per test;\n"
    "            json   = Output a json document;\n"
    "            junit  = Output a JUnit document";

// Belongs to the one row without a long name, so users write it as "-Z unstable-options". The
// row's value check is None, so the value rules in the option settings do not test it.
constexpr std::string_view unstable_help =
    "Enable nightly-only flags:\n"
    "            unstable-options = Allow use of experimental features";

// The variable names repeat the literals that make_time_limits reads, so a rename must touch both.
// The example `500,2000` is split at the comma into a warn time of 500 and a critical time of
// 2000; a warn time above the critical one is refused, and equal times pass.
constexpr std::string_view report_time_help =
    "Show execution time of each test.\n"
    "\n"
    "            Threshold values for colorized output can be configured via\n"
    "            `TEST_TIME_UNIT`, `TEST_TIME_INTEGRATION` and\n"
    "            `TEST_TIME_DOCTEST` environment variables.\n"
    "\n"
    "            Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
    "            Durations must be specified in milliseconds, e.g. `500,2000` means that the warn time\n"
    "            is 0.5 seconds, and the critical time is 2 seconds.\n"
    "\n"
    "            Not available for --format=terse";

// Although only the critical time acts as the limit here, the variable must still hold both
// numbers: "2000" alone has no comma and is reported as malformed.
constexpr std::string_view ensure_time_help =
    "Treat excess of the test execution time limit as error.\n"
    "\n"
    "            Threshold values for this option can be configured via\n"
    "            `TEST_TIME_UNIT`, `TEST_TIME_INTEGRATION` and\n"
    "            `TEST_TIME_DOCTEST` environment variables.\n"
    "\n"
    "            Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
    "\n"
    "            `CRITICAL_TIME` here means the limit that should not be exceeded by test.\n"
    "            ";

// Each entry: id, short name, long name, hint, kind, value check, variable,
// unstable, shown in the help; then its help text.
constexpr std::array<OptionDefinition, option_count> table{{
    {OptionId::IncludeIgnored, "", "include-ignored", "", Flag, None, "", false, true,
     "Run ignored and not ignored tests"},
    {OptionId::Ignored, "", "ignored", "", Flag, None, "", false, true,
     "Run only ignored tests"},
    {OptionId::ForceRunInProcess, "", "force-run-in-process", "", Flag, None, "", true, true,
     "Forces tests to run in-process when panic=abort"},
    {OptionId::ExcludeShouldPanic, "", "exclude-should-panic", "", Flag, None, "", true, true,
     "Excludes tests marked as should_panic"},
    {OptionId::Test, "", "test", "", Flag, None, "", false, true,
     "Run tests and not benchmarks"},
    {OptionId::Bench, "", "bench", "", Flag, None, "", false, true,
     "Run benchmarks instead of tests"},
    {OptionId::List, "", "list", "", Flag, None, "", false, true,
     "List all tests and benchmarks"},
    {OptionId::FailFast, "", "fail-fast", "", Flag, None, "", true, true,
     "Don't start new tests after the first failure"},
    {OptionId::Help, "h", "help", "", Flag, None, "", false, true,
     "Display this message"},
    {OptionId::Logfile, "", "logfile", "PATH", Value, None, "", false, true,
     "Write logs to the specified file (deprecated)"},
    {OptionId::NoCapture, "", "no-capture", "", Flag, None, "TEST_NOCAPTURE", false, true,
     "don't capture stdout/stderr of each task, allow printing directly"},
    // The variable is read only when a run starts, never for help or a
    // listing.
    {OptionId::TestThreads, "", "test-threads", "n_threads", Value, PositiveNumber, "TEST_THREADS", false, true,
     "Number of threads used for running tests in parallel"},
    {OptionId::Skip, "", "skip", "FILTER", RepeatableValue, None, "", false, true,
     "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {OptionId::Quiet, "q", "quiet", "", Flag, None, "", false, true,
     "Display one character per test instead of one line. Alias to --format=terse"},
    {OptionId::Exact, "", "exact", "", Flag, None, "", false, true,
     "Exactly match filters rather than by substring"},
    {OptionId::Color, "", "color", "auto|always|never", Value, ColorName, "", false, true,
     color_help},
    // Only the values json and junit are unstable; the validation gates them.
    {OptionId::Format, "", "format", "pretty|terse|json|junit", Value, FormatName, "", false, true,
     format_help},
    {OptionId::ShowOutput, "", "show-output", "", Flag, None, "", false, true,
     "Show captured stdout of successful tests"},
    // Its value and ALLOW_UNSTABLE_OPTIONS are checked by the unlock, which
    // all unstable options depend on.
    {OptionId::UnstableOptions, "Z", "", "unstable-options", Value, None, "", false, true,
     unstable_help},
    {OptionId::ReportTime, "", "report-time", "", Flag, None, "", true, true,
     report_time_help},
    {OptionId::EnsureTime, "", "ensure-time", "", Flag, None, "", true, true,
     ensure_time_help},
    // Like the options, their variables count only once unlocked.
    {OptionId::Shuffle, "", "shuffle", "", Flag, None, "TEST_SHUFFLE", true, true,
     "Run tests in random order"},
    {OptionId::ShuffleSeed, "", "shuffle-seed", "SEED", Value, Number, "TEST_SHUFFLE_SEED", true, true,
     "Run tests in random order; seed the random number generator with SEED"},
    // Accepted silently and never shown; TEST_NOCAPTURE is no-capture's.
    {OptionId::Nocapture, "", "nocapture", "", Flag, None, "", false, false,
     "Deprecated, use `--no-capture`"},
}};

// Compares each row's id with its position. With Ignored and IncludeIgnored swapped, row 0 would
// carry id 1 and the result is false. A forgotten last row is caught too: the array's size is
// fixed at option_count, so the unfilled row 23 would have a zero id, which is IncludeIgnored, not
// 23.
constexpr bool ids_follow_table_order() {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    }
    return true;
}
// Without this check a misplaced row would still compile, and option_definition would return
// another option's kind, check and variable. A new id has to go before Nocapture, because
// option_count is derived from that enumerator.
static_assert(ids_follow_table_order(), "OptionId must index the table");

}  // namespace

// The span views a constant with static storage, so callers may keep it, and references to its
// rows, for the whole run.
std::span<const OptionDefinition> option_table() { return table; }

// No bounds check: id must be one of the enumerators. Color, for example, has the value 15 and so
// selects row 15.
const OptionDefinition& option_definition(OptionId id) { return table[static_cast<std::size_t>(id)]; }

// Names match whole and case-sensitively, with no abbreviations: "test-threads" is found,
// "test-thread" is not. The name comes without its dashes and without any "=value" part.
std::optional<OptionId> find_long_option(std::string_view name) {
    for (const OptionDefinition& option : table) {
        // The -Z row has an empty long name. An argument like "--=x" makes the scan look up an
        // empty name, which would match that row without the first test.
        if (!option.long_name.empty() && option.long_name == name) return option.id;
    }
    return std::nullopt;
}

// Case matters here as well: "h" finds Help, while "H" finds nothing.
std::optional<OptionId> find_short_option(std::string_view name) {
    for (const OptionDefinition& option : table) {
        // Rows without a short name hold an empty string, the first of them IncludeIgnored; the
        // first test keeps an empty name from selecting it.
        if (!option.short_name.empty() && option.short_name == name) return option.id;
    }
    return std::nullopt;
}

}  // namespace harness
