#pragma once
// A child whose standard output is given bytes, for the tests of what reads
// a child's output: the probe echoes its input, which a thread of its own
// writes beside the reading, so that an output of any length gets through.

#include <string>
#include <thread>

#include "platform/child.hpp"

namespace check_test {

class EchoingChild {
public:
    // Starts the probe and the writing of `output`, which must outlive this.
    explicit EchoingChild(const std::string& output);
    EchoingChild(const EchoingChild&) = delete;
    EchoingChild& operator=(const EchoingChild&) = delete;
    // Waits for the writing and for the child.
    ~EchoingChild();

    // The child's standard output, once.
    platform::PipeReader take_output();

private:
    platform::Child child_;
    std::thread writer_;
};

}  // namespace check_test
