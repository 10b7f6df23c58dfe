// The parts of process handling that are the same on every platform; the
// backends (posix/, win32/) start, wait for and end the process itself.
#include "platform/process.hpp"

#include <algorithm>
#include <chrono>

#include "platform/env_backend.hpp"
#include "platform/process_backend.hpp"

namespace platform {

namespace {

OsError invalid_input(const char* message) { return make_error(ErrorKind::InvalidInput, message); }

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Returns the first problem found, or nullopt when the command may be handed to
// backend::start_process, which counts on these checks having passed. NUL is refused everywhere
// because a C string ends there, so the system would see a shortened path, argument or value.
std::optional<OsError> check_command(const Command& command) {
    if (command.program.empty() || holds_nul(command.program)) {
        return invalid_input("program path is empty or holds NUL");
    }
    for (const std::string& arg : command.args) {
        if (holds_nul(arg)) return invalid_input("argument holds NUL");
    }
    for (const auto& [name, value] : command.env) {
        // Only the name is barred from holding '='; a value may hold it, and may be empty.
        if (!valid_env_name(name) || holds_nul(value)) {
            return invalid_input("environment pair has an empty name, or '=' in the name, or NUL");
        }
    }
    for (const std::string& name : command.removed_env) {
        if (!valid_env_name(name)) return invalid_input("removed environment name is empty, or holds '=' or NUL");
    }
    return std::nullopt;
}

OsError moved_from() { return invalid_input("child handle was moved from"); }

}  // namespace

NativeHandle& NativeHandle::operator=(NativeHandle&& other) noexcept {
    // Without this test, assigning a handle to itself would close it first and then keep the
    // closed value.
    if (this != &other) {
        close();
        raw_ = std::exchange(other.raw_, invalid);
    }
    return *this;
}

// Reads in pieces of up to 64 KiB until a read gives 0 bytes. If a read fails, the bytes gathered
// so far are dropped and only the error is returned.
Result<std::string> PipeReader::read_to_end() {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        auto got = read(buffer, sizeof buffer);
        if (!got) return Unexpected{got.error()};
        if (got.value() == 0) return bytes;
        bytes.append(buffer, got.value());
    }
}

Result<Child> Child::start(const Command& command) {
    if (auto invalid = check_command(command)) return Unexpected{*invalid};
    auto started = backend::start_process(command);
    if (!started) return Unexpected{started.error()};
    auto impl = std::make_unique<Impl>();
    impl->process = std::move(started.value().process);
    // Points into started, so started has to outlive the three moves below. Index 0 is stdin, 1
    // stdout, 2 stderr; an invalid handle leaves its optional empty, which the take functions pass
    // on as absent.
    NativeHandle* pipes = started.value().pipes;
    if (pipes[0].valid()) impl->stdin_pipe.emplace(std::move(pipes[0]));
    if (pipes[1].valid()) impl->stdout_pipe.emplace(std::move(pipes[1]));
    if (pipes[2].valid()) impl->stderr_pipe.emplace(std::move(pipes[2]));
    return Child(std::move(impl));
}

Child::Child(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Child::Child(Child&&) noexcept = default;
Child& Child::operator=(Child&&) noexcept = default;
// Closing the process handle (Windows) neither kills nor waits for the
// child.
Child::~Child() = default;

std::optional<PipeWriter> Child::take_stdin() {
    if (!impl_) return std::nullopt;
    // Moving out of an optional leaves it engaged, so the exchange puts nullopt in its place;
    // otherwise a second call would return a writer around an emptied handle.
    return std::exchange(impl_->stdin_pipe, std::nullopt);
}

std::optional<PipeReader> Child::take_stdout() {
    if (!impl_) return std::nullopt;
    return std::exchange(impl_->stdout_pipe, std::nullopt);
}

std::optional<PipeReader> Child::take_stderr() {
    if (!impl_) return std::nullopt;
    return std::exchange(impl_->stderr_pipe, std::nullopt);
}

// 0 stands for a moved-from child.
std::uint32_t Child::id() const { return impl_ ? impl_->process.pid : 0; }

Result<std::int32_t> Child::wait() {
    if (!impl_) return Unexpected{moved_from()};
    // A repeated wait is answered from the stored code and never reaches the backend, since the id
    // may belong to another process by then.
    if (impl_->exit_code) return *impl_->exit_code;
    auto code = backend::wait_process(impl_->process);
    if (!code) return Unexpected{code.error()};
    impl_->exit_code = code.value();
    return code.value();
}

Result<std::optional<std::int32_t>> Child::try_wait() {
    if (!impl_) return Unexpected{moved_from()};
    if (impl_->exit_code) return std::optional<std::int32_t>(*impl_->exit_code);
    auto code = backend::try_wait_process(impl_->process);
    if (!code) return Unexpected{code.error()};
    // An empty value means the child is still running, so nothing is stored and a later call asks
    // the backend again.
    if (code.value()) impl_->exit_code = *code.value();
    return code.value();
}

Result<void> Child::kill() {
    if (!impl_) return Unexpected{moved_from()};
    // Once waited for, the id may already name another process.
    if (impl_->exit_code) return {};
    return backend::kill_process(impl_->process);
}

Result<CapturedOutput> read_both_to_end(std::optional<PipeReader> out, std::optional<PipeReader> err) {
    CapturedOutput captured;
    // The readers are parameters taken by value, so the pipes close once the call is over. With no
    // deadline the read stops only at both ends or on an error, so the returned flag adds nothing.
    auto ended = backend::read_pipes(out ? &*out : nullptr, err ? &*err : nullptr, captured, std::nullopt);
    if (!ended) return Unexpected{ended.error()};
    return captured;
}

Result<BoundedOutput> read_both_within(std::optional<PipeReader> out, std::optional<PipeReader> err,
                                       std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    BoundedOutput bounded;
    const Clock::time_point now = Clock::now();
    // A limit beyond what the clock can count is no limit.
    std::optional<Clock::time_point> deadline;
    // Compared in milliseconds, because turning a huge limit into the clock's finer unit could
    // overflow. With a 64-bit nanosecond clock, about 9.2e12 ms fit in total, so
    // milliseconds::max() (about 9.2e18) leaves the deadline unset and the read unbounded.
    if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now) > limit) {
        // A negative limit counts as zero: -5 ms gives a deadline of now.
        deadline = now + std::max(limit, std::chrono::milliseconds(0));
    }
    auto ended = backend::read_pipes(out ? &*out : nullptr, err ? &*err : nullptr, bounded.output, deadline);
    if (!ended) return Unexpected{ended.error()};
    bounded.ended = ended.value();
    return bounded;
}

}  // namespace platform
