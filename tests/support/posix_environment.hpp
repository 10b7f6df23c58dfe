#pragma once
// The environment that platform::Child gives a command's child on POSIX,
// for the tests that start a child by other means (fork, posix_spawn):
// this process's entries without the command's removed names, then its
// pairs in order, a later pair replacing an earlier one. "NAME=value" each.

#include <string>
#include <vector>

#include "platform/process.hpp"

namespace test_support {

std::vector<std::string> child_environment(const platform::Command& command);

}  // namespace test_support
