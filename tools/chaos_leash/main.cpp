// chaos_leash PARENT PROGRAM [ARGS...]: runs PROGRAM in this process, tied
// to PARENT, the tracer that started it (scripts/soak.sh --chaos runs each
// call of the tool under strace through this). A tracer that is killed
// detaches its tracee, which would run on; tied, the tool ends with it, so
// that a check that kills a tool call (or whose keeper does) ends the tool,
// not only the tracer in front of it.
//
// Linked statically, so that nothing runs before the tie but the kernel's
// start of the program: no file is opened, none of the calls that the
// tracer may be delaying.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/parent_tie.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: chaos_leash PARENT PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const std::string parent = argv[1];
    if (parent.empty() || parent.size() > 9 || parent.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "chaos_leash: not a process id: %s\n", argv[1]);
        return 2;
    }
    if (auto tied = platform::end_with_parent(static_cast<std::uint32_t>(std::stoul(parent))); !tied) {
        std::fprintf(stderr, "chaos_leash: %s\n", platform::describe(tied.error()).c_str());
        return 1;
    }
    const std::vector<std::string> args(argv + 3, argv + argc);
    const platform::OsError error = platform::become(argv[2], args);
    std::fprintf(stderr, "chaos_leash: cannot run %s: %s\n", argv[2], platform::describe(error).c_str());
    return 127;
}
