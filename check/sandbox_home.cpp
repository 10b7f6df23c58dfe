#include "check/sandbox_home.hpp"

#include <algorithm>

#include "check/json_text.hpp"
#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "platform/fs.hpp"

namespace check {

std::string settings_json(std::string_view tool_path) {
    std::string forward(tool_path);
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::string value = json_string_inside(forward);
    return R"({"env":{"NELK":")" + value + R"(","LIVE":")" + value + R"( live"},"hooks":{}})";
}

SandboxHome create_sandbox_home() {
    SandboxHome home(harness::unwrap(platform::create_guarded_temp_dir(home_prefix)));
    const std::string claude_dir = platform::join_path(home.path(), host_dir);
    harness::unwrap(platform::create_directories(claude_dir));
    const std::string settings = settings_json(tool_path);
    harness::unwrap(platform::write_file(platform::join_path(claude_dir, host_settings_file), settings));
    harness::unwrap(platform::write_file(platform::join_path(claude_dir, live_agents_file), live_agent_ids_json));
    return home;
}

}  // namespace check
