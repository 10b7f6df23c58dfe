// Threads: names, the main thread, escaped failures, a join only of an
// ended thread, OS ids, stack size, and what releasing a handle does.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/thread.hpp"
#include "tests/support/require.hpp"

namespace {

using test_support::require;

struct Seen {
    std::optional<std::string> name;
    bool is_main = true;
    std::uint64_t os_id = 0;
};

// Starts a thread that records what it sees of itself, and joins it.
Seen seen_on_thread(std::optional<std::string> name) {
    Seen seen;
    auto thread = require(platform::Thread::start(std::move(name), platform::default_stack_reservation, [&] {
        seen.name = platform::current_thread_name();
        seen.is_main = platform::is_main_thread();
        seen.os_id = platform::current_thread_os_id();
    }),
                          "start thread");
    auto outcome = require(thread.join(), "join");
    EXPECT_FALSE(outcome.escaped_failure);
    return seen;
}

TEST(PlatformThreadName, IsTheNameGivenToStartAndWholeEvenWhenLong) {
    // The second name is longer than Linux keeps for a thread (15 bytes)
    // and has a two-byte character across that limit.
    for (std::string name : {"worker", "\xC3\xBCnicode-named-\xC3\xA9-worker-with-a-long-name"}) {
        SCOPED_TRACE(name);
        Seen seen = seen_on_thread(name);
        EXPECT_EQ(seen.name, std::optional<std::string>(name));
        EXPECT_FALSE(seen.is_main);
    }
}

TEST(PlatformThreadName, IsAbsentOnUnnamedAndForeignThreads) {
    EXPECT_EQ(seen_on_thread(std::nullopt).name, std::nullopt);

    std::optional<std::string> foreign_name = "unset";
    bool foreign_is_main = true;
    std::thread foreign([&] {
        foreign_name = platform::current_thread_name();
        foreign_is_main = platform::is_main_thread();
    });
    foreign.join();
    EXPECT_EQ(foreign_name, std::nullopt);
    EXPECT_FALSE(foreign_is_main);
}

TEST(PlatformThreadName, IsMainOnTheMainThread) {
    // GoogleTest runs test bodies on the thread that ran main.
    EXPECT_TRUE(platform::is_main_thread());
    EXPECT_EQ(platform::current_thread_name(), std::optional<std::string>("main"));
}

TEST(PlatformThreadJoin, ReportsWhetherAFailureEscapedTheBody) {
    struct Row {
        const char* what;
        std::function<void()> body;
        bool escaped;
    };
    const Row rows[] = {
        {"returns", [] {}, false},
        {"throws std::exception", [] { throw std::runtime_error("escaped"); }, true},
        {"throws a non-exception", [] { throw 42; }, true},
        {"catches its own", [] {
             try {
                 throw std::runtime_error("caught");
             } catch (const std::exception&) {
             }
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto thread = require(platform::Thread::start("failing", platform::default_stack_reservation, row.body),
                              "start thread");
        ASSERT_TRUE(thread.joinable());
        EXPECT_EQ(require(thread.join(), "join").escaped_failure, row.escaped);
        EXPECT_FALSE(thread.joinable());
        EXPECT_FALSE(thread.join().ok()) << "a thread is joined once";
    }
}

// A thread held on a gate is left as it is; once it has ended, the same
// call joins it and says what the join says.
TEST(PlatformThreadJoin, TryJoinJoinsOnlyAThreadThatHasEnded) {
    for (bool escapes : {false, true}) {
        SCOPED_TRACE(escapes);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        auto thread = require(platform::Thread::start("held", platform::default_stack_reservation,
                                                      [released, escapes] {
                                                          released.wait();
                                                          if (escapes) throw std::runtime_error("escaped");
                                                      }),
                              "start thread");
        EXPECT_FALSE(require(thread.try_join(), "try_join while it runs").has_value());
        EXPECT_TRUE(thread.joinable());
        release.set_value();
        std::optional<platform::Thread::JoinOutcome> ended;
        while (!ended) {
            ended = require(thread.try_join(), "try_join");
            if (!ended) std::this_thread::yield();
        }
        EXPECT_EQ(ended->escaped_failure, escapes);
        EXPECT_FALSE(thread.joinable());
        EXPECT_FALSE(thread.try_join().ok()) << "a thread is joined once";
    }
}

TEST(PlatformThreadId, DiffersBetweenThreads) {
    std::uint64_t main_id = platform::current_thread_os_id();
    Seen first = seen_on_thread("first");
    Seen second = seen_on_thread("second");
    EXPECT_NE(main_id, 0u);
    EXPECT_NE(first.os_id, main_id);
    EXPECT_NE(second.os_id, main_id);
    EXPECT_EQ(platform::current_thread_os_id(), main_id) << "stable on one thread";
}

// Recurses through depth + 1 frames of 64 KiB each; returns depth + 1.
int use_stack(int depth) {
    volatile char frame[64 * 1024];
    frame[0] = 1;
    frame[sizeof frame - 1] = 1;
    if (depth == 0) return frame[0];
    return use_stack(depth - 1) + frame[sizeof frame - 1];
}

TEST(PlatformThreadStack, ReservationIsHonoured) {
    // 16 MiB of frames: more than the usual default stack of both systems
    // (8 MiB on Linux, 1 MiB on Windows), well inside the reservation.
    const std::size_t reservation = 64 * 1024 * 1024;
    int result = -1;
    auto thread = require(platform::Thread::start("deep", reservation, [&] { result = use_stack(256); }),
                          "start thread with a large stack");
    EXPECT_FALSE(require(thread.join(), "join").escaped_failure);
    EXPECT_EQ(result, 257);
}

TEST(PlatformThreadRelease, DetachesAndTheThreadRunsOn) {
    // The thread shares the promise, so it may still be finishing
    // set_value when this test ends.
    std::promise<void> go;
    auto done = std::make_shared<std::promise<std::string>>();
    auto finished = done->get_future();
    {
        auto thread = require(platform::Thread::start("detached", platform::default_stack_reservation,
                                                      [wait = go.get_future().share(), done] {
                                                          wait.wait();
                                                          done->set_value("ran after release");
                                                      }),
                              "start thread");
    }
    go.set_value();
    EXPECT_EQ(finished.get(), "ran after release");
}

TEST(PlatformThreadRelease, BodyAndItsCapturesGoWhenTheThreadEnds) {
    // A reader thread that owns a pipe must let it go when it stops, while
    // its handle may still be around.
    auto owned = std::make_shared<int>(1);
    auto thread = require(
        platform::Thread::start(std::nullopt, platform::default_stack_reservation, [owned] { (void)*owned; }),
        "start thread");
    require(thread.join(), "join");
    EXPECT_EQ(owned.use_count(), 1);
}

TEST(PlatformParallelism, IsAtLeastOne) { EXPECT_GE(platform::available_parallelism(), 1u); }

}  // namespace
