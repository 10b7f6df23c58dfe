// exit, _exit, _Exit, quick_exit and the exec family defined in the
// executable. The dynamic linker looks in the executable first, so calls
// from a test's code and from shared libraries reach these; the real
// functions are the next definitions in the search order. (The C
// library's own calls, such as exit after main returns, exit's own _exit,
// and posix_spawn's or system's exec in their children, do not come
// through here.) An exec replaces the program and with it the run as
// surely as an exit ends it; in a child forked from the watched process it
// is the child's own (exit_watch_relay.hpp).
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstddef>

#include "platform/exit_watch_relay.hpp"

namespace {

using ExitFunction = void (*)(int);
using ExecFunction = int (*)(const char*, char* const[]);
using ExecWithEnvironment = int (*)(const char*, char* const[], char* const[]);
using ExecDescriptor = int (*)(int, char* const[], char* const[]);
using ExecAt = int (*)(int, const char*, char* const[], char* const[], int);

template <class Function>
struct Next {
    const char* name;
    std::atomic<Function> function{nullptr};
};

Next<ExitFunction> next_exit{"exit"};
Next<ExitFunction> next_immediate_exit{"_exit"};
Next<ExitFunction> next_c99_exit{"_Exit"};
Next<ExitFunction> next_quick_exit{"quick_exit"};
Next<ExecFunction> next_execv{"execv"};
Next<ExecFunction> next_execvp{"execvp"};
Next<ExecWithEnvironment> next_execve{"execve"};
Next<ExecWithEnvironment> next_execvpe{"execvpe"};
Next<ExecDescriptor> next_fexecve{"fexecve"};
Next<ExecAt> next_execveat{"execveat"};

template <class Function>
Function look_up(Next<Function>& next) {
    auto found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, next.name));
    next.function.store(found);
    return found;
}

// Looked up while the executable starts: dlsym takes the dynamic linker's
// lock, which a signal handler or a child forked from a threaded process
// (the usual callers of _exit and exec) must not wait for.
const bool looked_up = (look_up(next_exit), look_up(next_immediate_exit), look_up(next_c99_exit),
                        look_up(next_quick_exit), look_up(next_execv), look_up(next_execvp), look_up(next_execve),
                        look_up(next_execvpe), look_up(next_fexecve), look_up(next_execveat), true);

template <class Function>
Function next_of(Next<Function>& next) {
    Function function = next.function.load();
    // Only a call made before the executable has started looks it up here.
    return function != nullptr ? function : look_up(next);
}

[[noreturn]] void call_next(Next<ExitFunction>& next, int status) {
    if (ExitFunction function = next_of(next)) function(status);
    // Only reached when the C library has no such function.
    __builtin_trap();
}

// A C library without the function fails the call as the kernel would.
int no_such_function() {
    errno = ENOSYS;
    return -1;
}

void watch_exit_status(std::string_view function, int status) {
    char digits[16];
    platform::detail::watch_exit(function, platform::detail::status_argument(digits, status));
}

void watch_exec(std::string_view function, const char* program) {
    platform::detail::watch_exit(function, program != nullptr ? std::string_view(program) : std::string_view());
}

// The arguments of execl, execlp and execle after the first, up to the
// terminating null (none when the first is that null), counted without
// touching the list they come from.
std::size_t count_rest(const char* first, va_list& arguments) {
    if (first == nullptr) return 0;
    va_list counting;
    va_copy(counting, arguments);
    std::size_t count = 0;
    while (va_arg(counting, const char*) != nullptr) ++count;
    va_end(counting);
    return count;
}

// The argument vector of a list call, into room of count + 2 pointers:
// the first argument, the rest, and the terminating null, which it reads
// too (a null first argument is the terminator itself).
char** fill_arguments(char** room, const char* first, std::size_t count, va_list& arguments) {
    room[0] = const_cast<char*>(first);
    for (std::size_t at = 1; at <= count; ++at) room[at] = va_arg(arguments, char*);
    if (first != nullptr) (void)va_arg(arguments, char*);
    room[count + 1] = nullptr;
    return room;
}

}  // namespace

// Declared as the C library declares them (its headers come first, above),
// so that every compiler takes these for the same functions: noreturn in
// the GNU form, which may follow a first declaration, and noexcept where
// the library's declaration has it (_exit's has none).
extern "C" __attribute__((noreturn)) void exit(int status) noexcept {
    watch_exit_status("exit", status);
    call_next(next_exit, status);
}

extern "C" __attribute__((noreturn)) void _exit(int status) {
    watch_exit_status("_exit", status);
    call_next(next_immediate_exit, status);
}

extern "C" __attribute__((noreturn)) void _Exit(int status) noexcept {
    watch_exit_status("_Exit", status);
    call_next(next_c99_exit, status);
}

extern "C" __attribute__((noreturn)) void quick_exit(int status) noexcept {
    watch_exit_status("quick_exit", status);
    call_next(next_quick_exit, status);
}

extern "C" int execv(const char* path, char* const argv[]) noexcept {
    watch_exec("execv", path);
    ExecFunction next = next_of(next_execv);
    return next != nullptr ? next(path, argv) : no_such_function();
}

extern "C" int execvp(const char* file, char* const argv[]) noexcept {
    watch_exec("execvp", file);
    ExecFunction next = next_of(next_execvp);
    return next != nullptr ? next(file, argv) : no_such_function();
}

extern "C" int execve(const char* path, char* const argv[], char* const envp[]) noexcept {
    watch_exec("execve", path);
    ExecWithEnvironment next = next_of(next_execve);
    return next != nullptr ? next(path, argv, envp) : no_such_function();
}

extern "C" int execvpe(const char* file, char* const argv[], char* const envp[]) noexcept {
    watch_exec("execvpe", file);
    ExecWithEnvironment next = next_of(next_execvpe);
    return next != nullptr ? next(file, argv, envp) : no_such_function();
}

extern "C" int fexecve(int fd, char* const argv[], char* const envp[]) noexcept {
    char digits[16];
    platform::detail::watch_exit("fexecve", platform::detail::status_argument(digits, fd));
    ExecDescriptor next = next_of(next_fexecve);
    return next != nullptr ? next(fd, argv, envp) : no_such_function();
}

extern "C" int execveat(int dirfd, const char* path, char* const argv[], char* const envp[], int flags) noexcept {
    watch_exec("execveat", path);
    ExecAt next = next_of(next_execveat);
    return next != nullptr ? next(dirfd, path, argv, envp, flags) : no_such_function();
}

// The list forms, as the C library makes them: the vector form with the
// arguments gathered on the stack (a forked child may not allocate).
extern "C" int execl(const char* path, const char* first, ...) noexcept {
    watch_exec("execl", path);
    va_list arguments;
    va_start(arguments, first);
    const std::size_t count = count_rest(first, arguments);
    auto** room = static_cast<char**>(__builtin_alloca((count + 2) * sizeof(char*)));
    char** argv = fill_arguments(room, first, count, arguments);
    va_end(arguments);
    ExecFunction next = next_of(next_execv);
    return next != nullptr ? next(path, argv) : no_such_function();
}

extern "C" int execlp(const char* file, const char* first, ...) noexcept {
    watch_exec("execlp", file);
    va_list arguments;
    va_start(arguments, first);
    const std::size_t count = count_rest(first, arguments);
    auto** room = static_cast<char**>(__builtin_alloca((count + 2) * sizeof(char*)));
    char** argv = fill_arguments(room, first, count, arguments);
    va_end(arguments);
    ExecFunction next = next_of(next_execvp);
    return next != nullptr ? next(file, argv) : no_such_function();
}

// The environment follows the terminating null.
extern "C" int execle(const char* path, const char* first, ...) noexcept {
    watch_exec("execle", path);
    va_list arguments;
    va_start(arguments, first);
    const std::size_t count = count_rest(first, arguments);
    auto** room = static_cast<char**>(__builtin_alloca((count + 2) * sizeof(char*)));
    char** argv = fill_arguments(room, first, count, arguments);
    char* const* envp = va_arg(arguments, char* const*);
    va_end(arguments);
    ExecWithEnvironment next = next_of(next_execve);
    return next != nullptr ? next(path, argv, envp) : no_such_function();
}
