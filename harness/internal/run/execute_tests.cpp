// The run loop: one test at a time, or up to N at once with a notice for
// each test that runs long; benchmarks last, on this thread.
#include "harness/internal/run/execute_tests.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "harness/internal/select/selection.hpp"
#include "harness/internal/select/shuffle.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/run/running_tests.hpp"
#include "harness/internal/run/start_worker.hpp"
#include "harness/internal/run/wait_for_worker.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"

namespace harness {

namespace {

// An entry of the selected list, which outlives the run loop; copies of every
// entry would cost a long run memory for nothing.
struct RunEntry {
    std::size_t id = 0;  // over the selected entries, before any shuffle
    const RegisteredTest* test = nullptr;
};

struct Deadline {
    std::size_t id = 0;
    const TestDescriptor* descriptor = nullptr;  // in the selected list
    platform::MonotonicClock::time_point at;
};

struct RunPlan {
    std::vector<RunEntry> tests;
    std::vector<RunEntry> benchmarks;  // only with --bench
};

RunPlan plan_run(const TestOptions& options, const std::vector<RegisteredTest>& selected) {
    RunPlan plan;
    plan.tests.reserve(selected.size());
    for (std::size_t id = 0; id < selected.size(); ++id) {
        const bool benchmark = selected[id].is_benchmark();
        (options.run_benchmarks && benchmark ? plan.benchmarks : plan.tests).push_back({id, &selected[id]});
    }
    return plan;
}

// The result channels of runs that left workers running: kept to the end
// of the process, as those workers may still send.
void keep_for_good(std::unique_ptr<ResultChannel> results) {
    static std::mutex& lock = *new std::mutex;
    static auto& kept = *new std::vector<std::unique_ptr<ResultChannel>>;
    std::lock_guard<std::mutex> hold(lock);
    kept.push_back(std::move(results));
}

// How many workers of the results that came together are joined before
// the tests in their place start (the results of tests settled without a
// worker, ignored ones, cost no join and do not count). The C
// library keeps the stacks of joined threads for the threads it starts
// next, up to 40 MiB (glibc's default): joined beyond that, a stack is
// unmapped and the next thread's is mapped anew, which makes every
// processor running the process flush its address cache (W1 with 30
// threads took 40 % longer). Sixteen results to one write of the report's
// held lines is most of what holding them saves. No more than half the
// thread count, so that half the workers at least run while this thread
// joins and reports: with two threads, both joined before either test
// started left both processors of a two-processor machine idle meanwhile
// (W1 took 8 % longer than with one at a time).
std::size_t joins_between_refills(std::size_t stack_size, std::uint64_t thread_count) {
    constexpr std::size_t stacks_kept = 32 * 1024 * 1024;
    const std::size_t by_stacks = stacks_kept / std::max<std::size_t>(stack_size, 1);
    const std::uint64_t at_most = std::min<std::uint64_t>({by_stacks, thread_count / 2, 16});
    return std::max<std::size_t>(static_cast<std::size_t>(at_most), 1);
}

// How a run of the loop went when no output error ended it.
enum class LoopEnd { Completed, StoppedByFailFast };
using LoopResult = platform::Result<LoopEnd>;

LoopResult ended_by(const OutputResult& failed) { return platform::Unexpected{failed.error()}; }

struct LoopSettings {
    std::uint64_t at_once = 1;  // tests running at once
    bool fail_fast = false;     // a failed test stops the loop
    bool force_ignore = false;  // every test reported ignored
    // How long a test runs before TestRunningLong is emitted for it; none
    // for no notice.
    std::optional<std::chrono::nanoseconds> long_running;
};

// A started test, until its result is handled.
struct RunningTest {
    std::optional<platform::Thread> worker;
    // Whether a failure escaped its worker, once joined before its result
    // was taken.
    std::optional<bool> escaped_failure;
};

using RunningTests = std::map<std::size_t, RunningTest>;

class RunLoop {
public:
    RunLoop(const TestOptions& options, const RunEventHandler& handler, const PassOnOutput& pass_on)
        : options_(options), handler_(handler), pass_on_(pass_on) {}

    ~RunLoop() {
        if (workers_left_running_) keep_for_good(std::move(results_));
    }

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    LoopResult run(const std::vector<RunEntry>& tests, const LoopSettings& settings) {
        RunningTests running;
        LoopResult ended = run(tests, settings, running);
        // A fail-fast stop or an output error abandons the tests still
        // running.
        for (const auto& [id, test] : running) note_left_running(test.worker);
        return ended;
    }

private:
    LoopResult run(const std::vector<RunEntry>& tests, const LoopSettings& settings, RunningTests& running) {
        const std::size_t between_refills = joins_between_refills(worker_stack_reservation(), settings.at_once);
        std::deque<Deadline> deadlines;  // in start order
        std::vector<FinishedTest> arrived;
        std::size_t taken = 0;  // of arrived, handled
        std::size_t next = 0;
        while (next < tests.size() || !running.empty()) {
            while (running.size() < settings.at_once && next < tests.size()) {
                const RunEntry& entry = tests[next++];
                const auto now = platform::monotonic_now();
                if (auto sent = handler_(RunEvent::TestWaiting{entry.test->descriptor}); !sent) return ended_by(sent);
                if (auto passed = pass_on(); !passed) return ended_by(passed);
                running.emplace(entry.id, RunningTest{.worker = start_test(options_, settings.force_ignore, entry.id,
                                                                           *entry.test, *results_),
                                                      .escaped_failure = std::nullopt});
                if (settings.long_running) {
                    deadlines.push_back({entry.id, &entry.test->descriptor, now + *settings.long_running});
                }
            }

            if (taken == arrived.size()) {
                // One test at a time: its worker's end first. It sends its
                // result before it ends, so the result is there by then, and
                // this thread is woken once per test instead of twice (by
                // the result, then by the end).
                if (settings.at_once == 1) join_lone_worker(running);
                arrived.clear();
                taken = 0;
                if (auto received = receive_results(running, deadlines, arrived); !received) return ended_by(received);
            }
            std::size_t joined = 0;  // workers, since the last refill
            for (; taken < arrived.size() && joined < between_refills; ++taken) {
                FinishedTest& result = arrived[taken];
                auto test = running.extract(result.id);
                // A test settled already: the end of its worker's thread.
                if (test.empty()) continue;
                if (test.mapped().worker) ++joined;
                if (auto ended = end_worker(test.mapped(), result); !ended) return ended_by(ended);
                const bool failed = result.outcome.is_failure();
                if (auto sent = handler_(RunEvent::TestFinished{std::move(result)}); !sent) return ended_by(sent);
                // Tests still running are abandoned; they send into a
                // channel that stays open, so their sending cannot fail.
                if (failed && settings.fail_fast) return LoopEnd::StoppedByFailFast;
            }
        }
        return LoopEnd::Completed;
    }

    // What the handler holds goes out before the loop waits for anything
    // (a slow test must not hide the line of a quick one) and before it
    // starts a test (whose own uncaptured output, printf, then follows
    // every line made before it started).
    OutputResult pass_on() { return pass_on_ ? pass_on_() : OutputResult{}; }

    // The results that have come: all those waiting, or else the first to
    // come and any with it, with a notice for each test that runs long
    // meanwhile.
    OutputResult receive_results(const RunningTests& running, std::deque<Deadline>& deadlines,
                                 std::vector<FinishedTest>& arrived) {
        if (results_->take_queued(arrived)) return {};
        for (;;) {
            if (auto passed = pass_on(); !passed) return passed;
            if (deadlines.empty()) {
                results_->take_all(arrived);
                return {};
            }
            const bool came = results_->take_all_until(deadlines.front().at, arrived);
            const auto now = platform::monotonic_now();
            while (!deadlines.empty() && deadlines.front().at <= now) {
                if (running.contains(deadlines.front().id)) {
                    if (auto sent = handler_(RunEvent::TestRunningLong{*deadlines.front().descriptor}); !sent) {
                        return sent;
                    }
                }
                deadlines.pop_front();
            }
            if (came) return {};
        }
    }

    // The worker of the one test running, joined with nothing passed on:
    // the line of the test before it went out before it started.
    void join_lone_worker(RunningTests& running) {
        for (auto& [id, test] : running) {
            if (test.escaped_failure) continue;
            test.escaped_failure = join_worker(test.worker);
            note_left_running(test.worker);
        }
    }

    // The worker's end, which may change its result: at once when its
    // thread has ended already (or was joined); otherwise once what the
    // handler holds has gone out, as the wait may be long (a test's
    // thread_local destructors).
    OutputResult end_worker(RunningTest& test, FinishedTest& result) {
        std::optional<bool> escaped_failure = test.escaped_failure;
        if (!escaped_failure) escaped_failure = join_ended_worker(test.worker);
        if (!escaped_failure) {
            if (auto passed = pass_on(); !passed) {
                // Left unjoined, the worker may still be inside its send.
                note_left_running(test.worker);
                return passed;
            }
            escaped_failure = join_worker(test.worker);
        }
        note_left_running(test.worker);
        note_worker_end(*escaped_failure, result);
        return {};
    }

    // A worker that is still there after its join (which failed), or that
    // the run abandons, may still send: the channel is then kept for good.
    void note_left_running(const std::optional<platform::Thread>& worker) {
        if (worker && worker->joinable()) workers_left_running_ = true;
    }

    const TestOptions& options_;
    const RunEventHandler& handler_;
    const PassOnOutput& pass_on_;
    // Where the workers send; kept for good when some are left running.
    std::unique_ptr<ResultChannel> results_ = std::make_unique<ResultChannel>();
    bool workers_left_running_ = false;
};

}  // namespace

OutputResult execute_tests(const TestOptions& options, std::uint64_t thread_count, std::optional<std::uint64_t> seed,
                           const std::vector<RegisteredTest>& tests, const RunEventHandler& handler,
                           std::chrono::nanoseconds long_running, std::optional<Shard> shard,
                           const PassOnOutput& pass_on) {
    std::vector<RegisteredTest> selected = select_tests(options, tests);
    if (shard) selected = take_shard(std::move(selected), *shard);
    RunPlan plan = plan_run(options, selected);

    if (auto sent = handler(RunEvent::FilteredOut{tests.size() - selected.size()}); !sent) return sent;
    if (auto sent = handler(RunEvent::RunStart{selected.size(), seed}); !sent) return sent;
    if (seed) shuffle_by_name(*seed, plan.tests, [](const RunEntry& entry) { return entry.test->descriptor.name; });

    // Room for every worker that can run at once (no more than there are
    // tests, whatever the thread count), and for the main thread, which
    // runs the benchmarks and a test whose worker could not be started.
    make_room_for_running_tests(static_cast<std::size_t>(std::min<std::uint64_t>(thread_count, plan.tests.size())) + 1);
    // What every test starts with, put back by each test's worker.
    save_stream_state();
    RunLoop loop(options, handler, pass_on);
    const LoopSettings test_settings{
        .at_once = thread_count,
        .fail_fast = options.fail_fast,
        .force_ignore = !options.run_tests,
        // One at a time, the loop waits on the test's worker itself: no notice.
        .long_running = thread_count == 1 ? std::nullopt : std::optional(long_running),
    };
    LoopResult tests_ended = loop.run(plan.tests, test_settings);
    if (!tests_ended) return platform::Unexpected{tests_ended.error()};
    if (tests_ended.value() == LoopEnd::StoppedByFailFast) return {};
    // Benchmarks run on this thread, one after the other, whatever fails.
    LoopResult benchmarks_ended = loop.run(plan.benchmarks, LoopSettings{});
    if (!benchmarks_ended) return platform::Unexpected{benchmarks_ended.error()};
    return {};
}

}  // namespace harness
