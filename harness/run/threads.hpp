#pragma once
// How tests start threads of their own. Going through this facility (rather
// than std::thread) lets the harness carry the test's context, such as its
// output capture, over to the new thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/thread.hpp"

namespace harness {

platform::Result<platform::Thread> spawn_thread(std::optional<std::string> name, std::function<void()> body,
                                                std::size_t stack_reservation = platform::default_stack_reservation);

}  // namespace harness
