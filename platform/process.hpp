#pragma once
// Child processes started from an argument vector (never through a shell),
// with their standard streams as pipes, inherited, or the null device.
//
// Contract shared by both backends:
// - Pipe ends are never inherited by any other child: close-on-exec on
//   POSIX, an explicit inherited-handle list on Windows. A reader therefore
//   sees the end of a child's stream as soon as that child (and its own
//   descendants) close it.
// - Writing to a pipe whose reader has gone returns a BrokenPipe error; it
//   never raises SIGPIPE in this process.
// - The program is the path given, absolute or relative to the current
//   directory, and nothing else: it is never looked up on PATH, and no
//   extension is added to it.
// - A start that fails in the child (for example a missing executable) is
//   reported by Child::start as an error, never as a child that exits 127.
// - Releasing a Child neither kills nor waits for the process.
// - The child's environment is this process's without the command's
//   removed names, then with its pairs applied. Names compare as the system
//   compares them: byte for byte on POSIX, without regard to case on
//   Windows. This process's own environment is left as it is.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.hpp"
#include "platform/native_handle.hpp"

namespace platform {

// The parent's end of a child's standard input.
class PipeWriter {
public:
    explicit PipeWriter(NativeHandle handle) : handle_(std::move(handle)) {}
    // Writes every byte or fails (BrokenPipe when the reader has gone).
    Result<void> write_all(std::string_view bytes);
    // Closing twice is harmless; the destructor closes too.
    void close() { handle_.close(); }

private:
    NativeHandle handle_;
};

// The parent's end of a child's standard output or error.
class PipeReader {
public:
    explicit PipeReader(NativeHandle handle) : handle_(std::move(handle)) {}
    // Reads up to size bytes; 0 means the end of the stream.
    Result<std::size_t> read(char* buffer, std::size_t size);
    // Reads everything up to the end of the stream.
    Result<std::string> read_to_end();
    // For the backends' reading of two pipes at once.
    const NativeHandle& native_handle() const { return handle_; }

private:
    NativeHandle handle_;
};

// BrokenPipe: a pipe whose other end is closed before the child starts, so
// that the child's first write fails as it does once a reader has gone
// (and a read sees the end of the input at once). No pipe is kept here.
enum class Stdio { Inherit, Pipe, Null, BrokenPipe };

struct Command {
    std::string program;             // path of the executable, run as given
    std::vector<std::string> args;   // arguments after the program name
    // Set on top of the inherited environment, in order; a later pair with
    // the same name replaces an earlier one.
    std::vector<std::pair<std::string, std::string>> env;
    // Inherited variables the child goes without; a name that is not set is
    // no error. Taken out before env is applied, so a name both removed and
    // set is set.
    std::vector<std::string> removed_env;
    Stdio stdin_mode = Stdio::Inherit;
    Stdio stdout_mode = Stdio::Inherit;
    Stdio stderr_mode = Stdio::Inherit;
    // Handed to the leftover guard (platform/leftover_guard.hpp), where this
    // process has started one, so that it ends with this process unless
    // released. On Windows it joins the guard's job before it runs its
    // first instruction, so whatever it starts joins the job too; on POSIX
    // the keeper is told of it as soon as it has been spawned. Other
    // children are left alone.
    bool guarded = false;
};

class Child {
public:
    struct Impl;

    static Result<Child> start(const Command& command);

    Child(Child&&) noexcept;
    Child& operator=(Child&&) noexcept;
    ~Child();

    // Each pipe can be taken once; absent when the stream was not a pipe.
    std::optional<PipeWriter> take_stdin();
    std::optional<PipeReader> take_stdout();
    std::optional<PipeReader> take_stderr();

    std::uint32_t id() const;

    // Blocks until the child has exited; the exit code as a signed 32-bit
    // value, -1 where the platform gives none (death by a signal).
    Result<std::int32_t> wait();
    // Does not block: the exit code once the child has exited.
    Result<std::optional<std::int32_t>> try_wait();
    // Ends the child at once. Killing a child that has already exited is
    // not an error.
    Result<void> kill();

private:
    explicit Child(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

struct CapturedOutput {
    std::string stdout_bytes;
    std::string stderr_bytes;
};

// Reads both pipes to their ends at the same time, so that neither can fill
// up while the other is being read. An absent reader counts as empty.
Result<CapturedOutput> read_both_to_end(std::optional<PipeReader> out, std::optional<PipeReader> err);

struct BoundedOutput {
    // What was read before both streams ended or the time ran out.
    CapturedOutput output;
    // Both streams reached their end within the time.
    bool ended = false;
};

// As read_both_to_end, but returns once `limit` has passed even when a
// stream has not ended, as happens when a process that the child started
// holds the child's output open after the child has gone. No read is left
// pending then: the pipes are closed when the call returns, whatever was
// not read yet is lost, and the writers' next writes fail as they do once
// any reader has gone.
Result<BoundedOutput> read_both_within(std::optional<PipeReader> out, std::optional<PipeReader> err,
                                       std::chrono::milliseconds limit);

std::uint32_t current_process_id();

// Waits until the process with this id has ended (or was never there).
// Returns true when it ended within the timeout. Works for processes that
// are not this process's children.
Result<bool> wait_for_process_exit(std::uint32_t pid, std::chrono::milliseconds timeout);

// Ends this process at once with the platform's fail-fast path: no
// destructors, no handlers (status 0xC0000409 on Windows, SIGABRT on POSIX).
[[noreturn]] void fail_fast();

// Ends this process with the status, flushing C stdio but running no
// destructors of other threads.
[[noreturn]] void exit_process(int status);

// Ends the process that started this one at once, as a kill does: nothing
// of it runs any more (SIGKILL on POSIX; on Windows TerminateProcess with
// status 9). For tools that stand in for a machine that takes the process
// away, to show what that process leaves behind.
Result<void> end_parent_process();

}  // namespace platform
