#pragma once
// `nelk send NAME SENDER`: queues the body read from standard input for the
// listener NAME.

#include <string>
#include <vector>

#include "tools/nelk/faults.hpp"

namespace nelk {

// args are the words after "send".
int run_send(const std::vector<std::string>& args, const Faults& faults);

}  // namespace nelk
