// The thread-start rule: threads a test starts in any of the usual ways
// print into the test's captured output; without a target, or before
// capture is installed, they start with none.
#include <gtest/gtest.h>
#include <pthread.h>

#include <future>
#include <iostream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/harness/failure/child.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/failure/threads.hpp"

namespace report_capture_test {
namespace {

void print_line() { std::cout << "from the new thread\n"; }

void* print_line_routine(void*) {
    print_line();
    return nullptr;
}

void start_std_thread() { std::thread(print_line).join(); }
void start_jthread() { std::jthread(print_line).join(); }
void start_async() { std::async(std::launch::async, print_line).get(); }
void start_async_default_policy() { std::async(print_line).get(); }
void start_thread_of_a_thread() {
    std::thread([] { std::thread(print_line).join(); }).join();
}
void start_pthread() {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, print_line_routine, nullptr) != 0) throw std::runtime_error("pthread_create");
    pthread_join(thread, nullptr);
}
void start_spawned_thread() {
    auto started = harness::spawn_platform_thread(std::nullopt, print_line);
    if (!started.ok() || !started.value().join().ok()) throw std::runtime_error("spawn_thread");
}

struct StartKind {
    const char* label;
    void (*start_printing_thread)();
};

void PrintTo(const StartKind& kind, std::ostream* out) { *out << kind.label; }

class ThreadStartRule : public testing::TestWithParam<StartKind> {
protected:
    void SetUp() override { harness::install_output_capture(); }
    void TearDown() override { harness::clear_capture_target(); }
};

TEST_P(ThreadStartRule, TheNewThreadPrintsIntoTheStartingThreadsBuffer) {
    auto buffer = std::make_shared<harness::CaptureBuffer>();
    harness::set_capture_target(buffer);
    std::cout << "before\n";
    GetParam().start_printing_thread();
    std::cout << "after\n";
    harness::clear_capture_target();
    EXPECT_EQ(buffer->copy_out(), "before\nfrom the new thread\nafter\n");
}

INSTANTIATE_TEST_SUITE_P(Capture, ThreadStartRule,
                         testing::Values(StartKind{"std_thread", start_std_thread},
                                         StartKind{"jthread", start_jthread},
                                         StartKind{"async", start_async},
                                         StartKind{"async_default_policy", start_async_default_policy},
                                         StartKind{"thread_of_a_thread", start_thread_of_a_thread},
                                         StartKind{"pthread_create", start_pthread},
                                         StartKind{"spawn_thread", start_spawned_thread}),
                         [](const testing::TestParamInfo<StartKind>& info) { return std::string(info.param.label); });

TEST(ThreadStartRule, ThreadsStartWithoutTargetBeforeCaptureIsInstalled) {
    ProgramRun run = run_in_child_mode("threads-before-install");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(parse_records(run.out)["targets"], "std::thread=none async=none pthread_create=none spawn_thread=none");
}

}  // namespace
}  // namespace report_capture_test
