#include "harness/internal/cli/validate.hpp"

#include "harness/internal/cli/option_settings.hpp"
#include "harness/internal/cli/time_limit_variables.hpp"
#include "harness/internal/model/environment_variables.hpp"

namespace harness {

namespace {

using enum OptionId;
using Outcome = platform::Result<TestOptions, Refusal>;

platform::Unexpected<OptionError> refused(std::string message) { return {OptionError{std::move(message)}}; }

// Each checked setting's step: its value into the field, or the refusal
// that ends the validation.
template <typename T, typename E, typename Field>
std::optional<platform::Unexpected<Refusal>> take(platform::Result<T, E> checked, Field& field) {
    if (!checked) return platform::Unexpected{Refusal(checked.error())};
    field = std::move(checked).value();
    return std::nullopt;
}

std::string gate_message(const OptionDefinition& option) {
    std::string_view noun = option.takes_value() ? "option" : "flag";
    return "The \"" + std::string(option.long_name) + "\" " + std::string(noun) +
           " is only accepted on the nightly compiler with -Z unstable-options";
}

// An unset -Z keeps unstable options locked; a given one must be accepted.
platform::Result<bool, OptionError> unlock(const ScannedArguments& scanned, const EnvReader& env) {
    std::optional<std::string_view> value = scanned.value(UnstableOptions);
    if (!value) return false;
    if (!env(variables::allow_unstable_options).is_set()) {
        return refused("the option `Z` is only accepted on the nightly compiler");
    }
    if (*value != "unstable-options") return refused("Unrecognized option to `Z`");
    return true;
}

// --format wins over --quiet; json and junit are unstable values.
platform::Result<ReportFormat, OptionError> report_format(const ScannedArguments& scanned,
                                                          const OptionSettings& settings, bool unlocked) {
    auto format = settings.format(Format);
    if (!format) return platform::Unexpected{format.error()};
    if (!format.value()) return scanned.given(Quiet) ? ReportFormat::Terse : ReportFormat::Pretty;
    const ReportFormat chosen = *format.value();
    if (!unlocked && (chosen == ReportFormat::Json || chosen == ReportFormat::Junit)) {
        return refused("The \"" + std::string(*scanned.value(Format)) +
                       "\" format is only accepted on the nightly compiler with -Z unstable-options");
    }
    return chosen;
}

platform::Result<IgnoredSelection, OptionError> ignored_selection(const ScannedArguments& scanned) {
    const bool include_ignored = scanned.given(IncludeIgnored);
    const bool only_ignored = scanned.given(Ignored);
    if (include_ignored && only_ignored) {
        return refused("the options --include-ignored and --ignored are mutually exclusive");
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
    bool unlocked = false;
    if (auto refusal = take(unlock(scanned, env), unlocked)) return *refusal;

    // The unstable entries stand in the table in the order of their checks.
    if (!unlocked) {
        for (const OptionDefinition& option : option_table()) {
            if (option.unstable && scanned.given(option.id)) return refused(gate_message(option));
        }
    }

    const OptionSettings settings(scanned, env);
    TestOptions options = plain_options(scanned);
    // --bench alone leaves the tests out; --test takes them back in.
    options.run_tests = !scanned.given(Bench) || scanned.given(Test);

    // Either timing option reads the thresholds; only --ensure-time enforces them.
    if (scanned.given(ReportTime) || scanned.given(EnsureTime)) {
        auto limits = make_time_limits(scanned.given(EnsureTime), env);
        if (auto refusal = take(std::move(limits), options.time_limits)) return *refusal;
    }

    // While locked, the variables of the unstable options are not read either.
    if (unlocked) {
        options.shuffle = settings.flag(Shuffle);
        if (auto refusal = take(settings.number(ShuffleSeed), options.shuffle_seed)) return *refusal;
    }

    if (auto refusal = take(ignored_selection(scanned), options.ignored_selection)) return *refusal;

    // The deprecated spelling counts as the option too: either one leaves
    // TEST_NOCAPTURE unread.
    options.no_capture = scanned.given(Nocapture) || settings.flag(NoCapture);

    // TEST_THREADS is read only when a run starts (effective_thread_count).
    if (auto refusal = take(settings.given_number(TestThreads), options.test_threads)) return *refusal;
    if (auto refusal = take(settings.color(Color), options.color)) return *refusal;
    if (auto refusal = take(report_format(scanned, settings, unlocked), options.format)) return *refusal;
    return options;
}

}  // namespace harness
