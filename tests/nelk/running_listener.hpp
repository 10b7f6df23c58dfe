#pragma once
// A started nelk listener whose standard output a thread of its own collects,
// byte for byte, until the stream ends. The listener is one that cannot
// outlive its handle (NelkSandbox::start_listener starts it kill_on_drop):
// released, it is killed and reaped first, and then the reader, which the
// end of the listener's output ends, is joined.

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

    platform::Child& child() { return child_; }

    // Everything printed so far.
    std::string output() const;
    // Whether the output holds the needle within the limit.
    bool wait_for_output(const std::string& needle);
    // Whether the process ends within the limit (not killed).
    bool wait_for_exit();
    // Ends the process if it still runs (its handle is released, so
    // child() holds none afterwards), then gives the whole output.
    std::string finish();

private:
    struct Collected {
        std::mutex lock;
        std::string bytes;
    };

    // Reads the child's standard output into collected until it ends.
    static std::jthread start_reader(platform::Child& child, const std::shared_ptr<Collected>& collected);

    // In the order they are made, and released the other way round.
    std::shared_ptr<Collected> collected_;
    std::jthread reader_;
    platform::Child child_;
    bool finished_ = false;
};

}  // namespace nelk_test
