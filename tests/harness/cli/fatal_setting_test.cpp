// Settings the program cannot go on with come back from the command line as
// values, in the order of the checks, with nothing written: the entry alone
// ends the process with them (process_test.cpp and the end-to-end tests see
// that from outside).
#include <string>
#include <string_view>
#include <vector>

#include "command_line_fixture.hpp"
#include "harness/internal/cli/effective_thread_count.hpp"

namespace {

using cli_test::FakeEnv;
using cli_test::set_to;
using cli_test::unlocked_env;

constexpr std::string_view option_settings_source = "harness/internal/cli/option_settings.cpp";
constexpr std::string_view threshold_source = "harness/internal/cli/time_limit_variables.cpp";

struct FatalCase {
    const char* label;
    std::vector<std::string> args;
    FakeEnv env;
    std::string message;
    std::string_view found_in;  // the source that found it, which the report names
};

// The unlock that the variables of unstable options need.
std::vector<std::string> unlocked_with(std::vector<std::string> args) {
    args.insert(args.begin(), "-Zunstable-options");
    return args;
}

TEST(CliFatalSetting, EachMalformedVariableComesBackWithNothingWritten) {
    const std::string unit_no_comma =
        "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got 500";
    const std::vector<FatalCase> cases = {
        {"shuffle seed no number", unlocked_with({}), unlocked_env().with("TEST_SHUFFLE_SEED", set_to("12ab")),
         "TEST_SHUFFLE_SEED is `12ab`, should be a number.", option_settings_source},
        {"shuffle seed above 64 bits", unlocked_with({}),
         unlocked_env().with("TEST_SHUFFLE_SEED", set_to("18446744073709551616")),
         "TEST_SHUFFLE_SEED is `18446744073709551616`, should be a number.", option_settings_source},
        // The --logfile warning comes only once every check has passed.
        {"shuffle seed before a listing with a log file", unlocked_with({"--list", "--logfile", "log.txt"}),
         unlocked_env().with("TEST_SHUFFLE_SEED", set_to("")), "TEST_SHUFFLE_SEED is ``, should be a number.",
         option_settings_source},
        // Checks keep their order: the seed comes before the later values.
        {"shuffle seed before a bad colour", unlocked_with({"--color", "x", "--ignored", "--include-ignored"}),
         unlocked_env().with("TEST_SHUFFLE_SEED", set_to("-1")), "TEST_SHUFFLE_SEED is `-1`, should be a number.",
         option_settings_source},
        {"unit threshold without a comma", unlocked_with({"--report-time"}),
         unlocked_env().with("TEST_TIME_UNIT", set_to("500")), unit_no_comma, threshold_source},
        {"integration threshold with a space", unlocked_with({"--ensure-time"}),
         unlocked_env().with("TEST_TIME_INTEGRATION", set_to("500, 2000")),
         "Duration value in variable TEST_TIME_INTEGRATION is expected to be a number, but got  2000",
         threshold_source},
        {"doctest warn above critical", unlocked_with({"--report-time", "--format", "junit"}),
         unlocked_env().with("TEST_TIME_DOCTEST", set_to("2000,500")),
         "Test execution warn time should be less or equal to the critical time", threshold_source},
        {"threshold before the shuffle seed", unlocked_with({"--report-time"}),
         unlocked_env().with("TEST_TIME_UNIT", set_to("500")).with("TEST_SHUFFLE_SEED", set_to("x")), unit_no_comma,
         threshold_source},
        {"threshold before ignored and include-ignored",
         unlocked_with({"--report-time", "--ignored", "--include-ignored"}),
         unlocked_env().with("TEST_TIME_UNIT", set_to("500")), unit_no_comma, threshold_source},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.label);
        const cli_test::Parsed parsed = cli_test::parse(c.args, c.env);
        const auto* fatal = std::get_if<harness::FatalSetting>(&parsed.result);
        ASSERT_NE(fatal, nullptr) << "not a fatal setting; error: " << parsed.error();
        EXPECT_EQ(fatal->message, c.message);
        EXPECT_TRUE(std::string_view(fatal->where.file).ends_with(c.found_in)) << fatal->where.file;
        EXPECT_GT(fatal->where.line, 0u);
        EXPECT_EQ(parsed.out, "");
    }
}

TEST(CliFatalSetting, AHelpScreenThatCannotBeWrittenComesBack) {
    std::ostream broken(nullptr);
    const harness::CommandLineResult result =
        harness::parse_command_line(std::vector<std::string>{"stream_hook_race", "--help"}, FakeEnv().reader(), broken);
    const auto* fatal = std::get_if<harness::FatalSetting>(&result);
    ASSERT_NE(fatal, nullptr);
    EXPECT_EQ(fatal->message, "failed printing to stdout: the help screen could not be written");
    EXPECT_TRUE(std::string_view(fatal->where.file).ends_with("harness/internal/cli/parse_command_line.cpp"))
        << fatal->where.file;
}

TEST(CliFatalSetting, AMalformedTestThreadsComesBackFromTheThreadCount) {
    for (std::string value : {"0", "", "-2", "four", "18446744073709551616"}) {
        SCOPED_TRACE("'" + value + "'");
        FakeEnv env{{"TEST_THREADS", set_to(value)}};
        const auto threads = harness::effective_thread_count(harness::TestOptions{}, env.reader());
        ASSERT_FALSE(threads.ok());
        EXPECT_EQ(threads.error().message, "TEST_THREADS is `" + value + "`, should be a positive integer.");
        EXPECT_TRUE(std::string_view(threads.error().where.file).ends_with(option_settings_source))
            << threads.error().where.file;
    }
}

}  // namespace
