#pragma once
// The thread-start rule: once installed (install_output_capture does, when
// capture is on), every thread started through pthread_create begins with
// the capture target of the thread that started it (harness/internal/capture/capture.hpp):
// std::thread, std::jthread, std::async and direct pthread_create calls,
// from the test's code or any library it calls. So what a test's threads
// print lands in the test's captured output, also after the test has ended
// (what they write after the worker copied the buffer out is lost). Threads
// started with CreateThread or _beginthreadex directly on Windows are out of
// its reach (platform/thread_start_hook.hpp). The threads it reaches also
// get room for the crash watcher (platform/crash_stack.hpp), so that their
// stack overflow is reported as a crash. spawn_thread (harness/threads.hpp)
// applies the rule by hand (harness/internal/failure/threads.hpp).

namespace harness {

// Installs the thread-start rule for the rest of the process; called by
// install_output_capture.
void install_thread_start_rule();

// A thread's hold on its target, and on its test, ends with the thread,
// however it ends: the rule's threads and spawn_thread's call it at their
// end.
void leave_capture_target() noexcept;

}  // namespace harness
