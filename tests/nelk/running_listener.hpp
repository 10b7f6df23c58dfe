#pragma once
// A started nelk listener whose standard output a thread of its own collects,
// byte for byte, until the stream ends.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/child.hpp"

namespace nelk_test {

class RunningListener {
public:
    explicit RunningListener(platform::Child child);
    RunningListener(RunningListener&&) noexcept = default;
    RunningListener& operator=(RunningListener&&) = delete;
    // Kills the listener if it still runs, so no test leaves one behind.
    ~RunningListener();

    platform::Child& child() { return child_; }

    // Everything printed so far.
    std::string output() const;
    // Whether the output holds the needle within the limit.
    bool wait_for_output(const std::string& needle);
    // Whether the process ends within the limit (not killed).
    bool wait_for_exit();
    // After the process has ended (or been killed): the whole output.
    std::string finish();

private:
    struct Collected {
        std::mutex lock;
        std::string bytes;
    };

    platform::Child child_;
    std::shared_ptr<Collected> collected_;
    std::thread reader_;
    bool finished_ = false;
};

}  // namespace nelk_test
