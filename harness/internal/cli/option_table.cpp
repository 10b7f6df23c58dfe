/*
 * Holds the table of command-line options, fixed at compile time, and the lookups over it. A row
 * gives an option's names, how its value is taken and checked, the variable that stands in for it
 * and its help text. The two finders search the rows to get from a name to an OptionId, and
 * option_definition gets from an OptionId back to the row by plain indexing. That indexing is
 * right only while the rows stand in the order of the ids, which is checked at build time.
 */
#include "harness/internal/cli/option_table.hpp"

#include <array>

#include "harness/internal/model/environment_variables.hpp"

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

// The names listed here, the hint in the option's row and the comparisons in checked_format are
// separate texts, so a new format has to be added to each of them.
constexpr std::string_view format_help =
    "Configure formatting of output:\n"
    "            pretty = Print verbose output;\n"
    "            terse  = Display one character per test;\n"
    "            json   = Output a json document;\n"
    "            junit  = Output a JUnit document";

constexpr std::string_view unstable_help =
    "Enable nightly-only flags:\n"
    "            unstable-options = Allow use of experimental features";

// The paragraphs on the variables and their format stand in ensure_time_help as a second copy, so
// a change to either has to be made in both.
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

// Moving a row means moving its OptionId too, and it also moves the option's block on the help
// screen. Within a row the fields must follow their order of declaration, as C++ requires of
// designated initializers, and a field left out keeps its default. One row more than option_count
// does not compile.
constexpr std::array<OptionDefinition, option_count> table{{
    {.id = OptionId::IncludeIgnored, .long_name = "include-ignored", .help = "Run ignored and not ignored tests"},
    {.id = OptionId::Ignored, .long_name = "ignored", .help = "Run only ignored tests"},
    {.id = OptionId::ForceRunInProcess,
     .long_name = "force-run-in-process",
     .unstable = true,
     .help = "Forces tests to run in-process when panic=abort"},
    {.id = OptionId::ExcludeShouldPanic,
     .long_name = "exclude-should-panic",
     .unstable = true,
     .help = "Excludes tests marked as should_panic"},
    {.id = OptionId::Test, .long_name = "test", .help = "Run tests and not benchmarks"},
    {.id = OptionId::Bench, .long_name = "bench", .help = "Run benchmarks instead of tests"},
    {.id = OptionId::List, .long_name = "list", .help = "List all tests and benchmarks"},
    {.id = OptionId::FailFast,
     .long_name = "fail-fast",
     .unstable = true,
     .help = "Don't start new tests after the first failure"},
    {.id = OptionId::Help, .short_name = "h", .long_name = "help", .help = "Display this message"},
    {.id = OptionId::Logfile,
     .long_name = "logfile",
     .hint = "PATH",
     .kind = Value,
     .help = "Write logs to the specified file (deprecated)"},
    {.id = OptionId::NoCapture,
     .long_name = "no-capture",
     .variable = variables::test_nocapture,
     .help = "don't capture stdout/stderr of each task, allow printing directly"},
    // The variable is read only when a run starts, never for help or a
    // listing.
    {.id = OptionId::TestThreads,
     .long_name = "test-threads",
     .hint = "n_threads",
     .kind = Value,
     .check = PositiveNumber,
     .variable = variables::test_threads,
     .help = "Number of threads used for running tests in parallel"},
    {.id = OptionId::Skip,
     .long_name = "skip",
     .hint = "FILTER",
     .kind = RepeatableValue,
     .help = "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {.id = OptionId::Quiet,
     .short_name = "q",
     .long_name = "quiet",
     .help = "Display one character per test instead of one line. Alias to --format=terse"},
    {.id = OptionId::Exact, .long_name = "exact", .help = "Exactly match filters rather than by substring"},
    {.id = OptionId::Color,
     .long_name = "color",
     .hint = "auto|always|never",
     .kind = Value,
     .check = ColorName,
     .help = color_help},
    // Only the values json and junit are unstable; the validation gates them.
    {.id = OptionId::Format,
     .long_name = "format",
     .hint = "pretty|terse|json|junit",
     .kind = Value,
     .check = FormatName,
     .help = format_help},
    {.id = OptionId::ShowOutput, .long_name = "show-output", .help = "Show captured stdout of successful tests"},
    // Its value and ALLOW_UNSTABLE_OPTIONS are checked by the unlock, which
    // all unstable options depend on.
    {.id = OptionId::UnstableOptions,
     .short_name = "Z",
     .hint = "unstable-options",
     .kind = Value,
     .help = unstable_help},
    {.id = OptionId::ReportTime, .long_name = "report-time", .unstable = true, .help = report_time_help},
    {.id = OptionId::EnsureTime, .long_name = "ensure-time", .unstable = true, .help = ensure_time_help},
    // Like the options, their variables count only once unlocked.
    {.id = OptionId::Shuffle,
     .long_name = "shuffle",
     .variable = variables::test_shuffle,
     .unstable = true,
     .help = "Run tests in random order"},
    {.id = OptionId::ShuffleSeed,
     .long_name = "shuffle-seed",
     .hint = "SEED",
     .kind = Value,
     .check = Number,
     .variable = variables::test_shuffle_seed,
     .unstable = true,
     .help = "Run tests in random order; seed the random number generator with SEED"},
    // Accepted silently and never shown; TEST_NOCAPTURE is no-capture's.
    {.id = OptionId::Nocapture,
     .long_name = "nocapture",
     .shown_in_help = false,
     .help = "Deprecated, use `--no-capture`"},
}};

// Compares each row's id with its index. If the row of Ignored, at index 1, were left out,
// ForceRunInProcess would stand at index 1 with id 2 and the result would be false.
constexpr bool ids_follow_table_order() {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    }
    return true;
}
// Without this, a misplaced row would make option_definition hand out another option's check and
// variable with no error.
static_assert(ids_follow_table_order(), "OptionId must index the table");

}  // namespace

// The table has static storage, so the span and references to its rows stay valid for the whole
// run.
std::span<const OptionDefinition> option_table() { return table; }

// No bounds check: the id must be one that has a row. For example, Help is 8 and gives the ninth
// row.
const OptionDefinition& option_definition(OptionId id) { return table[static_cast<std::size_t>(id)]; }

// The name comes without dashes and must match in full, so a shortened "shuf" finds nothing. The
// test for an empty long name matters for UnstableOptions, which has none: an empty name would
// otherwise find it. "no-capture" and "nocapture" are separate rows and give different ids.
std::optional<OptionId> find_long_option(std::string_view name) {
    for (const OptionDefinition& option : table) {
        if (!option.long_name.empty() && option.long_name == name) return option.id;
    }
    return std::nullopt;
}

// Few rows have a short name, so without the test for an empty one an empty name would find the
// first row. Case counts: "Z" finds UnstableOptions and "z" finds nothing.
std::optional<OptionId> find_short_option(std::string_view name) {
    for (const OptionDefinition& option : table) {
        if (!option.short_name.empty() && option.short_name == name) return option.id;
    }
    return std::nullopt;
}

}  // namespace harness
