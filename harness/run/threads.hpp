#pragma once
// How tests start threads of their own: through spawn_thread, not
// std::thread. A thread started here
//   - begins with the capture target of the thread that started it, once
//     capture is installed (harness/run/capture.hpp), so what it prints
//     lands in the starting test's captured output, also after the test has
//     ended (what it writes after the worker copied the buffer out is lost);
//   - has an exception that escapes its body reported like a test's
//     failure (a failure raised through raise_failure was reported where it
//     was raised); join() then says that the body failed;
//   - shows only its own frames in a short backtrace.
// A thread started with std::thread gets none of this: its output goes to
// the real streams.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/thread.hpp"

namespace harness {

platform::Result<platform::Thread> spawn_thread(std::optional<std::string> name, std::function<void()> body,
                                                std::size_t stack_reservation = platform::default_stack_reservation);

}  // namespace harness
