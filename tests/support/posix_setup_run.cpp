#include "tests/support/posix_setup_run.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/posix_environment.hpp"
#include "tests/support/posix_user.hpp"

namespace test_support {

namespace {

// argv and envp are built before fork: the child of a threaded process may
// only make async-signal-safe calls before exec. The environment is the one
// platform::Child would give the command.
struct ExecImage {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

ExecImage image_of(const platform::Command& command) {
    ExecImage image;
    image.strings.push_back(command.program);
    image.strings.insert(image.strings.end(), command.args.begin(), command.args.end());
    const std::size_t arg_count = image.strings.size();
    std::vector<std::string> environment = child_environment(command);
    image.strings.insert(image.strings.end(), environment.begin(), environment.end());
    for (std::size_t k = 0; k < image.strings.size(); ++k) {
        (k < arg_count ? image.argv : image.envp).push_back(image.strings[k].data());
    }
    image.argv.push_back(nullptr);
    image.envp.push_back(nullptr);
    return image;
}

std::string read_to_end(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return bytes;  // end of stream; EIO once a terminal's last writer has gone
        }
    }
}

void wait_for(pid_t pid, ProgramRun& run) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
}

// Both pipes read to their ends at once, so that neither can fill up while
// the other is read; an end of -1 counts as empty.
void read_both(int out_fd, int err_fd, ProgramRun& run) {
    pollfd ends[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_ends = (out_fd >= 0) + (err_fd >= 0);
    while (open_ends > 0) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            ADD_FAILURE() << "poll";
            return;
        }
        for (int k = 0; k < 2; ++k) {
            if (ends[k].fd < 0 || ends[k].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(ends[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                close(ends[k].fd);
                ends[k].fd = -1;
                --open_ends;
            }
        }
    }
}

// In the forked child: only async-signal-safe calls.
void place(int fd, int target) {
    if (fd < 0) {
        close(target);
    } else {
        dup2(fd, target);
    }
}

ProgramRun run_in_terminal(const platform::Command& command) {
    ExecImage image = image_of(command);
    termios settings{};
    cfmakeraw(&settings);
    // A terminal's usual line speed: at speed 0 (hang up) the terminal
    // library would never pad, and padding must be seen not to come out.
    cfsetspeed(&settings, B38400);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, &settings, &size);
    if (pid == 0) {
        execve(image.argv[0], image.argv.data(), image.envp.data());
        _exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "forkpty";
        return {};
    }
    ProgramRun run;
    run.out = read_to_end(terminal);
    close(terminal);
    wait_for(pid, run);
    return run;
}

}  // namespace

std::uint32_t unused_uid() { return 1'000'000'000u + static_cast<std::uint32_t>(getpid()); }

std::string other_user_unavailable(const ProgramRun& run) {
    const std::string& step = run.failed_step;
    const bool refused = ((step == "setgroups" || step == "setgid" || step == "setuid") &&
                          (run.error == EPERM || run.error == EINVAL)) ||
                         (step == "execve" && run.error == EACCES);
    return refused ? step + ": " + std::strerror(run.error) : "";
}

ProgramRun run_with_posix_setup(const platform::Command& command, const RunOptions& options) {
    const PosixSetup& setup = *options.posix;
    if (setup.terminal) return run_in_terminal(command);
    // What the child could not do before the program started: the index of
    // the step and its errno, sent through a pipe that execve closes.
    static const char* const steps[] = {"setrlimit(RLIMIT_FSIZE)", "setgroups", "setgid", "setuid",
                                        "setrlimit(RLIMIT_NPROC)", "execve"};
    struct StepFailure {
        int step;
        int error;
    };
    ExecImage image = image_of(command);
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    int report_pipe[2] = {-1, -1};
    if ((setup.out == piped && pipe2(out_pipe, O_CLOEXEC) != 0) ||
        (setup.err == piped && pipe2(err_pipe, O_CLOEXEC) != 0) || pipe2(report_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const auto fail = [&](int step) {
            const StepFailure failure{step, errno};
            (void)!write(report_pipe[1], &failure, sizeof failure);
            _exit(127);
        };
        place(setup.stdin_closed ? -1 : open("/dev/null", O_RDONLY), 0);
        place(setup.out == piped ? out_pipe[1] : setup.out, 1);
        place(setup.err == piped ? err_pipe[1] : setup.err, 2);
        // An ignored signal survives exec, and this process ignores SIGPIPE
        // once it has started a child through the platform layer: the
        // program must be seen to ignore it by itself.
        struct sigaction by_default {};
        by_default.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &by_default, nullptr);
        if (setup.file_size_limit) {
            struct sigaction ignored {};
            ignored.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignored, nullptr);
            const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(0);
        }
        if (setup.user) {
            if (setgroups(0, nullptr) != 0) fail(1);
            if (setgid(setup.user->group) != 0) fail(2);
            if (setuid(setup.user->id) != 0) fail(3);
        }
        if (setup.process_limit) {
            const rlimit limit{*setup.process_limit, *setup.process_limit};
            if (setrlimit(RLIMIT_NPROC, &limit) != 0) fail(4);
        }
        execve(image.argv[0], image.argv.data(), image.envp.data());
        fail(5);
    }
    for (int end : {out_pipe[1], err_pipe[1], report_pipe[1]}) {
        if (end >= 0) close(end);
    }
    ProgramRun run;
    StepFailure failure{};
    if (read(report_pipe[0], &failure, sizeof failure) == static_cast<ssize_t>(sizeof failure)) {
        run.failed_step = steps[failure.step];
        run.error = failure.error;
    }
    close(report_pipe[0]);
    read_both(out_pipe[0], err_pipe[0], run);
    wait_for(pid, run);
    return run;
}

}  // namespace test_support
