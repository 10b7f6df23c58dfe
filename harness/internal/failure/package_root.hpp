#pragma once
// Failure positions relative to the package roots that test files were
// built with (PackageRoot, harness/registration.hpp), so that they read
// like the tests' source paths.

#include <string_view>

namespace harness {

// file without the first registered root it starts with, or file itself
// when it starts with none. The result is a suffix of file, so it stays
// terminated where file is. Roots are registered while static objects are
// constructed: call this once main has started.
std::string_view relative_to_package_root(std::string_view file);

}  // namespace harness
