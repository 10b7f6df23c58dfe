#pragma once
// The processes that a run of the check started and that still run, found
// from outside the run (which may be gone by then).

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// On POSIX every live process whose environment points the tool at a home
// in temp_dir. On Windows, where another process's environment is out of
// reach, the listener recorded in the run's home while it still runs (the
// tool's other calls end by themselves).
std::vector<std::uint32_t> live_processes_of_run(const std::string& temp_dir);

}  // namespace e2e
