// Matching arguments against the option table: long and short forms,
// groups, attached values, "--", free arguments anywhere, the occurrence
// check, and help before validation.
#include <string>
#include <vector>

#include "command_line_fixture.hpp"

namespace {

using cli_test::parse;
using harness::ReportFormat;

TEST(CliScan, ProblemsAreReportedWithTheOptionAsWritten) {
    const cli_test::Refusal cases[] = {
        {{"-h", "--bogus"}, "Unrecognized option: 'bogus'"},
        {{"--bogus=1"}, "Unrecognized option: 'bogus'"},
        {{"-x"}, "Unrecognized option: 'x'"},
        {{"-qx"}, "Unrecognized option: 'x'"},
        {{"-h=1"}, "Unrecognized option: '='"},
        {{"--Q"}, "Unrecognized option: 'Q'"},
        {{"--nightly"}, "Unrecognized option: 'nightly'"},
        // A short name is one character, not one byte.
        {{"-\xC3\xA9"}, "Unrecognized option: '\xC3\xA9'"},
        {{"--\xC3\xA9"}, "Unrecognized option: '\xC3\xA9'"},
        {{"--list=yes"}, "Option 'list' does not take an argument"},
        {{"--list="}, "Option 'list' does not take an argument"},
        {{"--h=1"}, "Option 'h' does not take an argument"},
        {{"--q=x"}, "Option 'q' does not take an argument"},
        {{"--test-threads"}, "Argument to option 'test-threads' missing"},
        {{"--skip", "a", "--skip"}, "Argument to option 'skip' missing"},
        {{"-Z"}, "Argument to option 'Z' missing"},
        {{"--Z"}, "Argument to option 'Z' missing"},
        {{"-qZ"}, "Argument to option 'Z' missing"},
        // The first problem ends the scan.
        {{"--bogus", "--list=1"}, "Unrecognized option: 'bogus'"},
        {{"--list=1", "--bogus"}, "Option 'list' does not take an argument"},
    };
    cli_test::expect_refused(cases);
}

TEST(CliScan, OptionsGivenTwiceAreNamedByTheirIdentifyingName) {
    const cli_test::Refusal cases[] = {
        {{"-h", "-h"}, "Option 'help' given more than once"},
        {{"--h", "--help"}, "Option 'help' given more than once"},
        {{"-q", "-q"}, "Option 'quiet' given more than once"},
        {{"-q", "--quiet"}, "Option 'quiet' given more than once"},
        {{"-qq"}, "Option 'quiet' given more than once"},
        {{"-Zunstable-options", "-Z", "unstable-options"}, "Option 'Z' given more than once"},
        {{"--logfile=a", "--logfile", "b"}, "Option 'logfile' given more than once"},
        {{"--format=pretty", "--format=pretty"}, "Option 'format' given more than once"},
        // The table is walked in its order: ignored comes before list.
        {{"--list", "--list", "--ignored", "--ignored"}, "Option 'ignored' given more than once"},
        // A scan problem comes first, wherever it stands.
        {{"-q", "-q", "--bogus"}, "Unrecognized option: 'bogus'"},
        // ... and the occurrence check comes before help.
        {{"--help", "--list", "--list"}, "Option 'list' given more than once"},
    };
    cli_test::expect_refused(cases);
}

TEST(CliScan, RepeatableAndDistinctOptionsMayRecur) {
    EXPECT_EQ(parse({"--skip", "a", "--skip", "b"}).options().skip, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parse({"--skip=b", "x", "--skip", "a", "--skip=b"}).options().skip,
              (std::vector<std::string>{"b", "a", "b"}));
    // --nocapture and --no-capture are two options.
    EXPECT_TRUE(parse({"--nocapture", "--no-capture"}).options().no_capture);
}

struct ValueCase {
    std::vector<std::string> args;
    std::vector<std::string> filters;
    std::vector<std::string> skip;
};

TEST(CliScan, FreeArgumentsAndValuesAreTakenWhereverTheyStand) {
    const ValueCase cases[] = {
        {{"a", "--exact", "b"}, {"a", "b"}, {}},
        {{"-", ""}, {"-", ""}, {}},
        // "--" is dropped and makes every later argument free.
        {{"--", "--list"}, {"--list"}, {}},
        {{"--", "-h", "--", "--bogus"}, {"-h", "--", "--bogus"}, {}},
        {{"a", "--", "b"}, {"a", "b"}, {}},
        // A value is the attached text, empty included, else the next
        // argument whatever it looks like.
        {{"--skip=", "x"}, {"x"}, {""}},
        {{"--skip", "--list"}, {}, {"--list"}},
        {{"--skip", "--"}, {}, {"--"}},
        {{"--skip", "-h"}, {}, {"-h"}},
        {{"--skip=a=b"}, {}, {"a=b"}},
        {{"--skip", "\xC3\xBC", "\xE6\x97\xA5\xE6\x9C\xAC"}, {"\xE6\x97\xA5\xE6\x9C\xAC"}, {"\xC3\xBC"}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const harness::TestOptions& options = parse(c.args).options();
        EXPECT_EQ(options.filters, c.filters);
        EXPECT_EQ(options.skip, c.skip);
        EXPECT_FALSE(options.list);
    }
}

TEST(CliScan, ShortGroupsHoldFlagsAndEndWithAValue) {
    cli_test::FakeEnv env = cli_test::unlocked_env();
    // -q then -Z with the next argument as its value.
    EXPECT_EQ(parse({"-qZ", "unstable-options", "--format=json"}, env).options().format, ReportFormat::Json);
    // -q then -Z with the rest of the group as its value.
    EXPECT_EQ(parse({"-qZunstable-options", "--shuffle"}, env).options().shuffle, true);
    EXPECT_EQ(parse({"-qZunstable-options"}, env).options().format, ReportFormat::Terse);
    // "--q" is "-q", "--Z=x" is "-Zx".
    EXPECT_EQ(parse({"--q"}).options().format, ReportFormat::Terse);
    EXPECT_TRUE(parse({"--Z=unstable-options", "--shuffle"}, env).options().shuffle);
    EXPECT_TRUE(parse({"--Z", "unstable-options", "--shuffle"}, env).options().shuffle);
    // "-Z=x" takes "=x" as the value.
    EXPECT_EQ(parse({"-Z=unstable-options"}, env).error(), "Unrecognized option to `Z`");
}

TEST(CliScan, HelpIsShownBeforeAnyValidation) {
    const std::vector<std::string> cases[] = {
        {"-h"},
        {"--help"},
        {"--h"},
        {"-qh"},
        {"--help", "--format=xml"},
        {"--help", "--include-ignored", "--ignored"},
        {"--help", "--shuffle", "--test-threads=0"},
        {"filter", "-h", "--color", "rainbow"},
        {"--help", "-Z", "nonsense"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        cli_test::Parsed parsed = parse(args);
        EXPECT_TRUE(parsed.is_help()) << parsed.error();
        EXPECT_TRUE(parsed.out.starts_with("Usage: stream_hook_race [OPTIONS] [FILTERS...]\n"));
    }
    // After "--", -h is a filter.
    EXPECT_EQ(parse({"--", "-h"}).options().filters, std::vector<std::string>{"-h"});
}

TEST(CliScan, AnArgumentThatIsNotUnicodeIsRefused) {
    // Bytes that are not UTF-8 stand here for an argument that is not valid
    // Unicode on either target; the message shows it with U+FFFD.
    const cli_test::Refusal cases[] = {
        {{"caf\xE9"}, "Argument 'caf\xEF\xBF\xBD' is not valid Unicode"},
        {{"--skip", "\xFF"}, "Argument '\xEF\xBF\xBD' is not valid Unicode"},
        {{"--", "\xC3"}, "Argument '\xEF\xBF\xBD' is not valid Unicode"},
        {{"-h", "\xC3"}, "Argument '\xEF\xBF\xBD' is not valid Unicode"},
        // In the order of the scan.
        {{"--bogus", "\xFF"}, "Unrecognized option: 'bogus'"},
    };
    cli_test::expect_refused(cases);
    // Only shown, so a program name that is not UTF-8 is no error.
    std::ostringstream out;
    auto result =
        harness::parse_command_line(std::vector<std::string>{"prog\xFF", "-h"}, cli_test::FakeEnv().reader(), out);
    EXPECT_TRUE(std::holds_alternative<harness::HelpShown>(result));
    EXPECT_TRUE(out.str().starts_with("Usage: prog\xEF\xBF\xBD [OPTIONS] [FILTERS...]\n"));
}

}  // namespace
