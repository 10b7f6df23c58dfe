#pragma once
// Starting a program in ways that the portable process layer does not
// offer: standard streams on a file descriptor of the test's choosing (a
// file, /dev/full, or none at all) or a pseudo-terminal, and a run as
// another user or under resource limits. POSIX only.

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "program_run.hpp"

namespace e2e::posix {

struct Ending {
    int status = -1;   // the exit status, when the program exited
    int signal = 0;    // the signal that ended it, or 0
    std::string out;   // what reached the terminal, or the pipe of run_child
    std::string err;
    // run_child only: what the child could not do before the program
    // started ("setuid", "execve", ...) and its errno; empty when it started.
    std::string failed_step;
    int error = 0;
};

// How run_child sets up the child: standard input is the null device, or
// closed; each of standard output and error is a pipe read to its end
// (`piped`), a descriptor of the test's choosing, or closed (-1). The child may run as another user (the caller must be root),
// with a limit on the size of the files it writes, past which a write
// fails (SIGXFSZ is ignored, so the limit does not kill it), and with a
// limit on that user's processes and threads.
inline constexpr int piped = -2;
struct User {
    uid_t id;
    gid_t group;
};
struct ChildSetup {
    bool stdin_closed = false;
    int out = piped;
    int err = piped;
    std::optional<User> user;
    std::optional<rlim_t> file_size_limit;
    std::optional<rlim_t> process_limit;
};

// Standard output on `fd` (-1: closed), the rest as by default.
inline ChildSetup stdout_on(int fd) {
    ChildSetup setup;
    setup.out = fd;
    return setup;
}

// A uid that no account uses and nothing else runs as: a limit on its
// processes counts only the child's. One per test process, so that runs
// beside each other (ctest -j) do not share it.
uid_t unused_uid();

// Why a run of run_child as another user never reached the program
// through no fault of it, or empty: the system refused the change of user
// (a user namespace that maps too few uids), or that user may not reach
// the build (a checkout under a private home). Tests skip on it.
std::string other_user_unavailable(const Ending& ending);

// `out` and `err` hold what the pipes carried.
Ending run_child(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                 const ChildSetup& setup);

// Standard output and error are one pseudo-terminal whose output is not
// post-processed (a "\n" stays "\n"); `out` holds everything written to it.
Ending run_in_terminal(const std::string& program, const std::vector<std::string>& args, const EnvList& env);

}  // namespace e2e::posix
