#pragma once
// Running a program to its end and collecting what it printed and how it
// ended: the one way the tests start a program they only watch from outside.
// It goes through the platform layer (platform::Child), except where the
// test asks for what only POSIX can set up (a stream on a descriptor of its
// own, a pseudo-terminal, another user, resource limits).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.hpp"

namespace test_support {

using EnvList = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
    // The exit status; -1 when there is none (a death by a signal, or a
    // program that never ran).
    std::int32_t status = -1;
    std::string out;
    std::string err;
    // Why the program did not start (RunOptions::may_not_start); empty when
    // it did.
    std::string start_error;
    // Runs with a PosixSetup only: the signal that ended the program (0 when
    // it exited), and what the child could not do before the program ran
    // ("setuid", "execve", ...; empty when it ran) with its errno.
    int signal = 0;
    std::string failed_step;
    int error = 0;
};

// Where run_program places a standard stream of the child under a
// PosixSetup: a pipe read to its end, closed, or a descriptor of the test's.
inline constexpr int piped = -2;
inline constexpr int closed = -1;

struct PosixUser {
    std::uint32_t id = 0;
    std::uint32_t group = 0;
};

// What only POSIX can set up for a child. Standard input is the null device
// or closed; standard output and error are each `piped`, `closed` or a
// descriptor, or together one pseudo-terminal (`terminal`: its output is not
// post-processed, so "\n" stays "\n", and `out` holds all of it). The child
// may run as another user (the caller must be root), with a limit on the
// size of the files it writes, past which a write fails (SIGXFSZ is
// ignored, so the limit does not kill it), and with a limit on that user's
// processes and threads.
struct PosixSetup {
    bool stdin_closed = false;
    int out = piped;
    int err = piped;
    bool terminal = false;
    std::optional<PosixUser> user = {};
    std::optional<std::uint64_t> file_size_limit = {};
    std::optional<std::uint64_t> process_limit = {};
};

struct RunOptions {
    // Written to standard input, which is closed after it. Without it (and
    // without input_open_until) standard input is as the command says.
    std::optional<std::string> input = {};
    // Standard input is a pipe held open, and empty, until standard output
    // holds this text, and closed then: a program that reads its input to
    // the end waits for that text to be out.
    std::optional<std::string> input_open_until = {};
    // A program that does not start is then the test's to judge by
    // start_error, rather than a failure of the test.
    bool may_not_start = false;
    // POSIX only: a run with it on another system fails the test.
    std::optional<PosixSetup> posix = {};
};

// Runs the command to its end: both of its output pipes (where it has
// them) read to their ends at once, then its exit awaited. What cannot be
// done (a start, a read, a wait) fails the test through GoogleTest, and the
// run holds what was collected until then.
ProgramRun run_program(const platform::Command& command, const RunOptions& options = {});

// The program with these arguments and extra variables; standard input the
// null device, standard output and error pipes.
platform::Command command_for(const std::string& program, const std::vector<std::string>& args,
                              const EnvList& env = {});

// run_program of command_for(program, args, env).
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env = {},
                       const RunOptions& options = {});

// The rest of run_program, for a child started ahead of the moment it is
// needed (so that only its input stands between it and its work); the
// program's name is for messages. Not with a PosixSetup.
ProgramRun finish_program(platform::Child& child, const std::string& program, const RunOptions& options = {});

}  // namespace test_support
