/*
 * Turns scanned arguments and environment variables into TestOptions, or returns the message of
 * the first check that fails. Whether -Z unlocks unstable options is settled first, because the
 * table's gate, the shuffle settings and the json and junit formats depend on it. The remaining
 * checks run in a fixed order, so with several wrong arguments the earliest check decides which
 * message is returned.
 */
#include "harness/cli/validate.hpp"

#include "harness/cli/time_limit_variables.hpp"
#include "harness/text/numbers.hpp"
#include "harness/failure/fatal.hpp"

namespace harness {

namespace {

using enum OptionId;
using Outcome = platform::Result<TestOptions, std::string>;

// TEST_NOCAPTURE and TEST_SHUFFLE: any value but exactly "0" (the empty
// one included) turns the setting on.
bool switch_variable_on(const platform::EnvVar& var) { return var.is_set() && var.value != "0"; }

// Only the long name is shown, so an unstable entry needs one for a readable message.
std::string gate_message(const OptionDefinition& option) {
    std::string_view noun = option.takes_value() ? "option" : "flag";
    return "The \"" + std::string(option.long_name) + "\" " + std::string(noun) +
           " is only accepted on the nightly compiler with -Z unstable-options";
}

// An unset -Z keeps unstable options locked; a given one must be accepted.
platform::Result<bool, std::string> unlock(const ScannedArguments& scanned, const EnvReader& env) {
    std::optional<std::string_view> value = scanned.value(UnstableOptions);
    if (!value) return false;
    // The variable is checked before the value, so without it even a correct -Z unstable-options
    // is refused, with the same message as a misspelt one.
    if (!env("ALLOW_UNSTABLE_OPTIONS").is_set()) {
        return platform::Unexpected{std::string("the option `Z` is only accepted on the nightly compiler")};
    }
    if (*value != "unstable-options") return platform::Unexpected{std::string("Unrecognized option to `Z`")};
    return true;
}

// A value that does not parse goes to stop_on_main_thread instead of coming back as an error,
// unlike a bad --shuffle-seed.
std::optional<std::uint64_t> shuffle_seed_from_variable(const EnvReader& env) {
    platform::EnvVar var = env("TEST_SHUFFLE_SEED");
    if (!var.is_set()) return std::nullopt;
    auto seed = parse_decimal_u64(var.value);
    if (!seed) stop_on_main_thread("TEST_SHUFFLE_SEED is `" + var.value + "`, should be a number.");
    return seed.value();
}

// The match is exact: "Always" is refused, and the message repeats it.
platform::Result<ColorChoice, std::string> color_choice(std::optional<std::string_view> value) {
    if (!value || *value == "auto") return ColorChoice::Auto;
    if (*value == "always") return ColorChoice::Always;
    if (*value == "never") return ColorChoice::Never;
    return platform::Unexpected{"argument for --color must be auto, always, or never (was " + std::string(*value) + ")"};
}

// Quiet counts only when no format is given: --quiet with --format pretty stays Pretty.
platform::Result<ReportFormat, std::string> report_format(std::optional<std::string_view> value, bool quiet,
                                                          bool unlocked) {
    if (!value) return quiet ? ReportFormat::Terse : ReportFormat::Pretty;
    if (*value == "pretty") return ReportFormat::Pretty;
    if (*value == "terse") return ReportFormat::Terse;
    if (*value == "json" || *value == "junit") {
        if (!unlocked) {
            return platform::Unexpected{"The \"" + std::string(*value) +
                   "\" format is only accepted on the nightly compiler with -Z unstable-options"};
        }
        return *value == "json" ? ReportFormat::Json : ReportFormat::Junit;
    }
    return platform::Unexpected{"argument for --format must be pretty, terse, json or junit (was " + std::string(*value) + ")"};
}

}  // namespace

Outcome validate_options(const ScannedArguments& scanned, const EnvReader& env) {
    auto unlocked_or_error = unlock(scanned, env);
    if (!unlocked_or_error) return platform::Unexpected{unlocked_or_error.error()};
    const bool unlocked = unlocked_or_error.value();

    // The unstable entries stand in the table in the order of their checks.
    if (!unlocked) {
        // With several locked options given, the message names the one that comes first in the
        // table, not on the command line.
        for (const OptionDefinition& option : option_table()) {
            if (option.unstable && scanned.given(option.id)) return platform::Unexpected{gate_message(option)};
        }
    }

    TestOptions options;
    options.force_run_in_process = scanned.given(ForceRunInProcess);
    options.exclude_should_panic = scanned.given(ExcludeShouldPanic);
    options.fail_fast = scanned.given(FailFast);

    // Either option sets up time limits; the flag passed on tells whether --ensure-time was among
    // them.
    if (scanned.given(ReportTime) || scanned.given(EnsureTime)) {
        options.time_limits = make_time_limits(scanned.given(EnsureTime), env);
    }

    // While locked, neither shuffle variable is read, so a value left in the environment cannot
    // turn shuffling on or stop the run.
    if (unlocked) {
        options.shuffle = scanned.given(Shuffle) || switch_variable_on(env("TEST_SHUFFLE"));
        // The option wins, and a malformed TEST_SHUFFLE_SEED then goes unread. A seed from either
        // source does not turn shuffling on by itself.
        if (std::optional<std::string_view> text = scanned.value(ShuffleSeed)) {
            auto seed = parse_decimal_u64(*text);
            if (!seed) {
                return platform::Unexpected{"argument for --shuffle-seed must be a number (error: " +
                       std::string(number_error_text(seed.error())) + ")"};
            }
            options.shuffle_seed = seed.value();
        } else {
            options.shuffle_seed = shuffle_seed_from_variable(env);
        }
    }

    options.exact = scanned.given(Exact);
    options.list = scanned.given(List);
    options.skip = scanned.values(Skip);
    options.run_benchmarks = scanned.given(Bench);
    // Neither option runs tests only, --bench alone benchmarks only, and --bench with --test both.
    options.run_tests = !scanned.given(Bench) || scanned.given(Test);
    if (auto path = scanned.value(Logfile)) options.logfile = std::string(*path);

    const bool include_ignored = scanned.given(IncludeIgnored);
    const bool only_ignored = scanned.given(Ignored);
    // Checked before the selection is chosen, because the conditional below would silently let
    // --include-ignored win.
    if (include_ignored && only_ignored) {
        return platform::Unexpected{std::string("the options --include-ignored and --ignored are mutually exclusive")};
    }
    options.ignored_selection = include_ignored ? IgnoredSelection::Include
                                : only_ignored  ? IgnoredSelection::Only
                                                : IgnoredSelection::Exclude;

    options.filters = scanned.free_arguments;

    // The variable is not even read when an option decides.
    options.no_capture = scanned.given(NoCapture) || scanned.given(Nocapture) ||
                         switch_variable_on(env("TEST_NOCAPTURE"));

    if (auto text = scanned.value(TestThreads)) {
        auto threads = parse_decimal_u64(*text);
        if (!threads) {
            return platform::Unexpected{"argument for --test-threads must be a number > 0 (error: " +
                   std::string(number_error_text(threads.error())) + ")"};
        }
        // Zero parses as a number, so it needs its own check; effective_thread_count returns this
        // value as it stands.
        if (threads.value() == 0) return platform::Unexpected{std::string("argument for --test-threads must not be 0")};
        options.test_threads = threads.value();
    }

    auto color = color_choice(scanned.value(Color));
    if (!color) return platform::Unexpected{color.error()};
    options.color = color.value();

    // The unlocked state is passed on because json and junit are values of an option, which the
    // table's gate does not look at.
    auto format = report_format(scanned.value(Format), scanned.given(Quiet), unlocked);
    if (!format) return platform::Unexpected{format.error()};
    options.format = format.value();

    options.show_output = scanned.given(ShowOutput);
    return options;
}

}  // namespace harness
