#pragma once
// A process that ends with its parent, for a program that must not run on
// alone once the process that started it has gone: a tool started by a
// tracer (scripts/soak.sh --chaos), which a killed tracer would leave
// running, untraced. POSIX only: the kernel's parent-death signal.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace platform {

// From now on this process is killed (SIGKILL) when its parent ends, and
// stays so across an exec. Fails when its parent is not parent_id (any
// more): the parent has ended already, and nothing would kill this one.
Result<void> end_with_parent(std::uint32_t parent_id);

// Runs program (a path, never looked up on PATH) in this process, with
// args after its name; returns only when that fails.
OsError become(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
