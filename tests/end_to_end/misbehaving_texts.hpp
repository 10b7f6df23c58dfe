#pragma once
// What runs of the misbehaving suite print, shared by the runs of every
// platform's tests.

#include <string>
#include <vector>

namespace misbehaving {

// The suite's tests, the platform's own included: a run of some of them
// reports the rest as filtered out.
inline constexpr int suite_size = MISBEHAVING_SUITE_SIZE;

inline std::string filtered_out(int ran) { return std::to_string(suite_size - ran) + " filtered out"; }

inline std::string one_test(const std::string& name) { return "\nrunning 1 test\ntest " + name + " ... "; }

inline std::string exit_line(const std::string& call, const std::string& tests) {
    return "error: the run was ended by " + call + " while these tests were running: " + tests + "\n";
}

// The lines (without their line feeds) that print_a_lot prints for the
// test of that name: 1024 of 63 bytes, 64 KiB with the line feeds.
inline std::vector<std::string> lines_printed_a_lot(const std::string& name) {
    std::vector<std::string> lines;
    for (int line = 0; line < 1024; ++line) {
        std::string text = name + " line " + std::to_string(line);
        text.resize(63, '.');
        lines.push_back(text);
    }
    return lines;
}

// A run of one test that passes.
inline std::string one_passing_run(const std::string& name) {
    return one_test(name) + "ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; " + filtered_out(1) +
           "; finished in X.XXs\n\n";
}

}  // namespace misbehaving
