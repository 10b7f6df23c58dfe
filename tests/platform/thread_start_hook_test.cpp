// The thread-start hook: what it hands to each kind of thread start, and
// that a hooked start is otherwise the platform's own (the start routine's
// value, pthread_exit, cancellation, a refused start).
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <future>
#include <memory>
#include <ostream>
#include <thread>

#include "platform/thread_local_value.hpp"
#include "platform/thread_start_hook.hpp"
#include "platform/thread_start_relay.hpp"

namespace {

// The hook of these tests hands a thread's token (0: none) to the threads
// it starts, and counts what it does.
thread_local platform::ThreadLocalValue<int> token;
std::atomic<int> taken{0};
std::atomic<int> received{0};
std::atomic<int> released{0};
std::atomic<int> left{0};
// The token as the last thread to leave saw it: the thread's own storage
// is still there when it leaves.
std::atomic<int> token_at_leave{-1};

void* take_token() noexcept {
    if (token.value == 0) return nullptr;
    ++taken;
    return new int(token.value);
}

void receive_token(void* carried) noexcept {
    std::unique_ptr<int> value(static_cast<int*>(carried));
    token.value = *value;
    ++received;
}

void release_token(void* carried) noexcept {
    delete static_cast<int*>(carried);
    ++released;
}

void leave_token() noexcept {
    token_at_leave = token.value;
    token.value = 0;
    ++left;
}

constexpr platform::ThreadStartHook token_hook{take_token, receive_token, release_token, leave_token};

class ThreadStartHookTest : public testing::Test {
protected:
    void SetUp() override {
        platform::install_thread_start_hook(token_hook);
        token.value = 0;
    }
    void TearDown() override { token.value = 0; }
};

void* token_as_result(void*) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(token.value)); }

int seen_by_std_thread() {
    int seen = -1;
    std::thread([&] { seen = token.value; }).join();
    return seen;
}

int seen_by_jthread() {
    int seen = -1;
    std::jthread([&] { seen = token.value; }).join();
    return seen;
}

int seen_by_async() { return std::async(std::launch::async, [] { return token.value; }).get(); }

int seen_by_pthread_create() {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, token_as_result, nullptr) != 0) return -1;
    void* result = nullptr;
    if (pthread_join(thread, &result) != 0) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

int seen_by_thread_of_a_thread() {
    int seen = -1;
    std::thread([&] { std::thread([&] { seen = token.value; }).join(); }).join();
    return seen;
}

struct StartKind {
    const char* label;
    int (*token_seen_by_new_thread)();
};

void PrintTo(const StartKind& kind, std::ostream* out) { *out << kind.label; }

class EveryStartKind : public ThreadStartHookTest, public testing::WithParamInterface<StartKind> {};

TEST_P(EveryStartKind, TheNewThreadReceivesWhatWasTakenAndNothingWithoutIt) {
    token.value = 7;
    int taken_before = taken.load();
    int received_before = received.load();
    int left_before = left.load();
    EXPECT_EQ(GetParam().token_seen_by_new_thread(), 7);
    EXPECT_GT(taken.load(), taken_before);
    EXPECT_EQ(received.load() - received_before, taken.load() - taken_before);
    EXPECT_EQ(left.load() - left_before, received.load() - received_before);
    EXPECT_EQ(token_at_leave.load(), 7);

    token.value = 0;
    taken_before = taken.load();
    EXPECT_EQ(GetParam().token_seen_by_new_thread(), 0);
    EXPECT_EQ(taken.load(), taken_before);
}

INSTANTIATE_TEST_SUITE_P(ThreadStartHook, EveryStartKind,
                         testing::Values(StartKind{"std_thread", seen_by_std_thread},
                                         StartKind{"jthread", seen_by_jthread},
                                         StartKind{"async", seen_by_async},
                                         StartKind{"pthread_create", seen_by_pthread_create},
                                         StartKind{"thread_of_a_thread", seen_by_thread_of_a_thread}),
                         [](const testing::TestParamInfo<StartKind>& info) { return std::string(info.param.label); });

void* returns_value(void*) { return reinterpret_cast<void*>(std::intptr_t{0x1234}); }

void* exits_with_value(void*) {
    pthread_exit(reinterpret_cast<void*>(std::intptr_t{0x5678}));
    return nullptr;
}

// No frame with locals of its own below the cancellation point: under
// AddressSanitizer the unwinding would leave their redzones behind (a
// limit of the sanitizer, not of the hook).
void* waits_to_be_cancelled(void*) {
    for (;;) {
        pthread_testcancel();
        sched_yield();
    }
}

TEST_F(ThreadStartHookTest, HowTheStartRoutineEndsComesBackThroughJoin) {
    token.value = 1;
    auto join_result = [](void* (*routine)(void*), bool cancel) {
        pthread_t thread;
        EXPECT_EQ(pthread_create(&thread, nullptr, routine, nullptr), 0);
        if (cancel) {
            EXPECT_EQ(pthread_cancel(thread), 0);
        }
        void* result = nullptr;
        EXPECT_EQ(pthread_join(thread, &result), 0);
        return result;
    };
    int taken_before = taken.load();
    int left_before = left.load();
    EXPECT_EQ(join_result(returns_value, false), reinterpret_cast<void*>(std::intptr_t{0x1234}));
    EXPECT_EQ(join_result(exits_with_value, false), reinterpret_cast<void*>(std::intptr_t{0x5678}));
    EXPECT_EQ(join_result(waits_to_be_cancelled, true), PTHREAD_CANCELED);
    // Each went through the hook, and each left it however it ended.
    EXPECT_EQ(taken.load() - taken_before, 3);
    EXPECT_EQ(left.load() - left_before, 3);
}

// A refusal as the system gives one (the thread limit reached).
int refuse_start(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }

TEST_F(ThreadStartHookTest, ARefusedStartReportsTheErrorAndReleasesWhatWasTaken) {
    token.value = 3;
    int received_before = received.load();
    int released_before = released.load();
    pthread_t thread;
    EXPECT_EQ(platform::detail::start_thread_with_hook(refuse_start, &thread, nullptr, returns_value, nullptr), EAGAIN);
    EXPECT_EQ(released.load() - released_before, 1);
    EXPECT_EQ(received.load(), received_before);
}

}  // namespace
