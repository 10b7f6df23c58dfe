#pragma once
// `nelk hook-check`: run by the host at its hook points; prints the pending
// messages of the session named by NELK_SESSION_ID.

#include <string>
#include <vector>

#include "tools/nelk/faults.hpp"

namespace nelk {

// args are the words after "hook-check" (there must be none).
int run_hook_check(const std::vector<std::string>& args, const Faults& faults);

}  // namespace nelk
