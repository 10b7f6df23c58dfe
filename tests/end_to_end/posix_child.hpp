#pragma once
// Starting a program with a standard output that the portable process
// layer does not offer: a file descriptor of the test's choosing (a file,
// /dev/full, or none at all) or a pseudo-terminal. POSIX only.

#include <string>
#include <vector>

#include "program_run.hpp"

namespace e2e::posix {

struct Ending {
    int status = -1;   // the exit status, when the program exited
    int signal = 0;    // the signal that ended it, or 0
    std::string out;   // what reached the terminal (run_in_terminal only)
    std::string err;
};

// Standard output is `stdout_fd` (-1: closed); standard error a pipe;
// standard input the null device.
Ending run_with_stdout(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                       int stdout_fd);

// Standard output and error are one pseudo-terminal whose output is not
// post-processed (a "\n" stays "\n"); `out` holds everything written to it.
Ending run_in_terminal(const std::string& program, const std::vector<std::string>& args, const EnvList& env);

}  // namespace e2e::posix
