// A test author's own thread_local object with a destructor is destroyed
// while its thread's thread-local storage still exists, however the thread
// was started (platform/win32/thread_exit_order.cpp says what goes wrong on
// the Windows build otherwise). Were the storage gone, the destructor's read
// of another thread_local would meet fresh storage, not the thread's value.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/thread.hpp"
#include "platform/thread_local_value.hpp"

namespace {

thread_local platform::ThreadLocalValue<int> marker;
std::atomic<int> marker_seen_by_destructor{-1};

struct Witness {
    bool touched = false;
    ~Witness() { marker_seen_by_destructor = marker.value; }
};

// The pattern our own code avoids, written here on purpose.
thread_local Witness witness;  // thread-local-rule: exempt

void mark_and_touch() {
    marker.value = 42;
    witness.touched = true;
}

TEST(ThreadLocalOrder, ADestructorOnAStdThreadSeesTheThreadsStorage) {
    marker_seen_by_destructor = -1;
    std::thread(mark_and_touch).join();
    EXPECT_EQ(marker_seen_by_destructor.load(), 42);
}

TEST(ThreadLocalOrder, ADestructorOnAPlatformThreadSeesTheThreadsStorage) {
    marker_seen_by_destructor = -1;
    auto started = platform::Thread::start("witness", platform::default_stack_reservation, mark_and_touch);
    ASSERT_TRUE(started);
    ASSERT_TRUE(started.value().join());
    EXPECT_EQ(marker_seen_by_destructor.load(), 42);
}

}  // namespace
