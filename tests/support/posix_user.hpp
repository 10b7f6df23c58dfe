#pragma once
// Running a child as another user (PosixSetup::user). POSIX only.

#include <cstdint>
#include <string>

#include "tests/support/program_run.hpp"

namespace test_support {

// A uid that no account uses and nothing else runs as: a limit on its
// processes counts only the child's. One per test process, so that runs
// beside each other (ctest -j) do not share it.
std::uint32_t unused_uid();

// Why a run as another user never reached the program through no fault of
// it, or empty: the system refused the change of user (a user namespace
// that maps too few uids), or that user may not reach the build (a checkout
// under a private home). Tests skip on it.
std::string other_user_unavailable(const ProgramRun& run);

}  // namespace test_support
