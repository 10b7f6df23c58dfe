// Runs a command and writes its wall time in seconds and its peak resident
// memory in KiB to a file, then exits with the command's status. A process
// keeps the highest resident size of every image it ran, so a command
// started straight from a large process (Python, for one) would be charged
// with that process's pages; started from this small one, the figure is the
// command's own.
// Usage: peak_memory FIGURE_FILE COMMAND [ARGS...]
// FIGURE_FILE receives "SECONDS KIB"; the command's output is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peak_memory FIGURE_FILE COMMAND [ARGS...]\n", stderr);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("peak_memory: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("peak_memory: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("peak_memory: wait");
        return 2;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    std::FILE* figure = std::fopen(argv[1], "w");
    if (figure == nullptr || std::fprintf(figure, "%.6f %ld\n", wall.count(), usage.ru_maxrss) < 0 ||
        std::fclose(figure) != 0) {
        std::perror("peak_memory: figure file");
        return 2;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
