#pragma once
// `nelk poll NAME listen [--setup] [--pulse-interval MS]`: the stream
// listener. --setup creates the listener's directory (and the state home)
// when missing; without it the directory must exist. MS is how often it
// looks for messages and for a stop, 1 to 60000 (default 100).

#include <string>
#include <vector>

#include "tools/nelk/faults.hpp"

namespace nelk {

// args are the words after "poll".
int run_listen(const std::vector<std::string>& args, const Faults& faults);

}  // namespace nelk
