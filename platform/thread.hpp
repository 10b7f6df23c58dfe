#pragma once
// Threads with a name and a stack-size reservation.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/error.hpp"

namespace platform {

class Thread {
public:
    struct State;

    struct JoinOutcome {
        // The body ended by an exception that escaped it.
        bool escaped_failure = false;
    };

    // Starts body on a new thread. name is absent for an unnamed thread.
    // stack_reservation is passed to the system as a reservation (rounded
    // up as the system requires). A refusal because of the system's limit
    // on threads has kind WouldBlock.
    static Result<Thread> start(std::optional<std::string> name, std::size_t stack_reservation,
                                std::function<void()> body);

    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    // Releasing an unjoined thread detaches it: it runs on.
    ~Thread();

    bool joinable() const;
    Result<JoinOutcome> join();
    // Joins the thread only when it has ended already; none while it runs
    // (and then it stays joinable).
    Result<std::optional<JoinOutcome>> try_join();

    // Has `ended` called once, on a thread of the system's, after this
    // thread has ended, where a thread can end without running its end
    // call (platform/thread_end.hpp): on Windows the system ends a thread
    // on the spot when asked to (TerminateThread), and Wine does after a
    // stack overflow that leaves no room for the thread's handlers. There
    // it is called after every end, seen or not, and the caller tells them
    // apart. On POSIX every end runs the end call: nothing is called. A
    // join or detach ends the watch, after a call under way has returned.
    // One watch per thread.
    Result<void> watch_end(std::function<void()> ended);

private:
    explicit Thread(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// The default reservation for threads that do not ask for one.
inline constexpr std::size_t default_stack_reservation = 2 * 1024 * 1024;

// The name given to Thread::start for this thread; "main" on the thread that
// ran static initialisation; absent otherwise (unnamed or foreign threads).
std::optional<std::string> current_thread_name();
bool is_main_thread();

// The thread's id as the operating system reports it.
std::uint64_t current_thread_os_id();

// Logical processors available to this process; 0 when the system says
// nothing.
std::size_t available_parallelism();

}  // namespace platform
