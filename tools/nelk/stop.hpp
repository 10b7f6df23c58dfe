#pragma once
// `nelk stop NAME`: ends the listener NAME and waits until its process is
// gone.

#include <string>
#include <vector>

#include "tools/nelk/faults.hpp"

namespace nelk {

// args are the words after "stop".
int run_stop(const std::vector<std::string>& args, const Faults& faults);

}  // namespace nelk
