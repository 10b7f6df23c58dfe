// The process's arguments on POSIX: argv, copied before main runs.
#include <string>
#include <vector>

#include "platform/args.hpp"

namespace platform {

namespace {

// Constant-initialised, so it is valid whatever the order of static
// initialisation. Never freed: the copy lives as long as the process.
const std::vector<std::string>* saved_arguments = nullptr;

// glibc calls the functions of .init_array with argc, argv and envp. The
// copy is taken there, because main's argv may be rearranged later (the
// test framework removes its own flags from it in place).
void save_arguments(int argc, char** argv, char** /*envp*/) {
    auto* copy = new std::vector<std::string>();
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) copy->emplace_back(argv[i]);
    saved_arguments = copy;
}

[[gnu::used, gnu::section(".init_array")]] void (*const save_arguments_entry)(int, char**, char**) = save_arguments;

}  // namespace

std::vector<Argument> process_arguments() {
    std::vector<Argument> arguments;
    if (saved_arguments == nullptr) return arguments;
    for (const std::string& bytes : *saved_arguments) arguments.push_back(argument_from_bytes(bytes));
    return arguments;
}

}  // namespace platform
