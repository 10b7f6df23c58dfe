#include "harness/internal/cli/validate.hpp"

#include "harness/internal/cli/option_settings.hpp"
#include "harness/internal/cli/time_limit_variables.hpp"

namespace harness {

namespace {

using enum OptionId;
using Outcome = platform::Result<TestOptions, std::string>;

std::string gate_message(const OptionDefinition& option) {
    std::string_view noun = option.takes_value() ? "option" : "flag";
    return "The \"" + std::string(option.long_name) + "\" " + std::string(noun) +
           " is only accepted on the nightly compiler with -Z unstable-options";
}

// An unset -Z keeps unstable options locked; a given one must be accepted.
platform::Result<bool, std::string> unlock(const ScannedArguments& scanned, const EnvReader& env) {
    std::optional<std::string_view> value = scanned.value(UnstableOptions);
    if (!value) return false;
    if (!env("ALLOW_UNSTABLE_OPTIONS").is_set()) {
        return platform::Unexpected{std::string("the option `Z` is only accepted on the nightly compiler")};
    }
    if (*value != "unstable-options") return platform::Unexpected{std::string("Unrecognized option to `Z`")};
    return true;
}

// --format wins over --quiet; json and junit are unstable values.
platform::Result<ReportFormat, std::string> report_format(const ScannedArguments& scanned,
                                                          const OptionSettings& settings, bool unlocked) {
    auto format = settings.format(Format);
    if (!format) return platform::Unexpected{format.error()};
    if (!format.value()) return scanned.given(Quiet) ? ReportFormat::Terse : ReportFormat::Pretty;
    const ReportFormat chosen = *format.value();
    if (!unlocked && (chosen == ReportFormat::Json || chosen == ReportFormat::Junit)) {
        return platform::Unexpected{"The \"" + std::string(*scanned.value(Format)) +
                                    "\" format is only accepted on the nightly compiler with -Z unstable-options"};
    }
    return chosen;
}

platform::Result<IgnoredSelection, std::string> ignored_selection(const ScannedArguments& scanned) {
    const bool include_ignored = scanned.given(IncludeIgnored);
    const bool only_ignored = scanned.given(Ignored);
    if (include_ignored && only_ignored) {
        return platform::Unexpected{std::string("the options --include-ignored and --ignored are mutually exclusive")};
    }
    return include_ignored ? IgnoredSelection::Include : only_ignored ? IgnoredSelection::Only : IgnoredSelection::Exclude;
}

// The flags and values that take no check and no variable.
TestOptions plain_options(const ScannedArguments& scanned) {
    TestOptions options;
    options.force_run_in_process = scanned.given(ForceRunInProcess);
    options.exclude_should_panic = scanned.given(ExcludeShouldPanic);
    options.fail_fast = scanned.given(FailFast);
    options.exact = scanned.given(Exact);
    options.list = scanned.given(List);
    options.skip = scanned.values(Skip);
    options.run_benchmarks = scanned.given(Bench);
    if (auto path = scanned.value(Logfile)) options.logfile = std::string(*path);
    options.filters = scanned.free_arguments;
    options.show_output = scanned.given(ShowOutput);
    return options;
}

}  // namespace

Outcome validate_options(const ScannedArguments& scanned, const EnvReader& env) {
    auto unlocked_or_error = unlock(scanned, env);
    if (!unlocked_or_error) return platform::Unexpected{unlocked_or_error.error()};
    const bool unlocked = unlocked_or_error.value();

    // The unstable entries stand in the table in the order of their checks.
    if (!unlocked) {
        for (const OptionDefinition& option : option_table()) {
            if (option.unstable && scanned.given(option.id)) return platform::Unexpected{gate_message(option)};
        }
    }

    const OptionSettings settings(scanned, env);
    TestOptions options = plain_options(scanned);
    // --bench alone leaves the tests out; --test takes them back in.
    options.run_tests = !scanned.given(Bench) || scanned.given(Test);

    // Either timing option reads the thresholds; only --ensure-time enforces them.
    if (scanned.given(ReportTime) || scanned.given(EnsureTime)) {
        options.time_limits = make_time_limits(scanned.given(EnsureTime), env);
    }

    // While locked, the variables of the unstable options are not read either.
    if (unlocked) {
        options.shuffle = settings.flag(Shuffle);
        auto seed = settings.number(ShuffleSeed);
        if (!seed) return platform::Unexpected{seed.error()};
        options.shuffle_seed = seed.value();
    }

    auto ignored = ignored_selection(scanned);
    if (!ignored) return platform::Unexpected{ignored.error()};
    options.ignored_selection = ignored.value();

    // The deprecated spelling counts as the option too: either one leaves
    // TEST_NOCAPTURE unread.
    options.no_capture = scanned.given(Nocapture) || settings.flag(NoCapture);

    // TEST_THREADS is read only when a run starts (effective_thread_count).
    auto threads = settings.given_number(TestThreads);
    if (!threads) return platform::Unexpected{threads.error()};
    options.test_threads = threads.value();

    auto color = settings.color(Color);
    if (!color) return platform::Unexpected{color.error()};
    options.color = color.value();

    auto format = report_format(scanned, settings, unlocked);
    if (!format) return platform::Unexpected{format.error()};
    options.format = format.value();
    return options;
}

}  // namespace harness
