// The tally of a run: making it, with its log file when one is asked for,
// counting a result in, and reading its results.
#include "harness/internal/report/run_tally.hpp"

#include <utility>

namespace harness {

namespace {

// The pointers lead into the tally's own results, so they hold only while that vector is neither
// grown nor destroyed. This suits run finish, which comes after the last result has been added.
std::vector<const TalliedResult*> results_where(const std::vector<TalliedResult>& results,
                                                bool (*belongs)(const TestOutcome&)) {
    std::vector<const TalliedResult*> chosen;
    for (const TalliedResult& result : results) {
        if (belongs(result.outcome)) chosen.push_back(&result);
    }
    return chosen;
}

}  // namespace

// Consulted when a result is counted in, so show_output must have its final value before the first
// result: output dropped then cannot be brought back.
bool RunTally::shows_output(const TestOutcome& outcome) const {
    if (outcome.is<TestOutcome::Ok>()) return show_output;
    return !outcome.is<TestOutcome::Bench>();
}

std::vector<const TalliedResult*> RunTally::successes() const {
    return results_where(results, [](const TestOutcome& outcome) { return outcome.is<TestOutcome::Ok>(); });
}

// Time-outs are left out although they raise the failed count, so this list can be empty while
// failed is not 0.
std::vector<const TalliedResult*> RunTally::failures() const {
    return results_where(results, [](const TestOutcome& outcome) {
        return outcome.is<TestOutcome::Failed>() || outcome.is<TestOutcome::FailedWithMessage>();
    });
}

std::vector<const TalliedResult*> RunTally::ignores() const {
    return results_where(results, [](const TestOutcome& outcome) { return outcome.is<TestOutcome::Ignored>(); });
}

std::vector<const TalliedResult*> RunTally::time_failures() const {
    return results_where(results, [](const TestOutcome& outcome) { return outcome.is<TestOutcome::TimedOut>(); });
}

// The counters are raised before the result is moved into the list, because outcome is a reference
// into that result.
void tally_result(FinishedTest&& result, RunTally& tally) {
    const TestOutcome& outcome = result.outcome;
    if (outcome.is<TestOutcome::Ok>()) {
        ++tally.passed;
    } else if (outcome.is<TestOutcome::Ignored>()) {
        ++tally.ignored;
    } else if (outcome.is<TestOutcome::Bench>()) {
        ++tally.measured;
    } else {
        ++tally.failed;
    }
    // Must be worked out before the next statement, which moves the outcome away.
    const bool shown = tally.shows_output(outcome);
    tally.results.push_back({std::move(result.descriptor), std::move(result.outcome), result.exec_time,
                             shown ? std::move(result.captured) : std::string()});
}

// Every event publishes: a store that orders what was written before it
// is enough for the watchers' loads (a full barrier on each of the three
// stores cost every test's two events a few dozen cycles each).
void PublishedTally::publish(const RunTally& tally) noexcept {
    filtered_out_.store(tally.filtered_out, std::memory_order_release);
    // The list never moves once run start has made room for it: the
    // pointer is the same each time, and the count says what is in.
    results_.store(tally.results.data(), std::memory_order_release);
    result_count_.store(tally.results.size(), std::memory_order_release);
}

std::span<const TalliedResult> PublishedTally::results() const noexcept {
    const std::size_t count = result_count_.load(std::memory_order_acquire);
    const TalliedResult* results = results_.load(std::memory_order_acquire);
    if (results == nullptr) return {};
    return std::span<const TalliedResult>(results, count);
}

platform::Result<RunTally> make_run_tally(const std::optional<std::string>& logfile, bool show_output) {
    RunTally tally;
    tally.show_output = show_output;
    tally.published = std::make_unique<PublishedTally>();
    if (logfile) {
        auto file = LogFile::create(*logfile);
        if (!file) return platform::Unexpected{file.error()};
        tally.log_file.emplace(std::move(file).value());
    }
    return tally;
}

}  // namespace harness
