// A file built as an outside project's would be: its compiler records it
// under an absolute path, and HARNESS_PACKAGE_ROOT names the directory above
// it (both set for this file alone in CMakeLists.txt).
#include "harness/registration.hpp"
#include "harness/failure.hpp"

HARNESS_TEST(rooted_in_an_outside_project) { harness::raise_failure("raised under the root"); }
