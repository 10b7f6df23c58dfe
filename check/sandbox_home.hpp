#pragma once
// The throw-away home of one run of the check: the host's settings and the
// tool's agent list in a fresh directory, removed when the handle goes, or
// by an interrupt's clean-up before that (platform/leftover_guard.hpp).

#include <string>
#include <string_view>
#include <utility>

#include "platform/leftover_guard.hpp"

namespace check {

class SandboxHome {
public:
    // Released, it removes the whole tree, ignoring errors (a listener still
    // running may keep files in it).
    SandboxHome(SandboxHome&&) noexcept = default;
    SandboxHome& operator=(SandboxHome&&) = delete;

    const std::string& path() const { return directory_.path(); }

private:
    // Only create_sandbox_home hands out a home, with the files it has
    // written.
    friend SandboxHome create_sandbox_home();
    explicit SandboxHome(platform::GuardedDirectory directory) : directory_(std::move(directory)) {}

    platform::GuardedDirectory directory_;
};

// The host settings that point the host at the tool. The tool path goes in
// with forward slashes, JSON-escaped so that any path gives valid JSON.
std::string settings_json(std::string_view tool_path);

inline constexpr std::string_view live_agent_ids_json = R"({"ids":[],"last_used":""})";

// Raises a failure (plain error form) when any step fails; the directory
// made so far is removed as the failure passes.
SandboxHome create_sandbox_home();

}  // namespace check
