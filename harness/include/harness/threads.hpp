#pragma once
// Threads that a test starts, named and reported as the test's own.
//
//     #include "harness/threads.hpp"
//
//     HARNESS_TEST(reads_while_writing) {
//         harness::Thread reader = harness::expect(harness::spawn_thread("reader", [&] { drain(pipe); }),
//                                                  "start the reader");
//         write_all(pipe);
//         harness::assert_eq(reader.join(), true, "the reader failed");
//     }
//
// Like any thread the test starts (std::thread, std::async), it prints into
// the test's captured output (harness/registration.hpp). It has more:
//   - its name, which a failure report raised on it shows
//     ("thread 'reader' (4711) panicked at ..."), and a stack reservation;
//   - an exception that escapes its body is reported there as a test's
//     failure is, and join() then says false; the process goes on (a
//     std::thread's would end it);
//   - a backtrace of a failure on it (BACKTRACE=1) starts at its body;
//   - its stack overflow is reported as a crash of the running tests.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace harness {

// A started thread. Released without a join, it is detached: it runs on.
class Thread {
public:
    struct State;
    explicit Thread(std::unique_ptr<State> state) noexcept;
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    ~Thread();

    // Waits until the thread has ended. True when its body returned; false
    // when an exception escaped it, or when there is no thread to join (it
    // was joined before, or moved from).
    bool join();

private:
    std::unique_ptr<State> state_;
};

// Why no thread was started: the system's refusal, with its code and
// message.
struct ThreadError {
    std::string description;
};

inline std::string describe(const ThreadError& error) { return error.description; }

// What spawn_thread returns: the thread, or why there is none. The checks
// take it as any result (harness::expect, harness::unwrap).
class ThreadStart {
public:
    explicit ThreadStart(Thread thread) : thread_(std::move(thread)) {}
    explicit ThreadStart(ThreadError error) : error_(std::move(error)) {}

    bool ok() const noexcept { return thread_.has_value(); }
    // Preconditions: ok() for value(), !ok() for error().
    Thread value() && { return std::move(*thread_); }
    const ThreadError& error() const noexcept { return error_; }

private:
    std::optional<Thread> thread_;
    ThreadError error_;
};

// The stack a thread reserves unless it asks for another size.
inline constexpr std::size_t default_thread_stack = 2 * 1024 * 1024;

// Starts body on a new thread; name is absent for an unnamed one. The
// stack reservation is rounded up as the system requires.
ThreadStart spawn_thread(std::optional<std::string> name, std::function<void()> body,
                         std::size_t stack_reservation = default_thread_stack);

}  // namespace harness
