#pragma once
// The threads of a test.
//
// The thread-start rule: once installed (install_output_capture does, when
// capture is on), every thread started through pthread_create begins with
// the capture target of the thread that started it (harness/internal/failure/capture.hpp):
// std::thread, std::jthread, std::async and direct pthread_create calls,
// from the test's code or any library it calls. So what a test's threads
// print lands in the test's captured output, also after the test has ended
// (what they write after the worker copied the buffer out is lost). Threads
// started with CreateThread or _beginthreadex directly on Windows are out of
// its reach (platform/thread_start_hook.hpp). The threads it reaches also
// get room for the crash watcher (platform/crash_stack.hpp), so that their
// stack overflow is reported as a crash.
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

// Installs the thread-start rule for the rest of the process; called by
// install_output_capture.
void install_thread_start_rule();

}  // namespace harness
