// Collects a listener's standard output on a thread of its own.
#include "tests/nelk/running_listener.hpp"

#include <chrono>

#include "tests/nelk/wait_support.hpp"

namespace nelk_test {

RunningListener::RunningListener(platform::Child child)
    : collected_(std::make_shared<Collected>()), reader_(start_reader(child, collected_)), child_(std::move(child)) {}

std::jthread RunningListener::start_reader(platform::Child& child, const std::shared_ptr<Collected>& collected) {
    std::optional<platform::PipeReader> out = child.take_stdout();
    if (!out) return {};
    return std::jthread([pipe = std::move(*out), collected]() mutable {
        char buffer[4096];
        for (;;) {
            auto got = pipe.read(buffer, sizeof buffer);
            if (!got || got.value() == 0) return;
            std::lock_guard<std::mutex> guard(collected->lock);
            collected->bytes.append(buffer, got.value());
        }
    });
}

std::string RunningListener::output() const {
    std::lock_guard<std::mutex> guard(collected_->lock);
    return collected_->bytes;
}

bool RunningListener::wait_for_output(const std::string& needle) {
    return eventually([&] { return output().find(needle) != std::string::npos; });
}

bool RunningListener::wait_for_exit() {
    return eventually([&] {
        auto status = child_.try_wait();
        // An error from try_wait ends the polling too, with true.
        return !status.ok() || status.value().has_value();
    });
}

std::string RunningListener::finish() {
    if (finished_) return output();
    finished_ = true;
    // Released, the handle kills the listener if it still runs and reaps
    // it, so that its output ends and the reader with it.
    { const platform::Child ended = std::move(child_); }
    if (reader_.joinable()) reader_.join();
    return output();
}

}  // namespace nelk_test
