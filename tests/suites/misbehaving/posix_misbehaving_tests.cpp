// What only POSIX has. Tests that fork: the child's exit is its own and
// must not end the run; a child that calls exit(0), one that calls
// exit(127) after a failed exec, as a fork-and-exec helper does, and one
// whose exec succeeds. And tests that end the run by quick_exit, which the
// Windows C runtime lacks, and by replacing the program with exec.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "harness/assertions.hpp"
#include "harness/failure.hpp"
#include "harness/registration.hpp"

namespace {

// Set in a forked child before it exits. Under LeakSanitizer (the
// sanitizer builds) the child's exit would check the heap it shares with
// the run and exit 1 for the run's memory, which is not the child's to
// free: that check is the run's own, not the child's.
std::atomic<bool> in_forked_child{false};

// The child's exit status, or -1 when it did not exit.
int status_of(pid_t child) {
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// LeakSanitizer asks this before its check at exit; without the sanitizer
// nothing calls it.
extern "C" int __lsan_is_turned_off() { return in_forked_child.load() ? 1 : 0; }

HARNESS_TEST(forked_child_exits_with_zero) {
    const pid_t child = fork();
    if (child == 0) {
        in_forked_child.store(true);
        std::exit(0);
    }
    harness::assert_eq(child > 0, true, "fork");
    harness::assert_eq(status_of(child), 0);
}

HARNESS_TEST(forked_child_exits_after_a_failed_exec) {
    const pid_t child = fork();
    if (child == 0) {
        in_forked_child.store(true);
        char* const argv[] = {const_cast<char*>("/nonexistent/program"), nullptr};
        execv(argv[0], argv);
        std::exit(127);
    }
    harness::assert_eq(child > 0, true, "fork");
    harness::assert_eq(status_of(child), 127);
}

HARNESS_TEST(forked_child_execs_a_program) {
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/true", "true", static_cast<char*>(nullptr));
        in_forked_child.store(true);
        std::exit(127);
    }
    harness::assert_eq(child > 0, true, "fork");
    harness::assert_eq(status_of(child), 0);
}

// The program replaced, the run with it: in the list form, and in the
// vector form that searches PATH.
HARNESS_TEST(ends_by_execl) {
    std::cout << "about to exec\n";
    execl("/bin/true", "true", static_cast<char*>(nullptr));
    harness::raise_failure("execl came back");
}

HARNESS_TEST(ends_by_execvp) {
    char* const argv[] = {const_cast<char*>("true"), nullptr};
    execvp("true", argv);
    harness::raise_failure("execvp came back");
}

// Called through a pointer, as in the suite's other exits, so that the
// compiler sees no end of the test here.
void (*volatile const quick_exit_call)(int) = &std::quick_exit;

HARNESS_TEST(ends_by_quick_exit) { quick_exit_call(0); }
