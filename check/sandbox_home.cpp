/*
 * Prepares the directory that stands in for a user's home during one run and fills it with two
 * JSON files: settings that give the tool's path alone and again followed by " live", and a list
 * of agents that starts empty.
 */
#include "check/sandbox_home.hpp"

#include <algorithm>

#include "check/interrupt_cleanup.hpp"
#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "harness/internal/text/json_string.hpp"
#include "platform/fs.hpp"

namespace check {

SandboxHome::~SandboxHome() {
    if (!path_.empty()) remove_tracked_home(path_);
}

std::string settings_json(std::string_view tool_path) {
    std::string forward(tool_path);
    std::replace(forward.begin(), forward.end(), '\\', '/');
    // Escaping comes after the slashes are turned: C:\a\tool is by now C:/a/tool, and a quote in
    // the path still gets its backslash.
    const std::string value = harness::json_text_escaped(forward);
    return R"({"env":{"NELK":")" + value + R"(","LIVE":")" + value + R"( live"},"hooks":{}})";
}

SandboxHome create_sandbox_home() {
    SandboxHome home(
        make_tracked_home([] { return harness::unwrap(platform::create_private_temp_dir(home_prefix)); }));
    const std::string claude_dir = platform::join_path(home.path(), host_dir);
    harness::unwrap(platform::create_directories(claude_dir));
    const std::string settings = settings_json(tool_path);
    harness::unwrap(platform::write_file(platform::join_path(claude_dir, host_settings_file), settings));
    harness::unwrap(platform::write_file(platform::join_path(claude_dir, live_agents_file), live_agent_ids_json));
    return home;
}

}  // namespace check
