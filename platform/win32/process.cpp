// Child processes on CreateProcessW: an anonymous pipe for input, named
// pipes read overlapped for output, an inherited-handle list, a command
// line quoted for the C runtime's parser and a UTF-16 environment block.
// Waiting and killing through the process handle.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/env_backend.hpp"
#include "platform/end_gate.hpp"
#include "platform/leftover_guard_backend.hpp"
#include "platform/process_backend.hpp"
#include "platform/win32/wide_text.hpp"
#include "platform/win32/write_all.hpp"

namespace platform {

namespace {

HANDLE handle_of(const NativeHandle& handle) { return reinterpret_cast<HANDLE>(handle.raw()); }

NativeHandle own(HANDLE handle) { return NativeHandle(reinterpret_cast<NativeHandle::Raw>(handle)); }

OsError invalid_input(const char* message) { return make_error(ErrorKind::InvalidInput, message); }

// One standard stream of the child being set up: the inheritable handle the
// child gets (closed here once the child runs) and, for a pipe, the end
// kept here.
struct StreamSetup {
    NativeHandle child_end;
    NativeHandle parent_end;
};

Result<NativeHandle> open_null_device() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE handle = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inheritable, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Unexpected{last_os_error()};
    return own(handle);
}

// An inheritable copy of this process's own standard handle, so that the
// child's handle list holds a handle of this call alone. A process without
// the stream (a GUI program, or one started with the stream closed) gives
// the child the null device instead.
Result<NativeHandle> inherited_std_handle(DWORD which) {
    HANDLE own_handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own_handle != nullptr && own_handle != INVALID_HANDLE_VALUE &&
        DuplicateHandle(GetCurrentProcess(), own_handle, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS)) {
        return own(copy);
    }
    return open_null_device();
}

// A pipe for the child's output whose end kept here can be read with a
// deadline (read_both_within), which takes overlapped reads: a named pipe,
// as an anonymous pipe's ends are synchronous. The child's end is an
// ordinary synchronous handle, as an anonymous pipe's would be. The name
// is unique to this process and call, and to the moment too: a process
// that had this id before may have left a holder of one of its pipes
// behind, which may keep that name taken. With the first-instance flag the
// creation fails rather than join a pipe of that name made by another.
Result<StreamSetup> output_pipe() {
    static std::atomic<unsigned long> serial{0};
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::wstring name = L"\\\\.\\pipe\\platform-output-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(now.QuadPart) + L"-" + std::to_wstring(serial.fetch_add(1));
    // As large as a pipe's buffer on Linux, so that a child writes as much
    // before it waits for the reader on both systems.
    constexpr DWORD buffer_size = 64 * 1024;
    const DWORD open_mode = PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
    const DWORD pipe_mode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
    HANDLE reader = CreateNamedPipeW(name.c_str(), open_mode, pipe_mode, 1, buffer_size, buffer_size, 0, nullptr);
    if (reader == INVALID_HANDLE_VALUE) return Unexpected{last_os_error()};
    StreamSetup setup;
    setup.parent_end = own(reader);
    HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE) return Unexpected{last_os_error()};
    setup.child_end = own(writer);
    return setup;
}

Result<StreamSetup> prepare_stream(Stdio mode, DWORD which) {
    StreamSetup setup;
    if (mode == Stdio::Inherit) {
        auto handle = inherited_std_handle(which);
        if (!handle) return Unexpected{handle.error()};
        setup.child_end = std::move(handle).value();
    } else if (mode == Stdio::Null) {
        auto handle = open_null_device();
        if (!handle) return Unexpected{handle.error()};
        setup.child_end = std::move(handle).value();
    } else if (mode == Stdio::Pipe && which != STD_INPUT_HANDLE) {
        auto made = output_pipe();
        if (!made) return Unexpected{made.error()};
        setup = std::move(made).value();
        // Inheritable as the anonymous pipe's end below, and for the same
        // reasons.
        if (!SetHandleInformation(handle_of(setup.child_end), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            return Unexpected{last_os_error()};
        }
    } else {
        // Both ends start non-inheritable, so a child that another thread
        // starts meanwhile cannot get them. The child's end becomes
        // inheritable here, and only the handle list below passes it on.
        HANDLE read_end = nullptr;
        HANDLE write_end = nullptr;
        if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return Unexpected{last_os_error()};
        NativeHandle reader = own(read_end);
        NativeHandle writer = own(write_end);
        bool child_reads = which == STD_INPUT_HANDLE;
        setup.child_end = std::move(child_reads ? reader : writer);
        // A broken pipe's other end closes as this scope ends.
        if (mode == Stdio::Pipe) setup.parent_end = std::move(child_reads ? writer : reader);
        if (!SetHandleInformation(handle_of(setup.child_end), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            return Unexpected{last_os_error()};
        }
    }
    return setup;
}

// One argument as the C runtime's parser (CommandLineToArgvW and the
// MSVCRT startup) reads it back: quoted when it is empty or holds blanks
// or quotes; backslashes are literal unless they precede a quote, so a run
// of them is doubled before a quote and before the closing quote.
void append_argument(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program is also the first word, the child's argv[0], which the runtime
// reads up to the closing quote with no escapes; a path holds no quotes.
Result<std::wstring> command_line(const Command& command, const std::wstring& program) {
    if (program.find(L'"') != std::wstring::npos) return Unexpected{invalid_input("program path holds '\"'")};
    std::wstring line = L"\"" + program + L"\"";
    for (const std::string& arg : command.args) {
        auto wide = win32::to_wide(arg);
        if (!wide) return Unexpected{invalid_input("argument is not UTF-8")};
        line += L' ';
        append_argument(line, *wide);
    }
    return line;
}

struct EnvironmentStringsFreer {
    void operator()(wchar_t* strings) const { FreeEnvironmentStringsW(strings); }
};

// The name of an entry "NAME=value". Entries for the current directory of
// each drive look like "=C:=C:\dir": their name starts with the '='.
std::wstring_view name_of(const std::wstring& entry) {
    std::size_t equals = entry.find(L'=', 1);
    return std::wstring_view(entry).substr(0, equals == std::wstring::npos ? entry.size() : equals);
}

// Environment names are compared as the system does: ordinally, ignoring
// case.
int compare_names(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
}

// The inherited environment without the command's removed names, then with
// its pairs applied in order, as a block of NUL-terminated entries ending in
// an extra NUL. Windows expects the entries sorted by name,
// case-insensitively.
Result<std::wstring> environment_block(const Command& command) {
    std::vector<std::wstring> entries;
    {
        // One consistent copy, not one half before and half after a set_env
        // on another thread.
        std::shared_lock reading(environment_lock());
        std::unique_ptr<wchar_t, EnvironmentStringsFreer> strings(GetEnvironmentStringsW());
        if (!strings) return Unexpected{last_os_error()};
        for (const wchar_t* entry = strings.get(); *entry != L'\0'; entry += wcslen(entry) + 1) {
            entries.emplace_back(entry);
        }
    }

    const auto remove = [&](const std::wstring& name) {
        std::erase_if(entries,
                      [&](const std::wstring& entry) { return compare_names(name_of(entry), name) == CSTR_EQUAL; });
    };
    for (const std::string& name : command.removed_env) {
        auto wide_name = win32::to_wide(name);
        if (!wide_name) return Unexpected{invalid_input("removed environment name is not UTF-8")};
        remove(*wide_name);
    }
    for (const auto& [name, value] : command.env) {
        auto wide_name = win32::to_wide(name);
        auto wide_value = win32::to_wide(value);
        if (!wide_name || !wide_value) return Unexpected{invalid_input("environment pair is not UTF-8")};
        remove(*wide_name);
        entries.push_back(*wide_name + L"=" + *wide_value);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return compare_names(name_of(a), name_of(b)) == CSTR_LESS_THAN;
    });

    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    // An empty block still needs its two terminating NULs.
    if (entries.empty()) block += L'\0';
    block += L'\0';
    return block;
}

// The attribute list that carries the child's inherited-handle list.
class HandleListAttribute {
public:
    HandleListAttribute() = default;
    HandleListAttribute(const HandleListAttribute&) = delete;
    HandleListAttribute& operator=(const HandleListAttribute&) = delete;
    ~HandleListAttribute() {
        if (initialised_) DeleteProcThreadAttributeList(list());
    }

    // handles must stay alive until the process has been created.
    Result<void> init(HANDLE* handles, std::size_t count) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        if (size == 0) return Unexpected{last_os_error()};
        storage_.resize(size);
        if (!InitializeProcThreadAttributeList(list(), 1, 0, &size)) return Unexpected{last_os_error()};
        initialised_ = true;
        if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, count * sizeof(HANDLE),
                                       nullptr, nullptr)) {
            return Unexpected{last_os_error()};
        }
        return {};
    }

    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

private:
    std::vector<unsigned char> storage_;
    bool initialised_ = false;
};

Result<std::int32_t> exit_code_of(HANDLE process) {
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return Unexpected{last_os_error()};
    // NTSTATUS codes such as 0xC0000409 come out negative, as the signed
    // 32-bit value the contract gives.
    return static_cast<std::int32_t>(code);
}

// One read at a time from the end of an output pipe kept here, which is
// opened for overlapped reads (output_pipe). A read still in flight when
// the object goes is cancelled and waited for, so that the system never
// writes into a buffer or an OVERLAPPED that is gone; the object never
// moves for the same reason.
class OverlappedRead {
public:
    explicit OverlappedRead(HANDLE handle)
        : handle_(handle), event_(own(CreateEventW(nullptr, TRUE, FALSE, nullptr))) {}
    OverlappedRead(const OverlappedRead&) = delete;
    OverlappedRead& operator=(const OverlappedRead&) = delete;
    ~OverlappedRead() { (void)cancel(); }

    // False when the event could not be made; the error is the last one.
    bool usable() const { return handle_of(event_) != nullptr; }
    // Set once the read started last has finished (or found the end).
    HANDLE event() const { return handle_of(event_); }
    // A read has been started and its result not taken yet.
    bool started() const { return in_flight_ || at_end_; }

    // Starts a read of up to size bytes into buffer, which must stay until
    // the read has finished.
    Result<void> start(char* buffer, std::size_t size) {
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = event();
        ResetEvent(event());
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        // Done at once or pending, its result comes through the event and
        // GetOverlappedResult alike.
        if (ReadFile(handle_, buffer, chunk, nullptr, &overlapped_) || GetLastError() == ERROR_IO_PENDING) {
            in_flight_ = true;
            return {};
        }
        // The writer's end has closed: the end of the stream.
        if (GetLastError() != ERROR_BROKEN_PIPE) return Unexpected{last_os_error()};
        at_end_ = true;
        SetEvent(event());
        return {};
    }

    // Waits up to wait_ms for the read started last: the bytes it gave, or
    // absent at the end of the stream. TimedOut when the wait ran out; the
    // read is then still in flight.
    Result<std::optional<std::size_t>> finish(DWORD wait_ms) {
        if (at_end_) {
            at_end_ = false;
            return std::optional<std::size_t>();
        }
        if (WaitForSingleObject(event(), wait_ms) != WAIT_OBJECT_0) {
            return Unexpected{make_error(ErrorKind::TimedOut, "the read did not finish in time")};
        }
        in_flight_ = false;
        DWORD got = 0;
        if (GetOverlappedResult(handle_, &overlapped_, &got, FALSE)) return std::optional<std::size_t>(got);
        if (GetLastError() == ERROR_BROKEN_PIPE) return std::optional<std::size_t>();
        return Unexpected{last_os_error()};
    }

    // Cancels a read in flight and waits until the system is done with it:
    // the bytes it read before the cancel came, often none.
    std::size_t cancel() noexcept {
        at_end_ = false;
        if (!in_flight_) return 0;
        in_flight_ = false;
        (void)CancelIoEx(handle_, &overlapped_);
        DWORD got = 0;
        return GetOverlappedResult(handle_, &overlapped_, &got, TRUE) ? got : 0;
    }

private:
    HANDLE handle_;
    NativeHandle event_;
    OVERLAPPED overlapped_{};
    bool in_flight_ = false;
    bool at_end_ = false;
};

}  // namespace

void NativeHandle::close() {
    if (raw_ == invalid) return;
    CloseHandle(reinterpret_cast<HANDLE>(raw_));
    raw_ = invalid;
}

// A reader that has gone gives ERROR_NO_DATA (or ERROR_BROKEN_PIPE), both of
// kind BrokenPipe.
Result<void> PipeWriter::write_all(std::string_view bytes) { return backend::write_all_to(handle_of(handle_), bytes); }

Result<std::size_t> PipeReader::read(char* buffer, std::size_t size) {
    if (size == 0) return std::size_t{0};
    OverlappedRead read(handle_of(handle_));
    if (!read.usable()) return Unexpected{last_os_error()};
    for (;;) {
        if (auto started = read.start(buffer, size); !started) return Unexpected{started.error()};
        auto got = read.finish(INFINITE);
        if (!got) return Unexpected{got.error()};
        // A writer's zero-byte write reads as zero bytes, but the stream goes
        // on; only the writer's end closing ends it.
        if (!got.value() || *got.value() > 0) return got.value().value_or(0);
    }
}

namespace backend {

Result<Started> start_process(const Command& command) {
    auto program = win32::to_wide(command.program);
    if (!program) return Unexpected{invalid_input("program path is not UTF-8")};
    auto line = command_line(command, *program);
    if (!line) return Unexpected{line.error()};
    auto environment = environment_block(command);
    if (!environment) return Unexpected{environment.error()};

    const Stdio modes[3] = {command.stdin_mode, command.stdout_mode, command.stderr_mode};
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    StreamSetup streams[3];
    HANDLE child_handles[3];
    for (int i = 0; i < 3; ++i) {
        auto prepared = prepare_stream(modes[i], which[i]);
        if (!prepared) return Unexpected{prepared.error()};
        streams[i] = std::move(prepared).value();
        child_handles[i] = handle_of(streams[i].child_end);
    }

    // With bInheritHandles alone the child would get every inheritable
    // handle of this process, among them the pipe ends of children that
    // other threads are starting at the same moment; a reader would then
    // see the end of a stream only when that other child exits. The list
    // narrows inheritance to the three handles of this child.
    HandleListAttribute attribute;
    if (auto ready = attribute.init(child_handles, 3); !ready) return Unexpected{ready.error()};

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = child_handles[0];
    startup.StartupInfo.hStdOutput = child_handles[1];
    startup.StartupInfo.hStdError = child_handles[2];
    startup.lpAttributeList = attribute.list();

    // The program goes in as the application name too: so the system runs
    // exactly that file, relative to the current directory, where from the
    // command line alone it would add ".exe" and search the program's
    // folder, the current one, the system's and PATH.
    // A guarded child is created suspended and joins the guard's job before
    // it runs, so that what it starts in its first moments joins too.
    const bool suspended = command.guarded && guard_started();
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
    if (suspended) flags |= CREATE_SUSPENDED;
    // Wine, under heavy load, now and then refuses a start with
    // ERROR_INTERNAL_ERROR that a second try a moment later does not meet:
    // a few tries keep that from passing for a failure of the program.
    PROCESS_INFORMATION info{};
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(program->c_str(), line.value().data(), nullptr, nullptr, TRUE, flags,
                           environment.value().data(), nullptr, &startup.StartupInfo, &info)) {
            break;
        }
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) return Unexpected{last_os_error()};
        Sleep(50);
    }
    NativeHandle thread = own(info.hThread);

    Started started;
    started.process.handle = own(info.hProcess);
    started.process.pid = info.dwProcessId;
    if (suspended) {
        join_guard(started.process);
        if (ResumeThread(handle_of(thread)) == static_cast<DWORD>(-1)) {
            // A child that cannot run would only wait for ever.
            OsError error = last_os_error();
            TerminateProcess(handle_of(started.process.handle), 1);
            WaitForSingleObject(handle_of(started.process.handle), INFINITE);
            return Unexpected{error};
        }
    }
    for (int i = 0; i < 3; ++i) started.pipes[i] = std::move(streams[i].parent_end);
    // The child's ends close as streams goes out of scope, so that the
    // parent's readers see the end of the stream when the child ends.
    return started;
}

Result<std::int32_t> wait_process(const OsProcess& process) {
    // The wait decides whether the child has ended: a child may exit with
    // 259, which GetExitCodeProcess also reports for a running process.
    if (WaitForSingleObject(handle_of(process.handle), INFINITE) != WAIT_OBJECT_0) return Unexpected{last_os_error()};
    return exit_code_of(handle_of(process.handle));
}

Result<std::optional<std::int32_t>> try_wait_process(const OsProcess& process) {
    DWORD state = WaitForSingleObject(handle_of(process.handle), 0);
    if (state == WAIT_TIMEOUT) return std::optional<std::int32_t>();
    if (state != WAIT_OBJECT_0) return Unexpected{last_os_error()};
    auto code = exit_code_of(handle_of(process.handle));
    if (!code) return Unexpected{code.error()};
    return std::optional<std::int32_t>(code.value());
}

// One thread keeps a read pending on each pipe and waits for whichever
// finishes first, so that neither fills up while the other waits.
Result<bool> read_pipes(PipeReader* out, PipeReader* err, CapturedOutput& into,
                        std::optional<std::chrono::steady_clock::time_point> deadline) {
    // The read after its buffer: it goes first, and waits for the system
    // to let go of the buffer.
    struct Stream {
        std::string* text;
        std::vector<char> buffer;
        std::optional<OverlappedRead> read;
    };
    Stream streams[2] = {{&into.stdout_bytes, {}, std::nullopt}, {&into.stderr_bytes, {}, std::nullopt}};
    PipeReader* readers[2] = {out, err};
    for (int i = 0; i < 2; ++i) {
        if (readers[i] == nullptr) continue;
        streams[i].read.emplace(handle_of(readers[i]->native_handle()));
        if (!streams[i].read->usable()) return Unexpected{last_os_error()};
        streams[i].buffer.resize(64 * 1024);
    }
    for (;;) {
        HANDLE events[2];
        int stream_of[2];
        DWORD count = 0;
        for (int i = 0; i < 2; ++i) {
            Stream& stream = streams[i];
            if (!stream.read) continue;
            if (!stream.read->started()) {
                auto started = stream.read->start(stream.buffer.data(), stream.buffer.size());
                if (!started) return Unexpected{started.error()};
            }
            events[count] = stream.read->event();
            stream_of[count++] = i;
        }
        if (count == 0) return true;
        DWORD wait_ms = INFINITE;
        if (deadline) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            wait_ms = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, static_cast<long long>(INFINITE) - 1));
        }
        const DWORD woken = WaitForMultipleObjects(count, events, FALSE, wait_ms);
        if (woken == WAIT_FAILED) return Unexpected{last_os_error()};
        if (woken != WAIT_TIMEOUT) {
            // Each stream whose read has finished, not only the first, so
            // that a busy stream does not keep the other one waiting.
            for (DWORD slot = 0; slot < count; ++slot) {
                Stream& stream = streams[stream_of[slot]];
                if (WaitForSingleObject(stream.read->event(), 0) != WAIT_OBJECT_0) continue;
                auto got = stream.read->finish(0);
                if (!got) return Unexpected{got.error()};
                if (!got.value()) {
                    stream.read.reset();
                } else {
                    stream.text->append(stream.buffer.data(), *got.value());
                }
            }
        }
        if (!streams[0].read && !streams[1].read) return true;
        // Also when bytes keep coming: a child that never stops writing
        // must not hold the caller past its deadline either.
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            for (Stream& stream : streams) {
                if (stream.read) stream.text->append(stream.buffer.data(), stream.read->cancel());
            }
            return false;
        }
    }
}

Result<void> kill_process(const OsProcess& process) {
    if (TerminateProcess(handle_of(process.handle), 1)) return {};
    // A process that has already exited refuses with access denied; the
    // handle keeps it from being reused, so the wait tells which it is.
    OsError error = last_os_error();
    if (WaitForSingleObject(handle_of(process.handle), 0) == WAIT_OBJECT_0) return {};
    return Unexpected{error};
}

}  // namespace backend

std::uint32_t current_process_id() { return GetCurrentProcessId(); }

Result<void> end_parent_process() {
    // The system keeps the parent's id in this process's entry of a
    // snapshot of all processes.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return Unexpected{last_os_error()};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    if (parent == 0) return Unexpected{make_error(ErrorKind::NotFound, "no parent process found")};
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, parent);
    if (process == nullptr) return Unexpected{last_os_error()};
    const BOOL ended = TerminateProcess(process, 9);
    OsError error = last_os_error();
    CloseHandle(process);
    if (!ended) return Unexpected{error};
    return {};
}

Result<bool> wait_for_process_exit(std::uint32_t pid, std::chrono::milliseconds timeout) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        // No process has this id (any more).
        if (GetLastError() == ERROR_INVALID_PARAMETER) return true;
        return Unexpected{last_os_error()};
    }
    NativeHandle owned = own(process);
    // INFINITE itself is one more than the longest finite wait.
    auto ms = std::clamp<long long>(timeout.count(), 0, static_cast<long long>(INFINITE) - 1);
    switch (WaitForSingleObject(process, static_cast<DWORD>(ms))) {
    case WAIT_OBJECT_0:
        return true;
    case WAIT_TIMEOUT:
        return false;
    default:
        return Unexpected{last_os_error()};
    }
}

void fail_fast() {
    // The __fastfail intrinsic (int 0x29, the code in ecx) that MinGW lacks:
    // the process ends at once with STATUS_STACK_BUFFER_OVERRUN
    // (0xC0000409), no handler or destructor runs. 7 is
    // FAST_FAIL_FATAL_APP_EXIT.
    asm volatile("int $0x29" : : "c"(7) : "memory");
    // Only reached where the system does not know the interrupt: an end of
    // this process's own, which the exit watch lets through.
    (void)detail::take_end_gate();
    TerminateProcess(GetCurrentProcess(), 0xC0000409);
    ExitProcess(0xC0000409);
}

void exit_process(int status) {
    // TerminateProcess on this process runs no atexit handlers, no static
    // destructors and no DLL detach code, any of which other threads may
    // still be using; stdio is flushed by hand first. Another end under
    // way (a crash being reported) is left to end the process; from here on
    // other ends wait for this one.
    (void)detail::take_end_gate();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    // Not reached: termination of the calling process does not return.
    ExitProcess(static_cast<UINT>(status));
}

void detail::wait_for_process_end() noexcept {
    for (;;) Sleep(INFINITE);
}

}  // namespace platform
