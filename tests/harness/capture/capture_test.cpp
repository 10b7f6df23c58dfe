// Output capture: the three streams, threads started through the harness,
// concurrent writers, and what stays on the real streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/harness/failure/child.hpp"
#include "harness/assertions.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/failure/threads.hpp"
#include "harness/threads.hpp"
#include "platform/thread.hpp"

namespace report_capture_test {
namespace {

// The main thread of this process with capture installed and a buffer of
// its own as the target; the target is cleared when the test ends, passed
// or failed.
class CapturingTest : public testing::Test {
protected:
    void SetUp() override {
        harness::install_output_capture();
        harness::install_failure_reporter();
        harness::set_capture_target(buffer);
    }
    void TearDown() override { harness::clear_capture_target(); }

    std::shared_ptr<harness::CaptureBuffer> buffer = std::make_shared<harness::CaptureBuffer>();
};

void join(platform::Result<platform::Thread> started) {
    if (!started.ok()) throw std::runtime_error("spawn: " + platform::describe(started.error()));
    auto joined = started.value().join();
    if (!joined.ok()) throw std::runtime_error("join: " + platform::describe(joined.error()));
}

TEST_F(CapturingTest, ThreeStreamsGoIntoOneBufferInTheOrderWritten) {
    std::cout << "out " << 1 << '\n';
    std::cerr << "err " << 2.5 << '\n';
    std::clog << "log" << std::endl;
    std::cout << std::string(3, 'x') << std::flush;
    EXPECT_EQ(buffer->copy_out(), "out 1\nerr 2.5\nlog\nxxx");
    EXPECT_EQ(harness::capture_target(), buffer);
}

TEST_F(CapturingTest, ThreadsStartedThroughTheHarnessInheritTheTargetAlsoNested) {
    std::cout << "test\n";
    join(harness::spawn_platform_thread("helper", [] {
        std::cout << "helper\n";
        join(harness::spawn_platform_thread(std::nullopt, [] { std::cerr << "helper's helper\n"; }));
    }));
    EXPECT_EQ(buffer->copy_out(), "test\nhelper\nhelper's helper\n");
}

TEST_F(CapturingTest, ClearingTheTargetStopsCapture) {
    std::cout << "kept\n";
    harness::clear_capture_target();
    EXPECT_EQ(harness::capture_target(), nullptr);
    // Back on the real stream; a thread started now starts without target.
    join(harness::spawn_platform_thread("after", [] { EXPECT_EQ(harness::capture_target(), nullptr); }));
    EXPECT_EQ(harness::take_capture_target(), nullptr);
    EXPECT_EQ(buffer->copy_out(), "kept\n");
}

TEST_F(CapturingTest, ConcurrentWritersLoseAndTearNoLine) {
    constexpr int threads = 8;
    constexpr int lines = 2000;
    std::vector<platform::Thread> started;
    for (int t = 0; t < threads; ++t) {
        auto thread = harness::spawn_platform_thread("writer", [t] {
            for (int i = 0; i < lines; ++i) {
                // One write per line: a line is never torn apart.
                std::ostream& stream = (i % 3 == 0) ? std::cout : (i % 3 == 1) ? std::cerr : std::clog;
                stream << ("t" + std::to_string(t) + " " + std::to_string(i) + "\n");
            }
        });
        ASSERT_TRUE(thread.ok());
        started.push_back(std::move(thread.value()));
    }
    for (auto& thread : started) ASSERT_TRUE(thread.join().ok());

    std::istringstream captured(buffer->copy_out());
    std::map<int, int> next_line;
    std::string line;
    int total = 0;
    while (std::getline(captured, line)) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "t%d %d", &t, &i), 2) << line;
        ASSERT_EQ(line, "t" + std::to_string(t) + " " + std::to_string(i));
        // Each writer's lines arrive in its own order.
        ASSERT_EQ(i, next_line[t]) << line;
        next_line[t] = i + 1;
        ++total;
    }
    EXPECT_EQ(total, threads * lines);
}

TEST_F(CapturingTest, AFailureOnAHelperThreadLandsInTheTestsBuffer) {
    std::string id;
    join(harness::spawn_platform_thread("helper_that_fails", [&] {
        id = std::to_string(platform::current_thread_os_id());
        try {
            harness::raise_failure("helper failed", thread_site);
        } catch (const harness::TestFailure&) {
        }
    }));
    std::string captured = buffer->copy_out();
    std::string report = expected_report("helper_that_fails", id, thread_site, "helper failed");
    // The first report of the process may carry the note line.
    EXPECT_TRUE(captured == report || captured == report + std::string(harness::backtrace_note)) << captured;
}

TEST_F(CapturingTest, AReportTooLongForTheStagingAreaArrivesWhole) {
    // Far beyond the 512 bytes that leave in one write: written in pieces,
    // the same text.
    std::string message;
    for (int i = 0; i < 200; ++i) message += "line " + std::to_string(i) + " of a long message\n";
    message += "end";
    try {
        harness::raise_failure(message, thread_site);
    } catch (const harness::TestFailure&) {
    }
    std::string captured = buffer->copy_out();
    std::string report =
        expected_report("main", std::to_string(platform::current_thread_os_id()), thread_site, message);
    EXPECT_TRUE(captured == report || captured == report + std::string(harness::backtrace_note)) << captured;
}

TEST_F(CapturingTest, AnExceptionEscapingAHelperThreadIsReportedThere) {
    std::string id;
    auto thread = harness::spawn_platform_thread("helper_that_throws", [&] {
        id = std::to_string(platform::current_thread_os_id());
        throw std::runtime_error("helper threw");
    });
    ASSERT_TRUE(thread.ok());
    auto joined = thread.value().join();
    ASSERT_TRUE(joined.ok());
    EXPECT_TRUE(joined.value().escaped_failure);
    std::string captured = buffer->copy_out();
    std::string report = expected_report("helper_that_throws", id, "<unknown>", "helper threw");
    EXPECT_TRUE(captured == report || captured == report + std::string(harness::backtrace_note)) << captured;
}

// The public face of the same start (harness/threads.hpp): the thread
// prints into the test's buffer, is reported by its name, and its join says
// how its body ended, once.
TEST_F(CapturingTest, PublicThreadsPrintIntoTheTestAndTellHowTheirBodyEnded) {
    std::string id;
    harness::Thread printing = harness::unwrap(harness::spawn_thread("printing", [] { std::cout << "printed\n"; }));
    EXPECT_TRUE(printing.join());
    EXPECT_FALSE(printing.join()) << "a second join has no thread to join";
    harness::Thread throwing = harness::unwrap(harness::spawn_thread("throwing", [&] {
        id = std::to_string(platform::current_thread_os_id());
        throw std::runtime_error("thrown on the thread");
    }));
    EXPECT_FALSE(throwing.join());
    harness::Thread moved = std::move(throwing);
    EXPECT_FALSE(moved.join());

    const std::string captured = buffer->copy_out();
    const std::string expected = "printed\n" + expected_report("throwing", id, "<unknown>", "thrown on the thread");
    // The first report of the process may carry the note line.
    EXPECT_TRUE(captured == expected || captured == expected + std::string(harness::backtrace_note)) << captured;
}

TEST(OutputCapture, WithoutTargetStreamsReachTheRealOnes) {
    ProgramRun run = run_in_child_mode("streams");
    ASSERT_EQ(run.status, 0) << run.err;
    // The captured record comes last on stdout, after the real writes.
    std::size_t record = run.out.find("captured:");
    ASSERT_NE(record, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(0, record), "out before\nfrom std::thread without target\nout after\n");
    EXPECT_EQ(parse_records(run.out.substr(record))["captured"], "o1 e1 l1 42 e2\nfrom std::thread\n");
    EXPECT_EQ(run.err, "err before\nlog before\n");
}

}  // namespace
}  // namespace report_capture_test
