#include "harness/run/threads.hpp"

namespace harness {

platform::Result<platform::Thread> spawn_thread(std::optional<std::string> name, std::function<void()> body,
                                                std::size_t stack_reservation) {
    return platform::Thread::start(std::move(name), stack_reservation, std::move(body));
}

}  // namespace harness
