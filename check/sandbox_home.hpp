#pragma once
// The throw-away home of one run of the check: the host's settings and the
// tool's agent list in a fresh directory, removed when the handle goes, or
// by an interrupt's clean-up (check/interrupt_cleanup.hpp) before that.

#include <string>
#include <string_view>
#include <utility>

namespace check {

class SandboxHome {
public:
    SandboxHome(const SandboxHome&) = delete;
    SandboxHome& operator=(const SandboxHome&) = delete;
    SandboxHome(SandboxHome&& other) noexcept : path_(std::exchange(other.path_, std::string())) {}
    SandboxHome& operator=(SandboxHome&&) = delete;
    // Removes the whole tree, ignoring errors (a listener still running may
    // keep files in it).
    ~SandboxHome();

    const std::string& path() const { return path_; }

private:
    // Only create_sandbox_home hands out a home: the handle deletes the
    // whole tree it is given, so it must never be pointed at one it did not
    // make.
    friend SandboxHome create_sandbox_home();
    explicit SandboxHome(std::string path) : path_(std::move(path)) {}

    std::string path_;
};

// The host settings that point the host at the tool. The tool path goes in
// with forward slashes, JSON-escaped so that any path gives valid JSON.
std::string settings_json(std::string_view tool_path);

inline constexpr std::string_view live_agent_ids_json = R"({"ids":[],"last_used":""})";

// Raises a failure (plain error form) when any step fails; the directory
// made so far is removed as the failure passes.
SandboxHome create_sandbox_home();

}  // namespace check
