// The run loop: event order with one and with several threads, the
// long-running notice, fail-fast, ignored tests, --bench, ids and the seed,
// and when what the handler holds back is passed on. Where several tests
// run at once, their finishing order comes from gates that open as the
// loop reports, never from how long each one sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/test_entries.hpp"
#include "harness/internal/run/effective_thread_count.hpp"
#include "harness/internal/select/selection.hpp"
#include "harness/bencher.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/run/execute_tests.hpp"
#include "harness/failure.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"

namespace loop_test {
namespace {

using namespace std::chrono_literals;

// Named gates: open for good once opened. The recorder opens one for each
// line it records ("done b_quick ok", "long a_slow"), so a test can wait for
// another test's result or for its own notice.
class Gates {
public:
    // Notifies under the lock: a test thread that the run abandoned may
    // open a gate just before the process ends, and the waiter's return
    // must order the notification before the gates are destroyed.
    void open(const std::string& name) {
        std::lock_guard<std::mutex> hold(lock_);
        opened_.insert(name);
        changed_.notify_all();
    }

    // False when the gate is still closed after a limit that only keeps a
    // broken run loop from hanging the test run.
    bool wait_for(const std::string& name) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, 60s, [&] { return opened_.contains(name); });
    }

    bool is_open(const std::string& name) {
        std::lock_guard<std::mutex> hold(lock_);
        return opened_.contains(name);
    }

    void close_all() {
        std::lock_guard<std::mutex> hold(lock_);
        opened_.clear();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::set<std::string> opened_;
};

Gates gates;

// For the tests' bodies: a gate that never opens fails the test.
void pass_gate(const std::string& name) {
    if (!gates.wait_for(name)) harness::raise_failure("the gate \"" + name + "\" never opened");
}

void fails() { harness::raise_failure("boom"); }
void prints() { std::cout << "printed by the test\n"; }
void sleeps_300ms() { platform::sleep_for(300ms); }
void waits_for_b_quick() { pass_gate("done b_quick ok"); }
void waits_for_c() { pass_gate("done c_waits_for_b ok"); }
void waits_for_its_notice() { pass_gate("long a_slow"); }
void ends_after_a_fails() {
    pass_gate("done a_fails failed");
    gates.open("b_abandoned ended");
}

std::atomic<int> counted_runs{0};
void counts_runs() { ++counted_runs; }

std::atomic<int> bench_body_runs{0};
void bench_sum(harness::Bencher& timer) {
    timer.iter([] {
        ++bench_body_runs;
        return 1 + 1;
    });
}

void bench_fails(harness::Bencher&) { harness::raise_failure("boom"); }

std::string outcome_word(const harness::TestOutcome& outcome) {
    if (outcome.is<harness::TestOutcome::Ok>()) return "ok";
    if (outcome.is<harness::TestOutcome::Failed>()) return "failed";
    if (outcome.is<harness::TestOutcome::Ignored>()) return "ignored";
    if (outcome.is<harness::TestOutcome::Bench>()) return "bench";
    if (const auto* failed = outcome.get_if<harness::TestOutcome::FailedWithMessage>()) return "failed:" + failed->message;
    return "timed-out";
}

// Records each event as a short line, and each result in full.
struct Recorder {
    std::vector<std::string> lines;
    std::vector<harness::FinishedTest> results;

    harness::RunEventHandler handler() {
        return [this](harness::RunEvent event) -> harness::OutputResult {
            std::visit([this](auto& e) { record(e); }, event.value);
            gates.open(lines.back());
            return {};
        };
    }

    void record(const harness::RunEvent::FilteredOut& e) { lines.push_back("filtered " + std::to_string(e.count)); }
    void record(const harness::RunEvent::RunStart& e) {
        lines.push_back("start " + std::to_string(e.count) +
                        (e.shuffle_seed ? " seed " + std::to_string(*e.shuffle_seed) : ""));
    }
    void record(const harness::RunEvent::TestWaiting& e) { lines.push_back("wait " + std::string(e.descriptor.name)); }
    void record(const harness::RunEvent::TestRunningLong& e) {
        lines.push_back("long " + std::string(e.descriptor.name));
    }
    void record(harness::RunEvent::TestFinished& e) {
        lines.push_back("done " + std::string(e.result.descriptor.name) + " " + outcome_word(e.result.outcome));
        results.push_back(e.result);
    }

    const harness::FinishedTest& result_of(std::string_view name) const {
        for (const harness::FinishedTest& result : results) {
            if (result.descriptor.name == name) return result;
        }
        throw std::runtime_error("no result for " + std::string(name));
    }
};

using Lines = std::vector<std::string>;

class RunLoop : public testing::Test {
protected:
    void SetUp() override {
        harness::install_output_capture();
        harness::install_failure_reporter();
    }

    // Each run starts with every gate closed, also when the test has run
    // tests of the same names before.
    Lines run(const std::vector<harness::RegisteredTest>& tests, std::chrono::nanoseconds long_running = 60s) {
        gates.close_all();
        auto ran = harness::execute_tests(options, harness::effective_thread_count(options, platform::get_env).value(),
                                          harness::effective_seed(options).value(), tests, recorder.handler(), long_running);
        EXPECT_TRUE(ran.ok());
        return recorder.lines;
    }

    harness::TestOptions options = one_thread();
    Recorder recorder;

    static harness::TestOptions one_thread() {
        harness::TestOptions options;
        options.test_threads = 1;
        return options;
    }
};

TEST_F(RunLoop, OneThreadFinishesEachTestBeforeTheNextWaitsAndCapturesItsOutput) {
    const std::vector<harness::RegisteredTest> tests{entry("a_passes", &does_nothing), entry("b_fails", &fails),
                                                     entry("c_prints", &prints)};
    EXPECT_EQ(run(tests, 10ms),
              (Lines{"filtered 0", "start 3", "wait a_passes", "done a_passes ok", "wait b_fails",
                     "done b_fails failed", "wait c_prints", "done c_prints ok"}));
    EXPECT_EQ(recorder.result_of("c_prints").captured, "printed by the test\n");
    EXPECT_NE(recorder.result_of("b_fails").captured.find("' ("), std::string::npos);
    EXPECT_NE(recorder.result_of("b_fails").captured.find("panicked at"), std::string::npos);
    EXPECT_NE(recorder.result_of("b_fails").captured.find("\nboom\n"), std::string::npos);
    EXPECT_EQ(recorder.result_of("a_passes").captured, "");
    EXPECT_EQ(recorder.result_of("a_passes").id, 0u);
    EXPECT_EQ(recorder.result_of("c_prints").id, 2u);
    EXPECT_FALSE(recorder.result_of("a_passes").exec_time.has_value());
}

TEST_F(RunLoop, SeveralThreadsStartAllBeforeTheFirstResultAndReportInFinishingOrder) {
    options.test_threads = 3;
    const std::vector<harness::RegisteredTest> tests{entry("a_waits_for_c", &waits_for_c),
                                                     entry("b_quick", &does_nothing),
                                                     entry("c_waits_for_b", &waits_for_b_quick)};
    EXPECT_EQ(run(tests), (Lines{"filtered 0", "start 3", "wait a_waits_for_c", "wait b_quick", "wait c_waits_for_b",
                                 "done b_quick ok", "done c_waits_for_b ok", "done a_waits_for_c ok"}));
    EXPECT_EQ(recorder.result_of("a_waits_for_c").id, 0u);
    EXPECT_EQ(recorder.result_of("c_waits_for_b").id, 2u);
}

TEST_F(RunLoop, ALongRunningTestGetsOneNoticeOnlyWhenSeveralRunAtOnce) {
    // One at a time: no notice, however far past the time the test runs.
    const std::vector<harness::RegisteredTest> one_by_one{entry("a_slow", &sleeps_300ms),
                                                          entry("b_quick", &does_nothing)};
    EXPECT_EQ(run(one_by_one, 10ms), (Lines{"filtered 0", "start 2", "wait a_slow", "done a_slow ok",
                                            "wait b_quick", "done b_quick ok"}));

    // a_slow runs until it has had its notice. b_quick must be done before
    // the notice time, which is a real duration: it is seconds, where a
    // test that does nothing takes well under one even on a busy machine.
    recorder = {};
    options.test_threads = 2;
    const std::vector<harness::RegisteredTest> at_once{entry("a_slow", &waits_for_its_notice),
                                                       entry("b_quick", &does_nothing)};
    EXPECT_EQ(run(at_once, 3s), (Lines{"filtered 0", "start 2", "wait a_slow", "wait b_quick", "done b_quick ok",
                                       "long a_slow", "done a_slow ok"}));
}

TEST_F(RunLoop, FailFastStartsNoFurtherTestAndAbandonsRunningOnes) {
    counted_runs = 0;
    options.fail_fast = true;
    const std::vector<harness::RegisteredTest> one_thread_tests{entry("a_fails", &fails),
                                                                entry("b_counts", &counts_runs)};
    EXPECT_EQ(run(one_thread_tests), (Lines{"filtered 0", "start 2", "wait a_fails", "done a_fails failed"}));

    recorder = {};
    options.test_threads = 2;
    const std::vector<harness::RegisteredTest> tests{entry("a_fails", &fails), entry("b_abandoned", &ends_after_a_fails),
                                                     entry("c_counts", &counts_runs)};
    EXPECT_EQ(run(tests),
              (Lines{"filtered 0", "start 3", "wait a_fails", "wait b_abandoned", "done a_fails failed"}));
    // The abandoned test finishes into a channel nobody reads any more, and
    // its end starts no other test.
    ASSERT_TRUE(gates.wait_for("b_abandoned ended"));
    EXPECT_EQ(counted_runs, 0);
}

TEST_F(RunLoop, IgnoredTestsAreSettledWithoutRunning) {
    counted_runs = 0;
    options.filters = {"b_"};
    const std::vector<harness::RegisteredTest> tests{entry("a_filtered", &counts_runs),
                                                     entry("b_ignored", &counts_runs, true)};
    EXPECT_EQ(run(tests), (Lines{"filtered 1", "start 1", "wait b_ignored", "done b_ignored ignored"}));
    EXPECT_EQ(counted_runs, 0);
    EXPECT_EQ(recorder.result_of("b_ignored").captured, "");
    EXPECT_EQ(recorder.result_of("b_ignored").id, 0u);

    recorder = {};
    options.ignored_selection = harness::IgnoredSelection::Include;
    EXPECT_EQ(run(tests), (Lines{"filtered 1", "start 1", "wait b_ignored", "done b_ignored ok"}));
    EXPECT_EQ(counted_runs, 1);
}

TEST_F(RunLoop, BenchWithoutTestIgnoresTestsAndMeasuresBenchmarksAfterThem) {
    counted_runs = 0;
    options.run_benchmarks = true;
    options.run_tests = false;
    options.test_threads = 2;
    const std::vector<harness::RegisteredTest> tests{entry("a_bench", &bench_sum), entry("b_test", &counts_runs),
                                                     entry("c_test", &counts_runs)};
    EXPECT_EQ(run(tests), (Lines{"filtered 0", "start 3", "wait b_test", "wait c_test", "done b_test ignored",
                                 "done c_test ignored", "wait a_bench", "done a_bench bench"}));
    EXPECT_EQ(counted_runs, 0);
    EXPECT_EQ(recorder.result_of("a_bench").id, 0u);
    EXPECT_EQ(recorder.result_of("c_test").id, 2u);

    recorder = {};
    options.run_tests = true;
    run(tests);
    EXPECT_EQ(counted_runs, 2);
    EXPECT_EQ(recorder.lines.back(), "done a_bench bench");
}

// Fail-fast stops the tests, not the benchmarks, which all run once the
// tests have.
TEST_F(RunLoop, FailFastLeavesTheBenchmarksAfterAFailedOneRunning) {
    options.run_benchmarks = true;
    options.fail_fast = true;
    const std::vector<harness::RegisteredTest> tests{entry("a_fails", &bench_fails), entry("b_bench", &bench_sum)};
    EXPECT_EQ(run(tests), (Lines{"filtered 0", "start 2", "wait a_fails", "done a_fails failed", "wait b_bench",
                                 "done b_bench bench"}));
}

TEST_F(RunLoop, WithoutBenchABenchmarkRunsItsBodyOnceAsATest) {
    bench_body_runs = 0;
    EXPECT_EQ(run({entry("a_bench", &bench_sum)}), (Lines{"filtered 0", "start 1", "wait a_bench", "done a_bench ok"}));
    EXPECT_EQ(bench_body_runs, 1);
}

TEST_F(RunLoop, ASeedShufflesTestsButIdsFollowTheSelectedOrder) {
    options.shuffle_seed = 0;
    const std::vector<harness::RegisteredTest> tests{entry("alpha", &does_nothing), entry("beta", &does_nothing),
                                                     entry("gamma", &does_nothing), entry("delta", &does_nothing),
                                                     entry("epsilon", &does_nothing)};
    // Seed 0 orders these five as gamma, beta, alpha, epsilon, delta.
    EXPECT_EQ(run(tests), (Lines{"filtered 0", "start 5 seed 0", "wait gamma", "done gamma ok", "wait beta",
                                 "done beta ok", "wait alpha", "done alpha ok", "wait epsilon", "done epsilon ok",
                                 "wait delta", "done delta ok"}));
    EXPECT_EQ(recorder.results[0].id, 2u);
    EXPECT_EQ(recorder.results[3].id, 4u);
}

TEST_F(RunLoop, TheFirstHandlerErrorEndsTheRun) {
    int calls = 0;
    auto failing = [&](harness::RunEvent) -> harness::OutputResult {
        if (++calls == 3) return platform::unexpected(platform::make_error(platform::ErrorKind::BrokenPipe, "gone"));
        return {};
    };
    counted_runs = 0;
    auto ran = harness::execute_tests(options, harness::effective_thread_count(options, platform::get_env).value(),
                                      harness::effective_seed(options).value(),
                                      {entry("a", &counts_runs), entry("b", &counts_runs)}, failing);
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error().message, "gone");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(counted_runs, 0);
}

TEST_F(RunLoop, TimeLimitsMeasureEachTest) {
    options.time_limits = harness::TimeLimits{};
    run({entry("a_slow", &sleeps_300ms)});
    ASSERT_TRUE(recorder.result_of("a_slow").exec_time.has_value());
    EXPECT_GE(*recorder.result_of("a_slow").exec_time, 250ms);
}

// --- What the handler holds back --------------------------------------------
// The report holds its lines while results come in together
// (harness/internal/capture/standard_output.hpp) and the loop passes them on.
// Here the handler holds the line of every event and pass_on hands the held
// lines on, opening a gate "passed <line>" for each.

class HoldingRecorder {
public:
    // The loop is held as it announces `test` until `gate` opens.
    void hold_loop_at(std::string test, std::string gate) {
        held_at_ = "wait " + std::move(test);
        until_ = std::move(gate);
    }

    harness::RunEventHandler handler() {
        return [this, record = made.handler()](harness::RunEvent event) -> harness::OutputResult {
            (void)record(std::move(event));
            const std::string line = made.lines.back();
            {
                std::lock_guard<std::mutex> hold(lock_);
                held_.push_back(line);
            }
            if (line == held_at_ && !gates.wait_for(until_)) ADD_FAILURE() << "the gate \"" << until_ << "\" never opened";
            return {};
        };
    }

    harness::PassOnOutput pass_on() {
        return [this]() -> harness::OutputResult {
            std::vector<std::string> going;
            {
                std::lock_guard<std::mutex> hold(lock_);
                going = std::exchange(held_, {});
            }
            for (const std::string& line : going) gates.open("passed " + line);
            return {};
        };
    }

    Recorder made;  // every line, in the order made

private:
    std::mutex lock_;
    std::vector<std::string> held_;
    std::string held_at_;
    std::string until_;
};

class HeldOutput : public RunLoop {
protected:
    Lines run_holding(const std::vector<harness::RegisteredTest>& tests) {
        gates.close_all();
        auto ran = harness::execute_tests(options, harness::effective_thread_count(options, platform::get_env).value(),
                                          harness::effective_seed(options).value(), tests, holding->handler(), 60s,
                                          std::nullopt, holding->pass_on());
        EXPECT_TRUE(ran.ok());
        return holding->made.lines;
    }

    std::unique_ptr<HoldingRecorder> holding = std::make_unique<HoldingRecorder>();
};

std::atomic<bool> saw_earlier_lines{false};
void checks_earlier_lines() {
    saw_earlier_lines = gates.is_open("passed done b_ignored ignored") && gates.is_open("passed wait c_checks");
    gates.open("c_checks checked");
}

void waits_for_the_ignored_line() { pass_gate("passed done a_ignored ignored"); }

// Keeps its worker's thread after the result went: a thread_local's
// destructor runs as the thread ends. It writes nothing into its object,
// which the Windows build may have freed by then.
std::atomic<bool> lingering_saw_line{false};
struct LingersAtThreadEnd {
    ~LingersAtThreadEnd() {
        gates.open("y_lingers lingers");
        lingering_saw_line = gates.wait_for("passed done x_ignored ignored");
    }
};
void lingers() {
    thread_local LingersAtThreadEnd linger;  // thread-local-rule: exempt (a destructor at the thread's end is the point)
    (void)&linger;
}

// A test's own uncaptured output (printf) must follow every line made
// before it started. The ignored tests settle as they start, so that with
// two threads c_checks and d_after start together; the loop is held as it
// announces d_after until c_checks has looked, so that no later passing on
// can stand in for the one before c_checks starts.
TEST_F(HeldOutput, EveryLineMadeBeforeATestStartsIsPassedOnBeforeItRuns) {
    for (std::uint64_t threads : {1, 2}) {
        SCOPED_TRACE(threads);
        holding = std::make_unique<HoldingRecorder>();
        holding->hold_loop_at("d_after", "c_checks checked");
        options.test_threads = threads;
        saw_earlier_lines = false;
        run_holding({entry("a_ignored", &does_nothing, true), entry("b_ignored", &does_nothing, true),
                     entry("c_checks", &checks_earlier_lines), entry("d_after", &does_nothing)});
        EXPECT_TRUE(saw_earlier_lines);
    }
}

// A slow test must not hide a quick one's line: the ignored test's result
// is held while the other waits for that very line to be passed on.
TEST_F(HeldOutput, AHeldLineGoesOutBeforeTheLoopWaitsForAResult) {
    options.test_threads = 2;
    const Lines lines = run_holding(
        {entry("a_ignored", &does_nothing, true), entry("b_waits_for_the_line", &waits_for_the_ignored_line)});
    EXPECT_EQ(lines.back(), "done b_waits_for_the_line ok");
}

// The same for the end of a worker's thread, which comes after its result
// and may take long: x_ignored's result is held as the loop reaches
// y_lingers, whose thread waits at its end for that line. The loop is held
// as it announces z_after until y_lingers has sent its result, so that the
// two results are taken together.
TEST_F(HeldOutput, AHeldLineGoesOutBeforeTheLoopWaitsForAWorkerToEnd) {
    options.test_threads = 3;
    lingering_saw_line = false;
    holding->hold_loop_at("z_after", "y_lingers lingers");
    run_holding({entry("x_ignored", &does_nothing, true), entry("y_lingers", &lingers), entry("z_after", &does_nothing)});
    EXPECT_TRUE(lingering_saw_line);
}

}  // namespace
}  // namespace loop_test
