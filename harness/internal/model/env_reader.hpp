#pragma once
// Where the harness reads its environment variables from: the process's
// own environment in a run, a table of the test's own in tests.

#include <functional>
#include <string_view>

#include "platform/env.hpp"

namespace harness {

using EnvReader = std::function<platform::EnvVar(std::string_view name)>;

}  // namespace harness
