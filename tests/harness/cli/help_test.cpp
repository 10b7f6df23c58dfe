// The help screen, byte for byte.
#include <string>

#include "harness/internal/cli/help.hpp"
#include "command_line_fixture.hpp"

namespace {

// The whole screen for a program invoked as "stream_hook_race". Three lines
// end with a space on purpose: "--include-ignored ", "--force-run-in-process "
// and "--exclude-should-panic " (the space after a long name stays when the
// help text moves to the next line).
constexpr std::string_view golden_help = R"golden(Usage: stream_hook_race [OPTIONS] [FILTERS...]

Options:
        --include-ignored 
                        Run ignored and not ignored tests
        --ignored       Run only ignored tests
        --force-run-in-process 
                        Forces tests to run in-process when panic=abort
        --exclude-should-panic 
                        Excludes tests marked as should_panic
        --test          Run tests and not benchmarks
        --bench         Run benchmarks instead of tests
        --list          List all tests and benchmarks
        --fail-fast     Don't start new tests after the first failure
    -h, --help          Display this message
        --logfile PATH  Write logs to the specified file (deprecated)
        --no-capture    don't capture stdout/stderr of each task, allow
                        printing directly
        --test-threads n_threads
                        Number of threads used for running tests in parallel
        --skip FILTER   Skip tests whose names contain FILTER (this flag can
                        be used multiple times)
    -q, --quiet         Display one character per test instead of one line.
                        Alias to --format=terse
        --exact         Exactly match filters rather than by substring
        --color auto|always|never
                        Configure coloring of output:
                        auto = colorize if stdout is a tty and tests are run
                        on serially (default);
                        always = always colorize output;
                        never = never colorize output;
        --format pretty|terse|json|junit
                        Configure formatting of output:
                        pretty = Print verbose output;
                        terse = Display one character per test;
                        json = Output a json document;
                        junit = Output a JUnit document
        --show-output   Show captured stdout of successful tests
    -Z unstable-options Enable nightly-only flags:
                        unstable-options = Allow use of experimental features
        --report-time   Show execution time of each test.
                        Threshold values for colorized output can be
                        configured via
                        `TEST_TIME_UNIT`, `TEST_TIME_INTEGRATION` and
                        `TEST_TIME_DOCTEST` environment variables.
                        Expected format of environment variable is
                        `VARIABLE=WARN_TIME,CRITICAL_TIME`.
                        Durations must be specified in milliseconds, e.g.
                        `500,2000` means that the warn time
                        is 0.5 seconds, and the critical time is 2 seconds.
                        Not available for --format=terse
        --ensure-time   Treat excess of the test execution time limit as
                        error.
                        Threshold values for this option can be configured via
                        `TEST_TIME_UNIT`, `TEST_TIME_INTEGRATION` and
                        `TEST_TIME_DOCTEST` environment variables.
                        Expected format of environment variable is
                        `VARIABLE=WARN_TIME,CRITICAL_TIME`.
                        `CRITICAL_TIME` here means the limit that should not
                        be exceeded by test.
        --shuffle       Run tests in random order
        --shuffle-seed SEED
                        Run tests in random order; seed the random number
                        generator with SEED


The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be overridden with the --no-capture flag to a value other than "0".
Logging is not captured by default.

Test Attributes:

    HARNESS_TEST(name)          - Marks the function that follows as a test.
                                  It takes no arguments.
    HARNESS_BENCH(name, timer)  - Marks the function that follows as a
                                  benchmark. It takes one argument, the
                                  benchmark timer, under the name timer.
    HARNESS_SHOULD_PANIC        - Written after the test's name, as in
                                  HARNESS_TEST(name, HARNESS_SHOULD_PANIC): the
                                  test passes only if it fails by raising a
                                  failure. HARNESS_SHOULD_PANIC_WITH("text")
                                  also requires the failure message to contain
                                  the text.
    HARNESS_IGNORE              - Written after the test's name, as in
                                  HARNESS_TEST(name, HARNESS_IGNORE): the test
                                  is skipped in normal runs and is run with
                                  --ignored or --include-ignored.
                                  HARNESS_IGNORE_WITH("reason") also records
                                  the reason shown for it.
)golden";

// The golden is compared with the text from render_help and again with what the parser writes for
// --help. A change to an option's description, to the wrapping or to the section on test
// attributes must therefore be made in the golden as well. The raw literal begins right after its
// opening delimiter, so the text starts with the usage line and not with an empty one, and it ends
// with the line break of its last line.
TEST(CliHelp, MatchesTheGoldenScreenByteForByte) {
    // This name has to match the first line of the golden and also the name that cli_test::parse
    // puts in front of its arguments, or one of the two comparisons fails.
    const std::string rendered = harness::render_help("stream_hook_race");
    EXPECT_EQ(rendered, golden_help);
    // The same through the parser, with nothing else written.
    cli_test::Parsed parsed = cli_test::parse({"--help"});
    // The outcome is checked apart from the text, since a caller such as the probe acts on
    // HelpShown and not on what was written.
    EXPECT_TRUE(parsed.is_help());
    EXPECT_EQ(parsed.out, golden_help);
}

// Each check here overlaps the byte comparison above but looks at one property, so a failure
// points at the rule that was broken. The name x is arbitrary, because none of these checks look
// at the usage line.
TEST(CliHelp, GuardsOfTheGoldenText) {
    // Said separately, so that an editor stripping trailing spaces from the
    // golden shows up as its own failure.
    for (std::string line : {"        --include-ignored \n", "        --force-run-in-process \n",
                             "        --exclude-should-panic \n"}) {
        // In these literals the space stands before a written line feed escape and not at the end
        // of a source line, so an editor that strips trailing spaces cannot change them along with
        // the golden.
        EXPECT_NE(harness::render_help("x").find(line), std::string::npos) << line;
    }
    const std::string help = harness::render_help("x");
    // The rendered text holds line feeds only, whatever the target. Programs that write it switch
    // their standard streams to bytes first, as the probe does, so that none are added on the way
    // out.
    EXPECT_EQ(help.find('\r'), std::string::npos);
    // The parser accepts --nocapture as well as --no-capture, but the screen shows only the second
    // spelling.
    EXPECT_EQ(help.find("--nocapture"), std::string::npos);
    // The first of the three line feeds ends the line of the last option, and the other two make
    // the two empty lines in front of the closing text.
    EXPECT_NE(help.find("generator with SEED\n\n\nThe FILTER string"), std::string::npos);
    // The full stop right before the line feed means that exactly one line feed ends the screen,
    // with no empty line after it.
    EXPECT_TRUE(help.ends_with("the reason shown for it.\n"));
}

// The program name appears in the usage line alone, so one golden serves for each name: only the
// first line is built anew, and the rest is compared as it stands.
TEST(CliHelp, UsageLineNamesTheProgramAsInvoked) {
    // The cut is made at the first line feed, which stays at the front of rest. The expected text
    // below can thus be joined without adding a line break.
    const std::string rest(golden_help.substr(golden_help.find('\n')));
    // The name is shown as received: no directory or extension is removed, a space brings no
    // quotes, and bytes beyond ASCII pass through. The empty name leaves two spaces between the
    // colon and [OPTIONS]. The last literal is written in two pieces because a hex escape takes in
    // every hex digit that follows it: joined up, the f of "fung" would become part of the escape.
    const std::string names[] = {"./bin/stream_hook_race", "C:\\tests\\x y.exe", "", "pr\xC3\xBC" "fung"};
    for (const std::string& name : names) {
        // The quotes keep the empty name visible in a failure message.
        SCOPED_TRACE("'" + name + "'");
        std::ostringstream out;
        // The parser is called directly, because cli_test::parse would put its own program name in
        // front. The argument --h is taken as a request for help just as --help and -h are.
        auto result =
            harness::parse_command_line(std::vector<std::string>{name, "--h"}, cli_test::FakeEnv().reader(), out);
        EXPECT_TRUE(std::holds_alternative<harness::HelpShown>(result));
        EXPECT_EQ(out.str(), "Usage: " + name + " [OPTIONS] [FILTERS...]" + rest);
    }
}

}  // namespace
