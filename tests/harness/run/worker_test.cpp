// A test's worker: its thread's name, its stack size, the termination
// value, and what a failure escaping the thread after its result does; one
// result from every worker, also when the test's thread is ended under it
// or the harness itself fails on the way (injected at each step); and the
// streams' state put back for the next test.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <iomanip>
#include <iostream>
#include <locale>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/harness/test_entries.hpp"
#include "harness/internal/run/effective_thread_count.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/run/captured_call.hpp"
#include "harness/internal/run/execute_tests.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/run/start_worker.hpp"
#include "harness/internal/run/wait_for_worker.hpp"
#include "harness/internal/select/selection.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"

namespace loop_test {
namespace {

// Guards seen_name, which the test's thread writes and the checking thread reads.
std::mutex seen_lock;
std::optional<std::string> seen_name;
void records_thread_name() {
    std::lock_guard<std::mutex> hold(seen_lock);
    seen_name = platform::current_thread_name();
}

int returns_status_three() { return 3; }

// Runs the given tests through execute_tests and returns their results in the order in which they
// finished. Capture and the failure reporter are installed on every call, so a test using this
// helper needs no setup of its own.
std::vector<harness::FinishedTest> run_one_by_one(const std::vector<harness::RegisteredTest>& tests) {
    harness::install_output_capture();
    harness::install_failure_reporter();
    harness::TestOptions options;
    // One test at a time, so that results arrive in the order of the list and a test can check
    // what the one before it left behind.
    options.test_threads = 1;
    std::vector<harness::FinishedTest> results;
    auto ran = harness::execute_tests(options, harness::effective_thread_count(options, platform::get_env).value(),
                                      harness::effective_seed(options).value(), tests, [&](harness::RunEvent event) -> harness::OutputResult {
        // Other kinds of event pass by unrecorded; the empty result returned below lets the run go
        // on.
        if (auto* finished = std::get_if<harness::RunEvent::TestFinished>(&event.value)) {
            results.push_back(finished->result);
        }
        return {};
    });
    // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ran.ok());
    return results;
}

TEST(Worker, RunsOnAThreadNamedExactlyAfterTheTest) {
    // Longer than any system's own limit on thread names.
    run_one_by_one({entry("a_test_name_much_longer_than_fifteen_bytes", &records_thread_name)});
    // Had the test not run, seen_name would still be empty and the comparison would fail.
    std::lock_guard<std::mutex> hold(seen_lock);
    EXPECT_EQ(seen_name, "a_test_name_much_longer_than_fifteen_bytes");
}

TEST(Worker, ANonZeroTerminationStatusFailsWithoutAFailureReport) {
    auto results = run_one_by_one({entry("returns_three", &returns_status_three)});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].outcome.is<harness::TestOutcome::Failed>());
    // A raised failure would leave a report in the captured output; a status leaves none, and the
    // outcome alone tells of it.
    EXPECT_EQ(results[0].captured, "");

    harness::RegisteredTest expecting = entry("returns_three_expecting_status", &returns_status_three);
    // The expected text needs to be only a part of the status message, which reads "... a non-zero
    // status code (3) which indicates a failure". So a bad status can satisfy a test that should
    // panic.
    expecting.descriptor.should_panic = {harness::ShouldPanic::Kind::YesWithMessage, "status code (3)"};
    results = run_one_by_one({expecting});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].outcome.is<harness::TestOutcome::Ok>());
}

TEST(Worker, StackSizeComesFromMinStackWhenItIsANumber) {
    using State = platform::EnvVar::State;
    struct Case {
        platform::EnvVar var;
        std::size_t expected;
    };
    // Two MiB, used whenever the variable is unset or does not parse as a whole.
    const std::size_t fallback = 2 * 1024 * 1024;
    // A leading plus sign is accepted; a leading space, a minus sign, a trailing letter and an
    // empty value are not. The last row is a number too large for 64 bits, which must give the
    // fallback rather than wrap round or be cut to the maximum.
    const Case cases[] = {
        {{State::Unset, ""}, fallback},        {{State::Set, "65536"}, 65536},
        {{State::Set, "+4096"}, 4096},         {{State::Set, ""}, fallback},
        {{State::Set, " 4096"}, fallback},     {{State::Set, "4k"}, fallback},
        {{State::Set, "-4096"}, fallback},     {{State::NotUnicode, ""}, fallback},
        {{State::Set, "99999999999999999999"}, fallback},
    };
    for (const Case& c : cases) EXPECT_EQ(harness::worker_stack_size(c.var), c.expected) << c.var.value;
}

// Calls wait_for_worker directly with threads that do nothing but throw, since a test's own
// exception is handled earlier, inside the worker.
TEST(Worker, AFailureEscapingTheThreadAfterSuccessFailsTheTest) {
    auto throwing_thread = [] {
        auto started = platform::Thread::start("escapes", platform::default_stack_reservation,
                                               [] { throw std::runtime_error("after the result"); });
        if (!started) throw std::runtime_error("spawn: " + platform::describe(started.error()));
        // Wrapped in an optional because that is the form in which wait_for_worker takes a worker.
        return std::optional<platform::Thread>(std::move(started).value());
    };

    // Left with its default outcome, which stands for a test that has already reported success.
    harness::FinishedTest passed;
    auto worker = throwing_thread();
    harness::wait_for_worker(worker, passed);
    EXPECT_EQ(passed.outcome, harness::TestOutcome(harness::TestOutcome::FailedWithMessage{
                                  "panicked after reporting success"}));

    // A result that is already a failure keeps its outcome; the later exception must not replace
    // it.
    harness::FinishedTest failed;
    failed.outcome = harness::TestOutcome::Failed{};
    worker = throwing_thread();
    harness::wait_for_worker(worker, failed);
    EXPECT_EQ(failed.outcome, harness::TestOutcome(harness::TestOutcome::Failed{}));
}

// --- The test's thread ended under it ---------------------------------

void ends_its_thread() {
    // Printed first so that the tests can check that output from before the thread's end still
    // reaches the result.
    std::cout << "before pthread_exit\n";
    pthread_exit(nullptr);
}

void cancels_itself() {
    std::cout << "before the cancellation point\n";
    // This only files a request. Under the default deferred cancellation the thread ends at its
    // next cancellation point, which the following call provides.
    pthread_cancel(pthread_self());
    pthread_testcancel();
}

const harness::TestOutcome thread_ended = harness::TestOutcome::FailedWithMessage{harness::thread_ended_message};

// Covers both ways of ending a thread, and puts an ordinary test last to show that the run goes on
// after them.
TEST(Worker, AThreadEndedUnderTheTestFailsItWithWhatItPrinted) {
    auto results = run_one_by_one({entry("ends_its_thread", &ends_its_thread),
                                   entry("cancels_itself", &cancels_itself), entry("runs_after", &does_nothing)});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].id, 0u);
    EXPECT_EQ(results[0].outcome, thread_ended);
    EXPECT_EQ(results[0].captured, "before pthread_exit\n");
    EXPECT_EQ(results[1].id, 1u);
    EXPECT_EQ(results[1].outcome, thread_ended);
    EXPECT_EQ(results[1].captured, "before the cancellation point\n");
    EXPECT_EQ(results[2].id, 2u);
    EXPECT_EQ(results[2].outcome, harness::TestOutcome(harness::TestOutcome::Ok{}));
}

// Uses start_test and a channel of its own, because the list from run_one_by_one would not show
// what remains queued after the first result.
TEST(Worker, AThreadEndedUnderTheTestSendsOneResultOnly) {
    harness::install_output_capture();
    harness::install_failure_reporter();
    auto results = std::make_shared<harness::ResultChannel>();
    std::optional<platform::Thread> worker =
        harness::start_test(harness::TestOptions{}, false, 7, entry("ends_its_thread", &ends_its_thread), *results);
    // An empty optional would mean there is no thread to join below.
    ASSERT_TRUE(worker.has_value());
    harness::FinishedTest result = results->receive();
    // Joining comes before the second look at the channel; otherwise a late duplicate could arrive
    // after the check and go unnoticed.
    ASSERT_TRUE(worker->join().ok());
    EXPECT_EQ(result.id, 7u);
    EXPECT_EQ(result.outcome, thread_ended);
    // Everything a thread sends is queued before it has ended.
    EXPECT_FALSE(results->receive_until(platform::monotonic_now()).has_value());
}

// --- The harness failing inside a worker --------------------------------

// Fails the step it is armed for once, or every time.
std::atomic<int> armed_step{-1};
// Chooses between the two modes: false disarms the step after its first failure, true keeps it
// failing until TearDown.
std::atomic<bool> fail_every_time{false};

// The hook that the harness calls with each step it reaches. It throws at the armed step and
// returns at all others; -1 in armed_step means that nothing is armed.
void fail_at_armed_step(harness::WorkerStep step) {
    int armed = static_cast<int>(step);
    if (armed_step.load() != armed) return;
    // The exchange disarms the step as it claims it, so if two threads reach the step together
    // just one of them throws and the other returns.
    if (!fail_every_time.load() && !armed_step.compare_exchange_strong(armed, -1)) return;
    throw std::runtime_error("injected");
}

// Arms a fault for one test and clears it afterwards. The hook and its two variables are global,
// so a fault left armed would hit whichever test ran next in this process.
class WorkerFault : public testing::Test {
protected:
    static void arm(harness::WorkerStep step, bool every_time = false) {
        // Both variables are set before the hook is installed, so its first call already finds
        // them complete.
        fail_every_time = every_time;
        armed_step = static_cast<int>(step);
        harness::set_worker_fault_hook(&fail_at_armed_step);
    }

    void TearDown() override {
        // The hook goes first, then the values it reads.
        harness::set_worker_fault_hook(nullptr);
        armed_step = -1;
        fail_every_time = false;
    }
};

void prints_and_passes() { std::cout << "printed by the test\n"; }

void prints_and_throws() {
    std::cout << "printed before the throw\n";
    throw std::runtime_error("the test's own failure");
}

// The text a failed step must produce: what the harness was doing, then the message of the
// exception thrown by fail_at_armed_step. For "starting the test" it is "the harness failed while
// starting the test: injected".
harness::TestOutcome harness_failed(const std::string& doing) {
    return harness::TestOutcome::FailedWithMessage{"the harness failed while " + doing + ": injected"};
}

struct FaultCase {
    harness::WorkerStep step;
    harness::TestFunction test;
    std::string doing;
    std::string captured;  // what reaches the result of what the test printed
};

// The faulty test's result comes, once, and the next test runs as usual.
TEST_F(WorkerFault, EveryStepThatFailsStillSendsOneResultNamingIt) {
    // Each row pairs a step with a test that reaches it: a failure report is written only for a
    // test that fails, hence prints_and_throws there. A fault in StartTest strikes before the body
    // has run, so nothing was printed.
    const FaultCase cases[] = {
        {harness::WorkerStep::StartTest, &prints_and_passes, "starting the test", ""},
        {harness::WorkerStep::ReportFailure, &prints_and_throws, "writing the test's failure report",
         "printed before the throw\n"},
        {harness::WorkerStep::ComputeOutcome, &prints_and_passes, "working out the test's outcome",
         "printed by the test\n"},
        // What it printed went with the result that could not be sent.
        {harness::WorkerStep::SendResult, &prints_and_passes, "sending the test's result", ""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.doing);
        // Armed anew for each row, because the fault clears itself once it has fired. That is also
        // why the second test of the same run passes.
        arm(c.step);
        auto results = run_one_by_one({entry("faulty", c.test), entry("next", &prints_and_passes)});
        // Exactly two: a failing step must neither lose the faulty test's result nor add another
        // beside it.
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].id, 0u);
        EXPECT_EQ(results[0].outcome, harness_failed(c.doing));
        EXPECT_EQ(results[0].captured, c.captured);
        EXPECT_EQ(results[1].id, 1u);
        EXPECT_EQ(results[1].outcome, harness::TestOutcome(harness::TestOutcome::Ok{}));
        EXPECT_EQ(results[1].captured, "printed by the test\n");
    }
}

// A failed report does not turn an expected failure into a pass.
TEST_F(WorkerFault, AFailedReportFailsATestThatExpectedAFailure) {
    arm(harness::WorkerStep::ReportFailure);
    harness::RegisteredTest expecting = entry("expects_a_failure", &prints_and_throws);
    // With Yes any failure would do, so the test's own exception would normally make this a pass.
    expecting.descriptor.should_panic = {harness::ShouldPanic::Kind::Yes, {}};
    auto results = run_one_by_one({expecting});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, harness_failed("writing the test's failure report"));
}

// No result can be sent at all: the process ends with a reason rather than
// leave the run waiting.
TEST_F(WorkerFault, AResultThatCannotBeSentEndsTheProcess) {
    // This style starts the test program afresh for the child instead of only forking, which
    // matters in a process that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fault is armed inside the statement, so it exists in the child alone. It has to fire
    // every time: failing once would let the replacement result through, as the SendResult row
    // above shows.
    EXPECT_EXIT(
        {
            arm(harness::WorkerStep::SendResult, true);
            run_one_by_one({entry("never_sent", &prints_and_passes)});
        },
        testing::ExitedWithCode(101), "error: the harness could not send the result of test never_sent");
}

// Run on the main thread (as at the system's limit on threads), a test
// that ends its thread ends the run.
TEST(Worker, ATestThatEndsTheMainThreadEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Calls run_one_test directly, so the test runs on the child's main thread with no worker in
    // between. Ending a main thread with pthread_exit does not by itself end the process, and the
    // status would be 0 once the last thread finished; the harness must exit with 101 and name the
    // test.
    EXPECT_EXIT(
        {
            harness::install_output_capture();
            harness::install_failure_reporter();
            harness::ResultChannel results;
            harness::run_one_test({}, 0, entry("ends_the_main_thread", &ends_its_thread), results);
        },
        testing::ExitedWithCode(101), "test ends_the_main_thread ended the main thread");
}

// --- The streams' state -------------------------------------------------

struct StreamState {
    std::ios_base::fmtflags flags;
    std::streamsize width;
    std::streamsize precision;
    char fill;
    std::locale locale;
    std::ostream* tie;
    std::ios_base::iostate exceptions;
    std::ios_base::iostate state;

    // Takes a copy of all the settings at one moment. The tied stream is kept as a pointer, so two
    // states agree only if they are tied to the same stream object.
    static StreamState of(const std::ostream& stream) {
        return {stream.flags(),  stream.width(), stream.precision(),  stream.fill(),
                stream.getloc(), stream.tie(),   stream.exceptions(), stream.rdstate()};
    }

    // Compares member by member, so a single setting left changed makes two states differ.
    friend bool operator==(const StreamState&, const StreamState&) = default;
};

// Filled by sees_stream_state and read after the run. Each is empty until then, and an empty one
// equals no state, so the checks fail if that test never ran.
std::optional<StreamState> seen_out, seen_err, seen_log;

// Leaves something different in every part of every stream's state, and
// ends by throwing the stream's own exception.
void changes_every_stream_state() {
    // The width comes last because the next formatted output would reset it to zero.
    std::cout << std::hex << std::showbase << std::setprecision(3) << std::setfill('*') << std::setw(9);
    // The locale takes ownership of the new facet and deletes it with its last copy, so there is
    // no delete here. Having a facet added makes it a locale without a name, different from the
    // one the run started with.
    std::cout.imbue(std::locale(std::locale::classic(), new std::numpunct<char>));
    std::cout.exceptions(std::ios::failbit);
    // Does not throw, because only failbit is in the exception mask; the stream is merely left no
    // longer good.
    std::cout.setstate(std::ios::eofbit);
    std::clog << std::uppercase << std::scientific;
    std::clog.tie(&std::cout);
    // Standard cerr starts out tied to cout, so clearing the tie is a change that has to be
    // undone.
    std::cerr.tie(nullptr);
    std::cerr.exceptions(std::ios::badbit);
    std::cerr.setstate(std::ios::badbit);  // throws std::ios_base::failure
}

void sees_stream_state() {
    seen_out = StreamState::of(std::cout);
    seen_err = StreamState::of(std::cerr);
    seen_log = StreamState::of(std::clog);
    // Checks the effect as well as the recorded state: with the format settings of the test before
    // it this would print "*****0xff" instead of "255".
    std::cout << 255 << '\n';
}

TEST(Worker, TheNextTestStartsWithTheStreamsAsTheRunFoundThem) {
    // Taken before the run starts, as the reference for what the second test sees and for what the
    // run leaves behind.
    const StreamState out = StreamState::of(std::cout);
    const StreamState err = StreamState::of(std::cerr);
    const StreamState log = StreamState::of(std::clog);
    auto results =
        run_one_by_one({entry("changes_every_stream_state", &changes_every_stream_state),
                        entry("sees_stream_state", &sees_stream_state)});
    ASSERT_EQ(results.size(), 2u);
    // The exception from cerr escapes the test, so the streams have to be put back after a failure
    // too, not only after a normal return.
    EXPECT_TRUE(results[0].outcome.is<harness::TestOutcome::Failed>());
    EXPECT_EQ(results[1].captured, "255\n");
    EXPECT_TRUE(seen_out == out);
    EXPECT_TRUE(seen_err == err);
    EXPECT_TRUE(seen_log == log);
    // And the run leaves them so.
    EXPECT_TRUE(StreamState::of(std::cout) == out);
    EXPECT_TRUE(StreamState::of(std::cerr) == err);
    EXPECT_TRUE(StreamState::of(std::clog) == log);
}

}  // namespace
}  // namespace loop_test
