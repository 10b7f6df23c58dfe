#pragma once
// The calls the check makes to the tool under test, and the run-unique
// names that tell one run's listener and message from another's. Every call
// takes the program to run: the check passes the configured tool, tests a
// stand-in that misbehaves.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/history.hpp"
#include "check/interrupt_cleanup.hpp"
#include "platform/process.hpp"

namespace check {

using EnvPairs = std::vector<std::pair<std::string, std::string>>;

// "{prefix}_{process id}_{wall-clock nanoseconds since 1970}".
std::string unique_name(std::string_view prefix);

// The environment every call gets: HOME, USERPROFILE and QEV_HOME.
EnvPairs tool_environment(const std::string& home);

// Starts the tool with stdout and stderr piped and stdin inherited; waits
// for nothing. Fails with "spawn failed". Every call's child is tracked, so
// that an interrupt ends it. The history tells of the start (the
// listener's: the one call made this way).
TrackedChild spawn_tool(std::string_view program, const std::string& home, const std::vector<std::string>& args,
                        const EnvPairs& extra, const History& history = {});

// A call's arguments as the history shows them: separated by spaces, each
// that is empty or holds a space, a quote or a control character quoted.
std::string args_text(const std::vector<std::string>& args);

// How long send, hook-check and stop may each take, from the end of their
// input to their exit with both outputs at their ends: past it the call is
// killed. A correct call takes milliseconds natively and well under a
// second under Wine on a loaded machine; a call that leaves a process
// behind holding its output (a daemon, a log shipper) would take as long
// as that process lives.
inline constexpr std::chrono::milliseconds call_limit = std::chrono::seconds(10);

struct HookCheckResult {
    std::string output;  // standard output, invalid UTF-8 replaced
    std::int32_t exit_code = 0;
};

// Runs hook-check for the session as the host would; does not judge the
// exit code. Fails with "hook-check must end within ..." past the limit.
HookCheckResult run_hook_check(std::string_view program, const std::string& home, const std::string& session_id,
                               std::chrono::milliseconds limit = call_limit, const History& history = {});

// The host's hook payload for a session. The id is JSON-escaped, so that
// any id gives valid JSON; an ordinary id gives the plain template.
std::string hook_payload(std::string_view session_id);

// Sends the token to the listener and requires exit status 0. Fails with
// "send must end within ..." past the limit.
void run_send(std::string_view program, const std::string& home, const std::string& listener_name,
              const std::string& token, std::chrono::milliseconds limit = call_limit, const History& history = {});

// Asks the listener to stop and waits for the call, killed past the limit;
// its outcome is ignored, that too: the check ends the listener itself.
void run_stop(std::string_view program, const std::string& home, const std::string& listener_name,
              std::chrono::milliseconds limit = call_limit, const History& history = {});

}  // namespace check
