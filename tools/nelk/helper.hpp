#pragma once
// The helper that the daemon faults leave behind a call, as messaging tools
// leave a daemon or a log shipper: nelk itself, run as `nelk linger DIR`,
// holding the standard output and error of the call that started it until
// DIR, the caller's home (the state home's parent), is gone.

#include <string>
#include <string_view>
#include <vector>

#include "tools/nelk/faults.hpp"

namespace nelk {

// Starts the helper when a daemon fault asks for it for this command, with
// this process's standard output and error; a failure is reported and the
// call goes on without it.
void leave_helper_if_asked(std::string_view command, const Faults& faults);

// `nelk linger DIR`: waits until DIR is no longer a directory.
int run_linger(const std::vector<std::string>& args);

}  // namespace nelk
