// The command line of a real process (harness_cli_probe): the arguments as
// the system hands them over, standard output with "\n" line breaks on
// every target, and the stops that end the program with status 101.
#include <string>
#include <vector>

#include "command_line_fixture.hpp"
#include "tests/support/program_run.hpp"

namespace {

using test_support::ProgramRun;

// Each call starts a process of its own, so a stop that ends the probe leaves the tests running
// and shows up as a status and a text on standard error.
ProgramRun run_probe(const std::vector<std::string>& args, const test_support::EnvList& env = {}) {
    return test_support::run_program(CLI_PROBE_PATH, args, env);
}

// The help screen after its usage line, as the in-process parser renders it.
std::string help_after_usage() {
    // The usage line is cut off because the names differ: the in-process parse uses a fixed one,
    // the probe the one it was started with. The result begins with the line feed that ended that
    // line.
    cli_test::Parsed parsed = cli_test::parse({"-h"});
    return parsed.out.substr(parsed.out.find('\n'));
}

TEST(CliProcess, HelpGoesToStandardOutputWithLineFeedsOnly) {
    ProgramRun run = run_probe({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The program name is whatever the system passed as the first argument.
    ASSERT_TRUE(run.out.starts_with("Usage: ")) << run.out;
    // If the program name were missing, find would give npos, the largest position, and the
    // comparison would fail.
    EXPECT_TRUE(run.out.find("harness_cli_probe") < run.out.find(" [OPTIONS] [FILTERS...]\n"));
    EXPECT_EQ(run.out.substr(run.out.find('\n')), help_after_usage());
}

TEST(CliProcess, ArgumentsArriveAsUtf8) {
    // Non-ASCII texts survive the system's own form (UTF-16 on Windows).
    const std::vector<std::string> filters = {"plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC",
                                              "\xF0\x9F\x98\x80", "with space", "quote\"d", "-dash"};
    std::vector<std::string> args = {"--list"};
    // All filters but the last go before the "--". The last one, -dash, would be read as options
    // without it, so it has to stay at the end of the list.
    for (std::size_t i = 0; i + 1 < filters.size(); ++i) args.push_back(filters[i]);
    args.push_back("--");
    args.push_back(filters.back());
    ProgramRun run = run_probe(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (const std::string& filter : filters) expected += "filter:" + filter + "\n";
    // The probe prints the filters in the order given and then list; with --list it does not work
    // out a thread count, so no threads line follows.
    EXPECT_EQ(run.out, expected + "list\n");
}

TEST(CliProcess, OptionErrorsLeaveStandardOutputEmpty) {
    // The -h comes first, yet no help is written: an error anywhere on the command line wins over
    // the help screen.
    ProgramRun run = run_probe({"-h", "--bogus"});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: Unrecognized option: 'bogus'\n");
}

TEST(CliProcess, LogfileWarningIsContinuedOnTheSameLine) {
    ProgramRun run = run_probe({"--logfile", "out.txt", "--list"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The warning goes to standard output without a line break of its own, so the probe's first
    // word, list, follows it directly.
    EXPECT_EQ(run.out, "warning: `--logfile` is deprecatedlist\n");
}

TEST(CliProcess, MalformedShuffleSeedVariableStopsTheProgram) {
    ProgramRun run = run_probe({"-Zunstable-options"},
                               {{"ALLOW_UNSTABLE_OPTIONS", "1"}, {"TEST_SHUFFLE_SEED", "12ab"}});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    // This stop is not an OptionError, which the probe would report with "error: " in front. The
    // status is 101 in both cases, so the text on standard error tells them apart.
    EXPECT_NE(run.err.find("\nthread 'main' "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\nTEST_SHUFFLE_SEED is `12ab`, should be a number.\n"), std::string::npos) << run.err;

    // Locked, the variable is not looked at.
    ProgramRun locked = run_probe({"--list"}, {{"TEST_SHUFFLE_SEED", "12ab"}});
    EXPECT_EQ(locked.status, 0) << locked.err;
}

TEST(CliProcess, MalformedTestThreadsStopsTheRun) {
    // A 0 is a well-formed number but no valid thread count, and an empty value is refused and not
    // treated as unset. The probe works out the count before it prints anything else here, which
    // is why standard output stays empty.
    for (std::string value : {"0", "", "-2", "four"}) {
        SCOPED_TRACE("'" + value + "'");
        ProgramRun run = run_probe({}, {{"TEST_THREADS", value}});
        EXPECT_EQ(run.status, 101);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("\nthread 'main' "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\nTEST_THREADS is `" + value + "`, should be a positive integer.\n"),
                  std::string::npos)
            << run.err;
    }
    ProgramRun good = run_probe({}, {{"TEST_THREADS", "+5"}});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out, "threads:5\n");
    // The option decides alone, so the malformed "four" does not stop this run.
    ProgramRun given = run_probe({"--test-threads", "2"}, {{"TEST_THREADS", "four"}});
    EXPECT_EQ(given.out, "threads:2\n");
}

TEST(CliProcess, MalformedThresholdVariableStopsWhileParsing) {
    // With --list the probe asks for no thread count, so the stop must come from the parse itself.
    // The value 500 is a valid number, but a threshold needs two, as in 500,2000.
    ProgramRun run = run_probe({"-Zunstable-options", "--report-time", "--list"},
                               {{"ALLOW_UNSTABLE_OPTIONS", ""}, {"TEST_TIME_UNIT", "500"}});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    const std::string message =
        "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got 500\n";
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

TEST(CliProcess, HelpThatCannotBeWrittenStopsTheProgram) {
    // The variable makes the probe hand the parser a stream without a buffer. Such a stream is in
    // a bad state from the start, so writing the screen fails, and the program must not end with 0
    // as if help had been shown.
    ProgramRun run = run_probe({"--help"}, {{"CLI_PROBE_BROKEN_STDOUT", "1"}});
    EXPECT_EQ(run.status, 101);
    EXPECT_NE(run.err.find("\nthread 'main' "), std::string::npos) << run.err;
}

}  // namespace
