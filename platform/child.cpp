// The parts of process handling that are the same on every platform; the
// backends (posix/, win32/) start, wait for and end the process itself.
#include "platform/child.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/child_backend.hpp"
#include "platform/env_backend.hpp"
#include "platform/leftover_guard_backend.hpp"
#include "platform/leftover_registry.hpp"

namespace platform {

namespace {

OsError invalid_input(const char* message) { return make_error(ErrorKind::InvalidInput, message); }

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

std::optional<OsError> check_command(const Command& command) {
    if (command.program.empty() || holds_nul(command.program)) {
        return invalid_input("program path is empty or holds NUL");
    }
    for (const std::string& arg : command.args) {
        if (holds_nul(arg)) return invalid_input("argument holds NUL");
    }
    for (const auto& [name, value] : command.env) {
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

// Every step of a guarded child that can reap or kill it happens under the
// leftover guard's lock; other children need none.
std::unique_lock<std::mutex> lock_if_guarded(const Child::Impl& child) {
    return child.guarded ? detail::lock_leftovers() : std::unique_lock<std::mutex>();
}

Result<std::int32_t> reap(Child::Impl& child) {
    if (child.exit_code) return *child.exit_code;
    auto code = backend::wait_process(child.process);
    if (!code) return Unexpected{code.error()};
    child.exit_code = code.value();
    return code.value();
}

Result<std::optional<std::int32_t>> reap_if_ended(Child::Impl& child) {
    if (child.exit_code) return std::optional<std::int32_t>(*child.exit_code);
    auto code = backend::try_wait_process(child.process);
    if (!code) return Unexpected{code.error()};
    if (code.value()) child.exit_code = *code.value();
    return code.value();
}

// Once waited for, the id may already name another process.
Result<void> kill_unless_reaped(const Child::Impl& child) {
    if (child.exit_code) return {};
    return backend::kill_process(child.process);
}

}  // namespace

void detail::end_child(Child::Impl& child) noexcept {
    (void)kill_unless_reaped(child);
    backend::release_child(child.process.pid);
    (void)reap(child);
}

NativeHandle& NativeHandle::operator=(NativeHandle&& other) noexcept {
    if (this != &other) {
        close();
        raw_ = std::exchange(other.raw_, invalid);
    }
    return *this;
}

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
    // A guarded child is started and registered under the lock, so that no
    // interrupt's clean-up falls between the two.
    std::unique_lock<std::mutex> lock = command.guarded ? detail::lock_leftovers() : std::unique_lock<std::mutex>();
    auto started = backend::start_process(command);
    if (!started) return Unexpected{started.error()};
    auto impl = std::make_unique<Impl>();
    impl->process = std::move(started.value().process);
    NativeHandle* pipes = started.value().pipes;
    if (pipes[0].valid()) impl->stdin_pipe.emplace(std::move(pipes[0]));
    if (pipes[1].valid()) impl->stdout_pipe.emplace(std::move(pipes[1]));
    if (pipes[2].valid()) impl->stderr_pipe.emplace(std::move(pipes[2]));
    impl->guarded = command.guarded;
    impl->kill_on_release = command.kill_on_drop || command.guarded;
    if (impl->guarded) {
        try {
            detail::register_child(*impl);
        } catch (...) {
            detail::end_child(*impl);
            throw;
        }
    }
    return Child(std::move(impl));
}

Child::Child(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Child::Child(Child&&) noexcept = default;

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        release();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

// Closing the process handle (Windows) neither kills nor waits for the
// child; release does where the command asked.
Child::~Child() { release(); }

void Child::release() noexcept {
    if (!impl_ || !impl_->kill_on_release) return;
    auto lock = lock_if_guarded(*impl_);
    // Reaped already, by its handle or by an interrupt's clean-up.
    if (impl_->guarded ? !detail::is_registered(*impl_) : impl_->exit_code.has_value()) return;
    // Killed first, the child ends soon, so the wait under the lock is
    // short.
    (void)kill_unless_reaped(*impl_);
    (void)reap(*impl_);
    if (impl_->guarded) detail::forget_child(*impl_);
}

std::optional<PipeWriter> Child::take_stdin() {
    if (!impl_) return std::nullopt;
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

std::uint32_t Child::id() const { return impl_ ? impl_->process.pid : 0; }

Result<std::int32_t> Child::wait() {
    if (!impl_) return Unexpected{moved_from()};
    if (!impl_->guarded) return reap(*impl_);
    // The wait itself without the lock (wait_for), so that an interrupt's
    // clean-up need not wait for the child.
    for (;;) {
        auto code = wait_for(std::chrono::hours(1));
        if (!code) return Unexpected{code.error()};
        if (code.value()) return *code.value();
    }
}

Result<std::optional<std::int32_t>> Child::try_wait() {
    if (!impl_) return Unexpected{moved_from()};
    auto lock = lock_if_guarded(*impl_);
    auto ended = reap_if_ended(*impl_);
    if (impl_->guarded && (!ended || ended.value())) detail::forget_child(*impl_);
    return ended;
}

Result<std::optional<std::int32_t>> Child::wait_for(std::chrono::milliseconds timeout) {
    auto ended = try_wait();
    if (!ended || ended.value()) return ended;
    // Not reaped, the id names this child until the reaping below, so the
    // wait for its end can go on without the lock (and an interrupt's
    // clean-up need not wait for it). A failed wait falls through to the
    // reaping, which then blocks.
    auto exited = wait_for_process_exit(impl_->process.pid, timeout);
    if (exited && !exited.value()) return std::optional<std::int32_t>();
    auto lock = lock_if_guarded(*impl_);
    auto code = reap(*impl_);
    if (impl_->guarded) detail::forget_child(*impl_);
    if (!code) return Unexpected{code.error()};
    return std::optional<std::int32_t>(code.value());
}

Result<void> Child::kill() {
    if (!impl_) return Unexpected{moved_from()};
    auto lock = lock_if_guarded(*impl_);
    return kill_unless_reaped(*impl_);
}

Result<CapturedOutput> read_both_to_end(std::optional<PipeReader> out, std::optional<PipeReader> err) {
    CapturedOutput captured;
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
    if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now) > limit) {
        deadline = now + std::max(limit, std::chrono::milliseconds(0));
    }
    auto ended = backend::read_pipes(out ? &*out : nullptr, err ? &*err : nullptr, bounded.output, deadline);
    if (!ended) return Unexpected{ended.error()};
    bounded.ended = ended.value();
    return bounded;
}

}  // namespace platform
