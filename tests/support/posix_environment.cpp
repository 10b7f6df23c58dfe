/*
 * Copies this process's environment and edits the copy, removals first and additions second, so
 * that a name both removed and set ends up set.
 */
#include "tests/support/posix_environment.hpp"

extern char** environ;

namespace test_support {

std::vector<std::string> child_environment(const platform::Command& command) {
    std::vector<std::string> entries;
    for (char** at = environ; *at != nullptr; ++at) entries.emplace_back(*at);
    const auto remove = [&](const std::string& name) {
        // With the "=", removing PATH leaves PATH_EXTRA alone.
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(name + "="); });
    };
    for (const std::string& name : command.removed_env) remove(name);
    for (const auto& [name, value] : command.env) {
        remove(name);
        entries.push_back(name + "=" + value);
    }
    return entries;
}

}  // namespace test_support
