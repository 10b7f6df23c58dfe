#pragma once
// The threads of a test.
//
// The thread-start rule gives every thread started through pthread_create
// the capture target of the thread that started it
// (harness/internal/capture/thread_start_rule.hpp).
//
// spawn_platform_thread starts a thread with more than that (it is
// harness/threads.hpp's spawn_thread, with the platform's thread and error,
// for the harness's own workers, which need the error's kind):
//   - a name, which failure reports show, and a stack reservation;
//   - the capture target passed on by the rule on every target, also on
//     Windows, where platform::Thread does not start through pthread_create;
//   - an exception that escapes its body reported like a test's failure (a
//     failure raised through raise_failure was reported where it was
//     raised); join() then says that the body failed. A thread ended by
//     pthread_exit or a cancellation is not a failure: its forced unwind
//     (Linux) passes through unreported;
//   - only its own frames in a short backtrace;
//   - room for the crash watcher, as the rule gives.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/thread.hpp"

namespace harness {

platform::Result<platform::Thread> spawn_platform_thread(
    std::optional<std::string> name, std::function<void()> body,
    std::size_t stack_reservation = platform::default_stack_reservation);

}  // namespace harness
