// The variables that stand in for options: read only when their option
// leaves them a say, unset versus set versus not valid Unicode, and the
// command line always winning; and none read that the table of variables
// does not name.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_line_fixture.hpp"
#include "harness/internal/cli/effective_thread_count.hpp"
#include "harness/internal/model/environment_variables.hpp"
#include "harness/internal/select/shard.hpp"

namespace {

using cli_test::FakeEnv;
using cli_test::not_unicode;
using cli_test::parse;
using cli_test::set_to;

// The state of one variable in a case; absent means unset.
struct SwitchCase {
    std::optional<platform::EnvVar> var;
    bool on;
};

// Among the values that are set, only the exact text 0 means off: 00, a space before the 0 and the
// empty text all mean on. A value that is not valid Unicode counts as off, just like an unset
// variable.
const SwitchCase switch_cases[] = {
    {std::nullopt, false},
    {set_to(""), true},
    {set_to("0"), false},
    {set_to("1"), true},
    {set_to("00"), true},
    {set_to(" 0"), true},
    {set_to("false"), true},
    {not_unicode(), false},
};

// The env passed in shares its state with the one returned, so it is changed as well. The callers
// here pass a fresh one each time, which keeps the cases apart.
FakeEnv env_with(std::string name, const std::optional<platform::EnvVar>& var, FakeEnv env = {}) {
    if (var) env.with(std::move(name), *var);
    return env;
}

TEST(CliEnvironment, TestNocaptureTurnsCaptureOffForAnyValueButZero) {
    for (const SwitchCase& c : switch_cases) {
        SCOPED_TRACE(c.var ? "state " + std::to_string(static_cast<int>(c.var->state)) + " value '" + c.var->value + "'"
                           : "unset");
        // No unlock is given, since this variable, unlike TEST_SHUFFLE below, has its say without
        // one.
        EXPECT_EQ(parse({}, env_with("TEST_NOCAPTURE", c.var)).options().no_capture, c.on);
    }
    // An option decides alone: the variable is not even read.
    for (std::string option : {"--nocapture", "--no-capture"}) {
        // By the table above, 0 would leave capture on, so a true no_capture can only come from
        // the option.
        FakeEnv env{{"TEST_NOCAPTURE", set_to("0")}};
        EXPECT_TRUE(parse({option}, env).options().no_capture);
        EXPECT_FALSE(env.was_read("TEST_NOCAPTURE"));
    }
}

TEST(CliEnvironment, TestShuffleCountsOnlyWhenUnlocked) {
    for (const SwitchCase& c : switch_cases) {
        SCOPED_TRACE(c.var ? "value '" + c.var->value + "'" : "unset");
        // The unlock has two halves, and both are needed: the variable from unlocked_env and
        // -Zunstable-options on the command line.
        FakeEnv env = env_with("TEST_SHUFFLE", c.var, cli_test::unlocked_env());
        EXPECT_EQ(parse({"-Zunstable-options"}, env).options().shuffle, c.on);
    }

    // Neither half of the unlock is given here.
    FakeEnv locked{{"TEST_SHUFFLE", set_to("1")}};
    EXPECT_FALSE(parse({}, locked).options().shuffle);
    EXPECT_FALSE(locked.was_read("TEST_SHUFFLE"));
    // The gate holds even when the variable would turn shuffling on.
    EXPECT_EQ(parse({"--shuffle"}, locked).error(),
              "The \"shuffle\" flag is only accepted on the nightly compiler with -Z unstable-options");

    // The variable's 0 would mean no shuffling, so a true result shows that the flag decided.
    FakeEnv given = cli_test::unlocked_env().with("TEST_SHUFFLE", set_to("0"));
    EXPECT_TRUE(parse({"-Zunstable-options", "--shuffle"}, given).options().shuffle);
    EXPECT_FALSE(given.was_read("TEST_SHUFFLE"));
}

TEST(CliEnvironment, TestShuffleSeedGivesTheSeedOnlyWhenUnlocked) {
    struct Case {
        std::optional<platform::EnvVar> var;
        std::optional<std::uint64_t> seed;
    };
    // The largest seed is 2^64 - 1, and one leading plus is accepted. A value that is not valid
    // Unicode gives no seed and no stop. Malformed texts are missing from the table because
    // reading one ends the program; process_test.cpp tries that in a child process.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {set_to("42"), 42},
        {set_to("+42"), 42},
        {set_to("0"), 0},
        {set_to("18446744073709551615"), 18446744073709551615u},
        {not_unicode(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.var ? "value '" + c.var->value + "'" : "unset");
        FakeEnv env = env_with("TEST_SHUFFLE_SEED", c.var, cli_test::unlocked_env());
        // options() returns a copy, and the const reference keeps that copy alive after the
        // temporary Parsed is gone. If options() returned a reference into Parsed, this one would
        // dangle.
        const harness::TestOptions& options = parse({"-Zunstable-options"}, env).options();
        EXPECT_EQ(options.shuffle_seed, c.seed);
        EXPECT_FALSE(options.shuffle);  // a seed is not the shuffle flag
    }

    // While locked, not even a malformed value is looked at (it would stop
    // the program).
    FakeEnv locked{{"TEST_SHUFFLE_SEED", set_to("not a number")}};
    EXPECT_FALSE(parse({}, locked).options().shuffle_seed.has_value());
    EXPECT_FALSE(locked.was_read("TEST_SHUFFLE_SEED"));

    // The option wins, and the variable is not read.
    FakeEnv given = cli_test::unlocked_env().with("TEST_SHUFFLE_SEED", set_to("not a number"));
    // The variable holds a malformed value, so a parse that looked at it would not get as far as
    // returning the 7.
    EXPECT_EQ(parse({"-Zunstable-options", "--shuffle-seed", "7"}, given).options().shuffle_seed, 7u);
    EXPECT_FALSE(given.was_read("TEST_SHUFFLE_SEED"));
}

TEST(CliEnvironment, ThresholdVariablesAreReadOnlyForTimedRuns) {
    // A function and not one shared object: with writes into the shared state, and the log of
    // reads would carry over from one round to the next.
    auto malformed = [] {
        return FakeEnv{{"TEST_TIME_UNIT", set_to("garbage")},
                       {"TEST_TIME_INTEGRATION", set_to("")},
                       {"TEST_TIME_DOCTEST", set_to("9,1")}};
    };
    // Malformed values would stop the program if they were read.
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-Zunstable-options"},
                             std::vector<std::string>{"--list", "-Zunstable-options", "--shuffle"}}) {
        // Even an empty value unlocks, so the second and third command lines get past the gate and
        // still leave the thresholds unread.
        FakeEnv env = malformed().with("ALLOW_UNSTABLE_OPTIONS", set_to(""));
        EXPECT_FALSE(parse(args, env).options().time_limits.has_value());
        EXPECT_FALSE(env.was_read("TEST_TIME_UNIT"));
    }

    // Each variable shows a different rule: a plain pair, a value that is not valid Unicode and so
    // falls back to the default, and +7,7, where a plus is accepted and the warn time may equal
    // the critical time.
    FakeEnv env = cli_test::unlocked_env()
                      .with("TEST_TIME_UNIT", set_to("10,20"))
                      .with("TEST_TIME_INTEGRATION", not_unicode())
                      .with("TEST_TIME_DOCTEST", set_to("+7,7"));
    const harness::TestOptions& options = parse({"-Zunstable-options", "--report-time"}, env).options();
    ASSERT_TRUE(options.time_limits.has_value());
    // With --report-time alone the limits are built but not enforced.
    EXPECT_FALSE(options.time_limits->enforce);
    EXPECT_EQ(options.time_limits->unit, (harness::ThresholdPair{harness::Threshold{10}, harness::Threshold{20}}));
    EXPECT_EQ(options.time_limits->integration, harness::default_integration_thresholds);
    EXPECT_EQ(options.time_limits->documentation,
              (harness::ThresholdPair{harness::Threshold{7}, harness::Threshold{7}}));
}

TEST(CliEnvironment, AllowUnstableOptionsIsReadOnlyForMinusZ) {
    // Both parses share this env and its log, so the check that the variable was not read has to
    // come before the parse with -Z.
    FakeEnv env = cli_test::unlocked_env();
    EXPECT_EQ(parse({"--list"}, env).options().list, true);
    EXPECT_FALSE(env.was_read("ALLOW_UNSTABLE_OPTIONS"));
    EXPECT_TRUE(parse({"-Zunstable-options"}, env).is_options());
    EXPECT_TRUE(env.was_read("ALLOW_UNSTABLE_OPTIONS"));
}

}  // namespace

namespace {

// Every table variable set to a well-formed value, so that no read stops
// the ones after it.
FakeEnv every_variable_set() {
    FakeEnv env;
    for (const harness::EnvironmentVariable& variable : harness::environment_variables) {
        env.with(std::string(variable.name), set_to("1"));
    }
    return env.with("TEST_TIME_UNIT", set_to("1,2"))
        .with("TEST_TIME_INTEGRATION", set_to("3,4"))
        .with("TEST_TIME_DOCTEST", set_to("5,6"))
        .with("TEST_SHARD_INDEX", set_to("0"));
}

bool in_table(std::string_view name) {
    for (const harness::EnvironmentVariable& variable : harness::environment_variables) {
        if (variable.name == name) return true;
    }
    return false;
}

TEST(CliEnvironment, EveryVariableReadIsOneOfTheTable) {
    const std::vector<std::vector<std::string>> command_lines = {
        {},
        {"--list"},
        {"-Zunstable-options"},
        {"-Zunstable-options", "--report-time", "--ensure-time"},
        {"-Zunstable-options", "--shuffle", "--shuffle-seed", "1", "--no-capture"},
    };
    for (const auto& args : command_lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        FakeEnv env = every_variable_set();
        const cli_test::Parsed parsed = parse(args, env);
        ASSERT_TRUE(parsed.is_options()) << parsed.error();
        EXPECT_TRUE(harness::effective_thread_count(parsed.options(), env.reader()).ok());
        EXPECT_TRUE(harness::read_shard(env.reader()).ok());
        for (const std::string& name : env.reads()) EXPECT_TRUE(in_table(name)) << name;
    }
}

TEST(CliEnvironment, TheTableNamesEachVariableOnce) {
    std::set<std::string_view> names;
    for (const harness::EnvironmentVariable& variable : harness::environment_variables) {
        EXPECT_TRUE(names.insert(variable.name).second) << variable.name;
        EXPECT_FALSE(variable.read_by.empty()) << variable.name;
        EXPECT_FALSE(variable.read_when.empty()) << variable.name;
    }
}

}  // namespace
