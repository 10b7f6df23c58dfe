// A test's worker: its thread's name, its stack size, the termination
// value, and what a failure escaping the thread after its result does.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "fixtures.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/execute_tests.hpp"
#include "harness/run/failure_report.hpp"
#include "harness/run/start_test.hpp"
#include "harness/run/wait_for_worker.hpp"

namespace loop_test {
namespace {

// Runs small entries through execute_tests on a single thread and checks the collected results,
// then tests the stack size rule and wait_for_worker directly. The thread name travels from the
// test body to the checking test through a variable guarded by a mutex.
std::mutex seen_lock;
std::optional<std::string> seen_name;
void records_thread_name() {
    std::lock_guard<std::mutex> hold(seen_lock);
    seen_name = platform::current_thread_name();
}

int returns_status_three() { return 3; }

// Sets up capture and failure reporting before the run, then keeps the result from each
// TestFinished event and passes over the other kinds.
std::vector<harness::FinishedTest> run_one_by_one(const std::vector<harness::RegisteredTest>& tests) {
    harness::install_output_capture();
    harness::install_failure_reporter();
    harness::TestOptions options;
    // A single thread makes the order of results follow the order of entries.
    options.test_threads = 1;
    std::vector<harness::FinishedTest> results;
    auto ran = harness::execute_tests(options, tests, [&](harness::RunEvent event) -> harness::OutputResult {
        if (auto* finished = std::get_if<harness::RunEvent::TestFinished>(&event.value)) {
            results.push_back(finished->result);
        }
        return {};
    });
    EXPECT_TRUE(ran.ok());
    return results;
}

TEST(Worker, RunsOnAThreadNamedExactlyAfterTheTest) {
    // Longer than any system's own limit on thread names.
    run_one_by_one({entry("a_test_name_much_longer_than_fifteen_bytes", &records_thread_name)});
    std::lock_guard<std::mutex> hold(seen_lock);
    // Compares the whole 42-byte name, so a shortened one fails, and so does an optional left
    // empty.
    EXPECT_EQ(seen_name, "a_test_name_much_longer_than_fifteen_bytes");
}

TEST(Worker, ANonZeroTerminationStatusFailsWithoutAFailureReport) {
    auto results = run_one_by_one({entry("returns_three", &returns_status_three)});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].outcome.is<harness::TestOutcome::Failed>());
    // The status alone fails the test; since the body prints nothing, empty output shows that no
    // report was written.
    EXPECT_EQ(results[0].captured, "");

    harness::RegisteredTest expecting = entry("returns_three_expecting_status", &returns_status_three);
    // The expected text matches the message for status 3, so the same return value now passes.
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
    const std::size_t fallback = 2 * 1024 * 1024;
    // Only plain digits, with an optional plus, are taken as a size: "65536" gives 65536, but "4k"
    // gives the 2 MiB fallback, as does a number too large for 64 bits.
    const Case cases[] = {
        {{State::Unset, ""}, fallback},        {{State::Set, "65536"}, 65536},
        {{State::Set, "+4096"}, 4096},         {{State::Set, ""}, fallback},
        {{State::Set, " 4096"}, fallback},     {{State::Set, "4k"}, fallback},
        {{State::Set, "-4096"}, fallback},     {{State::NotUnicode, ""}, fallback},
        {{State::Set, "99999999999999999999"}, fallback},
    };
    for (const Case& c : cases) EXPECT_EQ(harness::worker_stack_size(c.var), c.expected) << c.var.value;
}

TEST(Worker, AFailureEscapingTheThreadAfterSuccessFailsTheTest) {
    // Gives wait_for_worker a thread that ends by an exception; the result it belongs to is made
    // up separately by each case below.
    auto throwing_thread = [] {
        auto started = platform::Thread::start("escapes", platform::default_stack_reservation,
                                               [] { throw std::runtime_error("after the result"); });
        if (!started) throw std::runtime_error("spawn: " + platform::describe(started.error()));
        return std::optional<platform::Thread>(std::move(started).value());
    };

    // The default outcome counts as a success, so the exception found on waiting must turn it into
    // a failure with a message.
    harness::FinishedTest passed;
    auto worker = throwing_thread();
    harness::wait_for_worker(worker, passed);
    EXPECT_EQ(passed.outcome, harness::TestOutcome(harness::TestOutcome::FailedWithMessage{
                                  "panicked after reporting success"}));

    harness::FinishedTest failed;
    // Already a failure, so the second exception must leave it without a message.
    failed.outcome = harness::TestOutcome::Failed{};
    worker = throwing_thread();
    harness::wait_for_worker(worker, failed);
    EXPECT_EQ(failed.outcome, harness::TestOutcome(harness::TestOutcome::Failed{}));
}

}  // namespace
}  // namespace loop_test
