// From arguments to TestOptions: the defaults, the unlock through -Z, every
// check in its order with its message, and what each option sets.
#include <functional>
#include <string>
#include <vector>

#include "command_line_fixture.hpp"

namespace {

using cli_test::FakeEnv;
using cli_test::not_unicode;
using cli_test::parse;
using cli_test::set_to;
using cli_test::unlocked_env;
using harness::ColorChoice;
using harness::IgnoredSelection;
using harness::ReportFormat;
using harness::TestOptions;

// The fields are checked one by one against literal values because the comparison with
// TestOptions{} further down would still hold if a default changed: both sides would change
// together. That comparison in turn covers any field without a line of its own.
TEST(CliOptions, NoArgumentsGiveEveryDefault) {
    cli_test::Parsed parsed = parse({});
    const TestOptions& options = parsed.options();
    EXPECT_FALSE(options.list);
    EXPECT_TRUE(options.filters.empty());
    EXPECT_FALSE(options.exact);
    EXPECT_TRUE(options.skip.empty());
    EXPECT_FALSE(options.force_run_in_process);
    EXPECT_FALSE(options.exclude_should_panic);
    EXPECT_EQ(options.ignored_selection, IgnoredSelection::Exclude);
    EXPECT_TRUE(options.run_tests);
    EXPECT_FALSE(options.run_benchmarks);
    EXPECT_FALSE(options.logfile.has_value());
    EXPECT_FALSE(options.no_capture);
    EXPECT_EQ(options.color, ColorChoice::Auto);
    EXPECT_EQ(options.format, ReportFormat::Pretty);
    EXPECT_FALSE(options.shuffle);
    EXPECT_FALSE(options.shuffle_seed.has_value());
    EXPECT_FALSE(options.test_threads.has_value());
    // Empty means that no times were asked for; --report-time and --ensure-time are what fill it.
    EXPECT_FALSE(options.time_limits.has_value());
    EXPECT_FALSE(options.fail_fast);
    EXPECT_FALSE(options.show_output);
    EXPECT_EQ(options, TestOptions{});
    EXPECT_EQ(parsed.out, "");

    // An empty argument list, without even a program name, is allowed.
    std::ostringstream out;
    // Goes straight to parse_command_line with zero elements, so code that takes the first element
    // as the program name must first check that there is one.
    auto result = harness::parse_command_line(std::vector<std::string>{}, FakeEnv().reader(), out);
    // std::get throws when the result holds another alternative, so a refusal or a help result
    // fails the test here as well.
    EXPECT_EQ(std::get<TestOptions>(result), TestOptions{});
}

struct UnlockCase {
    std::vector<std::string> args;
    FakeEnv env;
    std::string message;  // empty: the unlock succeeds
};

// -Z passes two checks in turn: ALLOW_UNSTABLE_OPTIONS must be present as valid Unicode, then the
// value must be exactly unstable-options. With "-Z foo" and no variable the first check answers;
// with the variable set, the second does.
TEST(CliOptions, MinusZUnlocksOnlyWithAllowUnstableOptionsSet) {
    const std::string nightly = "the option `Z` is only accepted on the nightly compiler";
    const UnlockCase cases[] = {
        {{"-Z", "unstable-options"}, {}, nightly},
        {{"-Z", "unstable-options"}, {{"ALLOW_UNSTABLE_OPTIONS", not_unicode()}}, nightly},
        // The variable is checked before the value.
        {{"-Z", "foo"}, {}, nightly},
        {{"-Z", "foo"}, unlocked_env(), "Unrecognized option to `Z`"},
        {{"-Z", ""}, unlocked_env(), "Unrecognized option to `Z`"},
        {{"-Z", "UNSTABLE-OPTIONS"}, unlocked_env(), "Unrecognized option to `Z`"},
        // Any value of the variable counts, even "0" or empty.
        {{"-Z", "unstable-options"}, {{"ALLOW_UNSTABLE_OPTIONS", set_to("0")}}, ""},
        {{"-Z", "unstable-options"}, {{"ALLOW_UNSTABLE_OPTIONS", set_to("")}}, ""},
        {{"-Zunstable-options"}, unlocked_env(), ""},
        {{"--Z=unstable-options"}, unlocked_env(), ""},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // --shuffle shows whether the unlock took effect.
        std::vector<std::string> args = c.args;
        // Put last, and each row already gives -Z its value; a row ending in a bare -Z would
        // swallow --shuffle as that value.
        args.push_back("--shuffle");
        cli_test::Parsed parsed = parse(args, c.env);
        if (c.message.empty()) {
            EXPECT_TRUE(parsed.options().shuffle);
        } else {
            // The message is the one about -Z and not the gate of --shuffle, so a failed unlock is
            // reported ahead of the options it would have unlocked.
            EXPECT_EQ(parsed.error(), c.message);
        }
    }
    // Without -Z the variable is not looked at, and alone it unlocks nothing.
    FakeEnv env = unlocked_env();
    EXPECT_EQ(parse({"--shuffle"}, env).error(),
              "The \"shuffle\" flag is only accepted on the nightly compiler with -Z unstable-options");
    EXPECT_FALSE(env.was_read("ALLOW_UNSTABLE_OPTIONS"));
}

// Together the rows with several options give this order: force-run-in-process before
// exclude-should-panic and the shuffle options; fail-fast before shuffle; report-time before
// ensure-time; shuffle and shuffle-seed before the json format. The seed "x" gets the gate's
// message too, so a locked option is refused before its value is parsed.
TEST(CliOptions, EachUnstableOptionIsRefusedWhileLocked) {
    // The argument brings its own quotes and the kind of thing refused: a name that takes a value
    // is an "option", one that takes none is a "flag", and a value of --format is a "format". For
    // --shuffle the text starts: The "shuffle" flag is only accepted.
    auto gate = [](std::string what) {
        return "The " + what + " is only accepted on the nightly compiler with -Z unstable-options";
    };
    const cli_test::Refusal cases[] = {
        {{"--force-run-in-process"}, gate("\"force-run-in-process\" flag")},
        {{"--exclude-should-panic"}, gate("\"exclude-should-panic\" flag")},
        {{"--fail-fast"}, gate("\"fail-fast\" flag")},
        {{"--report-time"}, gate("\"report-time\" flag")},
        {{"--ensure-time"}, gate("\"ensure-time\" flag")},
        {{"--shuffle"}, gate("\"shuffle\" flag")},
        {{"--shuffle-seed", "1"}, gate("\"shuffle-seed\" option")},
        {{"--shuffle-seed", "x"}, gate("\"shuffle-seed\" option")},
        {{"--format", "json"}, gate("\"json\" format")},
        {{"--format=junit"}, gate("\"junit\" format")},
        // Several at once: the first in check order, not in argument order.
        {{"--shuffle", "--fail-fast"}, gate("\"fail-fast\" flag")},
        {{"--ensure-time", "--report-time"}, gate("\"report-time\" flag")},
        {{"--shuffle-seed=1", "--shuffle", "--force-run-in-process"}, gate("\"force-run-in-process\" flag")},
        {{"--exclude-should-panic", "--force-run-in-process"}, gate("\"force-run-in-process\" flag")},
        {{"--format=json", "--shuffle-seed=1"}, gate("\"shuffle-seed\" option")},
        {{"--format=json", "--shuffle"}, gate("\"shuffle\" flag")},
        // The gates come before every later check.
        {{"--include-ignored", "--ignored", "--fail-fast"}, gate("\"fail-fast\" flag")},
        {{"--test-threads=0", "--ensure-time"}, gate("\"ensure-time\" flag")},
        // ... but the json gate sits in its place among them.
        {{"--format=json", "--color=x"}, "argument for --color must be auto, always, or never (was x)"},
    };
    cli_test::expect_refused(cases);
    SCOPED_TRACE("the variable alone must not unlock");
    // The same table again, now with the variable present but empty, which is enough for -Z to
    // unlock. Since no row has -Z, every message must stay the same.
    cli_test::expect_refused(cases, {{"ALLOW_UNSTABLE_OPTIONS", set_to("")}});
}

// Read together, the pairs put the checks in this order: the ignored pair, --test-threads,
// --color, --format. Values are matched exactly, letter case included, and an empty value counts
// as given: "-q --format=" is refused instead of falling back to terse. "+0" parses as the number
// 0 and so gets the message about 0, not the one about digits. "--test-threads --list" takes
// --list as the value.
TEST(CliOptions, ChecksComeInTheirOrderWithTheirMessages) {
    const std::string exclusive = "the options --include-ignored and --ignored are mutually exclusive";
    const cli_test::Refusal cases[] = {
        {{"--include-ignored", "--ignored"}, exclusive},
        {{"--ignored", "--include-ignored"}, exclusive},
        {{"--test-threads", "0"}, "argument for --test-threads must not be 0"},
        {{"--test-threads=0"}, "argument for --test-threads must not be 0"},
        {{"--test-threads=+0"}, "argument for --test-threads must not be 0"},
        {{"--test-threads", "--list"},
         "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
        {{"--color", "ALWAYS"}, "argument for --color must be auto, always, or never (was ALWAYS)"},
        {{"--color="}, "argument for --color must be auto, always, or never (was )"},
        {{"--format", "xml"}, "argument for --format must be pretty, terse, json or junit (was xml)"},
        {{"--format", "Pretty"}, "argument for --format must be pretty, terse, json or junit (was Pretty)"},
        {{"-q", "--format="}, "argument for --format must be pretty, terse, json or junit (was )"},
        // Pairs of failing checks: the earlier one wins.
        {{"--test-threads=0", "--include-ignored", "--ignored"}, exclusive},
        {{"--color=x", "--test-threads=x"},
         "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
        {{"--format=x", "--color=x"}, "argument for --color must be auto, always, or never (was x)"},
    };
    cli_test::expect_refused(cases);
    // With unstable options unlocked, --shuffle-seed is checked before the
    // ignored pair.
    EXPECT_EQ(parse({"-Zunstable-options", "--include-ignored", "--ignored", "--shuffle-seed=x"}, unlocked_env())
                  .error(),
              "argument for --shuffle-seed must be a number (error: invalid digit found in string)");
}

struct FieldCase {
    std::vector<std::string> args;
    // Turns a default TestOptions into the expected one; a row whose option merely repeats a
    // default leaves it untouched.
    std::function<void(TestOptions&)> expect;  // applied to the defaults
};

// Each row compares the whole struct, so an option that touched a second field would fail. --bench
// alone turns tests off, but with --test, in either order, both kinds run; --test alone changes
// nothing because tests run by default. --ensure-time gives the same limits as --report-time with
// enforce set, and giving both equals --ensure-time alone.
TEST(CliOptions, EachOptionSetsItsFieldAndNothingElse) {
    // Expected when no threshold variable changes a pair. Lambdas in the table capture it by
    // reference, so it must be declared before them and live as long as the table is used.
    const harness::TimeLimits default_limits{false, harness::default_unit_thresholds,
                                             harness::default_integration_thresholds,
                                             harness::default_documentation_thresholds};
    const FieldCase cases[] = {
        {{"--list"}, [](TestOptions& o) { o.list = true; }},
        {{"--exact"}, [](TestOptions& o) { o.exact = true; }},
        {{"--show-output"}, [](TestOptions& o) { o.show_output = true; }},
        {{"--include-ignored"}, [](TestOptions& o) { o.ignored_selection = IgnoredSelection::Include; }},
        {{"--ignored"}, [](TestOptions& o) { o.ignored_selection = IgnoredSelection::Only; }},
        {{"--test"}, [](TestOptions&) {}},
        {{"--bench"}, [](TestOptions& o) { o.run_tests = false; o.run_benchmarks = true; }},
        {{"--bench", "--test"}, [](TestOptions& o) { o.run_benchmarks = true; }},
        {{"--test", "--bench"}, [](TestOptions& o) { o.run_benchmarks = true; }},
        {{"--logfile", "out.txt"}, [](TestOptions& o) { o.logfile = "out.txt"; }},
        {{"--logfile="}, [](TestOptions& o) { o.logfile = ""; }},
        {{"--no-capture"}, [](TestOptions& o) { o.no_capture = true; }},
        {{"--nocapture"}, [](TestOptions& o) { o.no_capture = true; }},
        {{"--test-threads", "4"}, [](TestOptions& o) { o.test_threads = 4; }},
        {{"--test-threads=+4"}, [](TestOptions& o) { o.test_threads = 4; }},
        {{"--test-threads=18446744073709551615"}, [](TestOptions& o) { o.test_threads = 18446744073709551615u; }},
        {{"--color", "auto"}, [](TestOptions&) {}},
        {{"--color", "always"}, [](TestOptions& o) { o.color = ColorChoice::Always; }},
        {{"--color=never"}, [](TestOptions& o) { o.color = ColorChoice::Never; }},
        {{"-q"}, [](TestOptions& o) { o.format = ReportFormat::Terse; }},
        {{"--quiet"}, [](TestOptions& o) { o.format = ReportFormat::Terse; }},
        {{"--format", "terse"}, [](TestOptions& o) { o.format = ReportFormat::Terse; }},
        {{"--format", "pretty"}, [](TestOptions&) {}},
        // An explicit --format wins over --quiet, in either order.
        {{"-q", "--format", "pretty"}, [](TestOptions&) {}},
        {{"--format=pretty", "-q"}, [](TestOptions&) {}},
        {{"alpha", "--skip", "beta", "gamma"},
         [](TestOptions& o) {
             // beta follows --skip and is taken as its value, so the free arguments around it
             // close up and keep their order.
             o.filters = {"alpha", "gamma"};
             o.skip = {"beta"};
         }},
        // Unlocked.
        {{"-Zunstable-options"}, [](TestOptions&) {}},
        {{"-Zunstable-options", "--force-run-in-process"}, [](TestOptions& o) { o.force_run_in_process = true; }},
        {{"-Zunstable-options", "--exclude-should-panic"}, [](TestOptions& o) { o.exclude_should_panic = true; }},
        {{"-Zunstable-options", "--fail-fast"}, [](TestOptions& o) { o.fail_fast = true; }},
        {{"-Zunstable-options", "--shuffle"}, [](TestOptions& o) { o.shuffle = true; }},
        {{"-Zunstable-options", "--shuffle-seed", "42"}, [](TestOptions& o) { o.shuffle_seed = 42; }},
        {{"-Zunstable-options", "--shuffle-seed=+0"}, [](TestOptions& o) { o.shuffle_seed = 0; }},
        {{"-Zunstable-options", "--format=json"}, [](TestOptions& o) { o.format = ReportFormat::Json; }},
        {{"-Zunstable-options", "--format=junit", "-q"}, [](TestOptions& o) { o.format = ReportFormat::Junit; }},
        {{"-Zunstable-options", "--report-time"}, [&](TestOptions& o) { o.time_limits = default_limits; }},
        {{"-Zunstable-options", "--ensure-time"},
         [&](TestOptions& o) { o.time_limits = default_limits; o.time_limits->enforce = true; }},
        {{"-Zunstable-options", "--report-time", "--ensure-time"},
         [&](TestOptions& o) { o.time_limits = default_limits; o.time_limits->enforce = true; }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        TestOptions expected;
        c.expect(expected);
        // All rows run with the unlocking variable set, including those without -Z; for these it
        // must make no difference, since it unlocks nothing by itself.
        cli_test::Parsed parsed = parse(c.args, unlocked_env());
        EXPECT_EQ(parsed.options(), expected);
        // Looks at the first argument, so a row with --logfile further back would be expected to
        // print nothing; new rows must put it first. The other rows check that a successful parse
        // writes nothing.
        EXPECT_EQ(parsed.out, c.args.front().starts_with("--logfile") ? "warning: `--logfile` is deprecated" : "");
    }
}

TEST(CliOptions, LogfileWarningIsWrittenOnlyAfterEveryCheckPassed) {
    cli_test::Parsed listed = parse({"--logfile", "out.txt", "--list"});
    EXPECT_EQ(listed.out, "warning: `--logfile` is deprecated");  // no line break
    // The warning comes from parsing, so --list does not hold it back.
    EXPECT_TRUE(listed.options().list);
    EXPECT_EQ(listed.options().logfile, "out.txt");

    // The path is taken as given, without any check.
    EXPECT_EQ(parse({"--logfile", "no/such/dir/\xC3\xA9.log"}).options().logfile, "no/such/dir/\xC3\xA9.log");

    // --format comes last in the order of checks shown above, so a refusal there with empty output
    // shows that the warning waits for all of them. Writing it as soon as --logfile is seen would
    // leave text in out before the error.
    cli_test::Parsed refused = parse({"--logfile", "out.txt", "--format", "xml"});
    EXPECT_EQ(refused.error(), "argument for --format must be pretty, terse, json or junit (was xml)");
    EXPECT_EQ(refused.out, "");
}

}  // namespace
