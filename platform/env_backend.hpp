#pragma once
// What each backend (posix/env.cpp, win32/env.cpp) supplies to the portable
// environment code (env.cpp), and the one lock around the process
// environment. Not for use outside platform/.

#include <shared_mutex>
#include <string_view>

#include "platform/env.hpp"

namespace platform {

// Held shared while anything in the platform layer reads the process
// environment (a variable, or the whole block a child inherits), and
// exclusively while set_env or unset_env changes it: a change may move
// the block that a reader is walking.
std::shared_mutex& environment_lock();

// A name a variable can have: not empty, no '=' (the name would read as
// another variable's entry) and no NUL (it would silently shorten it).
bool valid_env_name(std::string_view name);

namespace backend {

// Called with the lock held and the name checked (not empty, no '=', no
// NUL); set_env has checked the value too.
EnvVar read_env(std::string_view name);
Result<void> write_env(std::string_view name, std::string_view value);
Result<void> remove_env(std::string_view name);

}  // namespace backend

}  // namespace platform
