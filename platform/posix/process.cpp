// Child processes on posix_spawn, pipes from pipe2(O_CLOEXEC), exit status
// from waitpid, and waiting for any process (child or not) through a pidfd.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/env_backend.hpp"
#include "platform/end_gate.hpp"
#include "platform/leftover_guard_backend.hpp"
#include "platform/posix/write_all.hpp"
#include "platform/process_backend.hpp"
#include "platform/signals.hpp"

extern char** environ;

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Writing to a pipe whose reader has gone must come back as EPIPE instead
// of ending this process. Children get the default disposition back through
// POSIX_SPAWN_SETSIGDEF, since an ignored signal survives exec.
void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, ignore_broken_pipe_signal);
}

int fd_of(const NativeHandle& handle) { return static_cast<int>(handle.raw()); }

pid_t pid_of(const OsProcess& process) { return static_cast<pid_t>(process.pid); }

class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attr_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

// One standard stream of the child being set up: the end the child gets
// (closed here once the child runs) and, for a pipe, the end kept here.
struct StreamSetup {
    NativeHandle child_end;
    NativeHandle parent_end;
};

// The child's ends are lifted above 0-2: were one of them, say, descriptor
// 1 (this process running with stdout closed), the dup2 onto 1 for another
// stream would overwrite it before its own dup2 ran.
Result<NativeHandle> above_standard_streams(NativeHandle handle) {
    if (handle.raw() > 2) return handle;
    int moved = fcntl(fd_of(handle), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return Unexpected{last_os_error()};
    return NativeHandle(moved);
}

Result<StreamSetup> prepare_stream(Stdio mode, int target) {
    StreamSetup setup;
    if (mode == Stdio::Inherit) return setup;
    if (mode == Stdio::Null) {
        int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (fd < 0) return Unexpected{last_os_error()};
        setup.child_end = NativeHandle(fd);
    } else {
        // Both ends are close-on-exec from the start, so no child started
        // concurrently by another thread can inherit them; the dup2 below
        // gives the child an inheritable copy of its own end only.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return Unexpected{last_os_error()};
        NativeHandle read_end(fds[0]);
        NativeHandle write_end(fds[1]);
        bool child_reads = target == STDIN_FILENO;
        setup.child_end = std::move(child_reads ? read_end : write_end);
        // A broken pipe's other end closes as this scope ends.
        if (mode == Stdio::Pipe) setup.parent_end = std::move(child_reads ? write_end : read_end);
    }
    auto lifted = above_standard_streams(std::move(setup.child_end));
    if (!lifted) return Unexpected{lifted.error()};
    setup.child_end = std::move(lifted).value();
    return setup;
}

// The inherited environment without the command's removed names, then with
// its pairs applied in order.
std::vector<std::string> child_environment(const Command& command) {
    std::vector<std::string> entries;
    {
        // set_env on another thread may be replacing environ meanwhile.
        std::shared_lock reading(environment_lock());
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    }
    const auto remove = [&](const std::string& name) {
        std::string prefix = name + "=";
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
    };
    for (const std::string& name : command.removed_env) remove(name);
    for (const auto& [name, value] : command.env) {
        remove(name);
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::int32_t exit_code_of(int status) {
    if (WIFEXITED(status)) return static_cast<std::int32_t>(WEXITSTATUS(status));
    return -1;
}

bool is_zombie(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The state follows the command name, which is in parentheses and may
    // itself hold spaces and parentheses.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    char state = line[close + 2];
    return state == 'Z' || state == 'X';
}

// For kernels without pidfd_open (before 5.3) or where it is refused.
Result<bool> poll_for_exit(std::uint32_t pid, SteadyClock::time_point deadline) {
    for (;;) {
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
        if (is_zombie(pid)) return true;
        auto now = SteadyClock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(deadline - now, std::chrono::milliseconds(10)));
    }
}

// A pidfd polls readable once the process has ended, also while it is a
// zombie that its parent has not collected, which kill(pid, 0) cannot tell.
Result<bool> wait_for_pidfd(int pidfd, SteadyClock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        int wait_ms = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        pollfd entry{pidfd, POLLIN, 0};
        int ready = poll(&entry, 1, wait_ms);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return Unexpected{last_os_error()};
        if (ready == 0 && SteadyClock::now() >= deadline) return false;
    }
}

}  // namespace

void NativeHandle::close() {
    if (raw_ == invalid) return;
    // Linux releases the descriptor even when close reports EINTR, so it is
    // never retried.
    ::close(static_cast<int>(raw_));
    raw_ = invalid;
}

Result<void> PipeWriter::write_all(std::string_view bytes) {
    ignore_sigpipe();
    return backend::write_all_to(fd_of(handle_), bytes);
}

Result<std::size_t> PipeReader::read(char* buffer, std::size_t size) {
    std::size_t chunk = std::min<std::size_t>(size, SSIZE_MAX);
    for (;;) {
        ssize_t got = ::read(fd_of(handle_), buffer, chunk);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return Unexpected{last_os_error()};
    }
}

namespace backend {

Result<Started> start_process(const Command& command) {
    ignore_sigpipe();

    const Stdio modes[3] = {command.stdin_mode, command.stdout_mode, command.stderr_mode};
    StreamSetup streams[3];
    SpawnFileActions actions;
    for (int target = 0; target < 3; ++target) {
        auto prepared = prepare_stream(modes[target], target);
        if (!prepared) return Unexpected{prepared.error()};
        streams[target] = std::move(prepared).value();
        if (streams[target].child_end.valid()) {
            int rc = posix_spawn_file_actions_adddup2(actions.get(), fd_of(streams[target].child_end), target);
            if (rc != 0) return Unexpected{os_error_from_code(rc)};
        }
    }

    SpawnAttributes attributes;
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigdefault(attributes.get(), &default_signals);
    posix_spawnattr_setsigmask(attributes.get(), &no_signals);
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argv_texts;
    argv_texts.reserve(command.args.size() + 1);
    argv_texts.push_back(command.program);
    argv_texts.insert(argv_texts.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv = pointers_to(argv_texts);
    std::vector<std::string> env_texts = child_environment(command);
    std::vector<char*> envp = pointers_to(env_texts);

    // glibc's posix_spawn waits until the child has called exec, so a
    // failed exec (a missing file, say) comes back here as its errno. Unlike
    // posix_spawnp it takes the program as the path given.
    pid_t pid = -1;
    int rc = posix_spawn(&pid, command.program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
    if (rc != 0) return Unexpected{os_error_from_code(rc)};

    Started started;
    started.process.pid = static_cast<std::uint32_t>(pid);
    if (command.guarded) join_guard(started.process);
    for (int target = 0; target < 3; ++target) started.pipes[target] = std::move(streams[target].parent_end);
    // The child's ends close as streams goes out of scope, so that the
    // parent's readers see the end of the stream when the child ends.
    return started;
}

Result<std::int32_t> wait_process(const OsProcess& process) {
    int status = 0;
    while (waitpid(pid_of(process), &status, 0) < 0) {
        if (errno != EINTR) return Unexpected{last_os_error()};
    }
    return exit_code_of(status);
}

Result<std::optional<std::int32_t>> try_wait_process(const OsProcess& process) {
    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(pid_of(process), &status, WNOHANG)) < 0) {
        if (errno != EINTR) return Unexpected{last_os_error()};
    }
    if (reaped == 0) return std::optional<std::int32_t>();
    return std::optional<std::int32_t>(exit_code_of(status));
}

Result<void> kill_process(const OsProcess& process) {
    // A child that has ended but is not reaped yet is a zombie; kill
    // succeeds on it. ESRCH cannot normally happen, and means it is gone.
    if (::kill(pid_of(process), SIGKILL) != 0 && errno != ESRCH) return Unexpected{last_os_error()};
    return {};
}

// One thread polls both pipes and reads from whichever has bytes or has
// ended, so that neither fills up while the other waits.
Result<bool> read_pipes(PipeReader* out, PipeReader* err, CapturedOutput& into,
                        std::optional<SteadyClock::time_point> deadline) {
    PipeReader* readers[2] = {out, err};
    std::string* texts[2] = {&into.stdout_bytes, &into.stderr_bytes};
    pollfd entries[2];
    int slot_of[2];
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i) {
            if (readers[i] == nullptr) continue;
            entries[count] = {fd_of(readers[i]->native_handle()), POLLIN, 0};
            slot_of[count++] = i;
        }
        if (count == 0) return true;
        int wait_ms = -1;
        if (deadline) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - SteadyClock::now()).count();
            wait_ms = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        }
        int ready = poll(entries, count, wait_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Unexpected{last_os_error()};
        }
        for (nfds_t entry = 0; ready > 0 && entry < count; ++entry) {
            if (entries[entry].revents == 0) continue;
            const int i = slot_of[entry];
            // Ready for a read that does not block: bytes, the end, or an
            // error that the read reports.
            auto got = readers[i]->read(buffer.data(), buffer.size());
            if (!got) return Unexpected{got.error()};
            if (got.value() == 0) {
                readers[i] = nullptr;
            } else {
                texts[i]->append(buffer.data(), got.value());
            }
        }
        if (readers[0] == nullptr && readers[1] == nullptr) return true;
        // Also when bytes keep coming: a child that never stops writing
        // must not hold the caller past its deadline either.
        if (deadline && SteadyClock::now() >= *deadline) return false;
    }
}

}  // namespace backend

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(getpid()); }

Result<void> end_parent_process() {
    if (::kill(getppid(), SIGKILL) != 0) return Unexpected{last_os_error()};
    return {};
}

Result<bool> wait_for_process_exit(std::uint32_t pid, std::chrono::milliseconds timeout) {
    // 0 and ids beyond pid_t's range name no single process.
    if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return true;
    auto deadline = SteadyClock::now() + std::max(timeout, std::chrono::milliseconds(0));
#ifdef SYS_pidfd_open
    long pidfd = syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (pidfd >= 0) {
        NativeHandle owned(pidfd);
        return wait_for_pidfd(static_cast<int>(pidfd), deadline);
    }
    if (errno == ESRCH) return true;
#endif
    return poll_for_exit(pid, deadline);
}

void fail_fast() {
    // abort() would still run a handler installed for SIGABRT.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGABRT, &fallback, nullptr);
    std::abort();
}

void exit_process(int status) {
    // Another end under way (a crash being reported) is left to end the
    // process; from here on other ends wait for this one.
    (void)detail::take_end_gate();
    // _exit runs no atexit handlers and no static destructors, which other
    // threads may still be using; stdio is flushed by hand first.
    std::fflush(nullptr);
    _exit(status);
}

void detail::wait_for_process_end() noexcept {
    for (;;) pause();
}

}  // namespace platform
