#pragma once
// Runs the built nelk as a child process inside a private, throw-away state
// home, the way a host and the exactly-once check call it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process.hpp"
#include "tests/nelk/running_listener.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace nelk_test {

using test_support::EnvList;
using test_support::ProgramRun;

// What nearly every test starts from: a listener that is live (it has
// recorded itself, so a send finds it) and has published its session.
struct LiveListener {
    RunningListener listener;
    std::string session;
};

// A started nelk call that waits for its input: lets a test start a process
// ahead of time, so that only reading its input stands between the call and
// its work.
class StartedRun {
public:
    explicit StartedRun(platform::Child child) : child_(std::move(child)) {}
    // Writes the input, closes it and collects the outputs and the status.
    ProgramRun complete(std::string_view input);

private:
    platform::Child child_;
};

class NelkSandbox {
public:
    NelkSandbox();

    // The private home; the state home is its .qev.
    const std::string& root() const { return home_.path(); }
    const std::string& state_home() const { return state_home_; }
    std::string listener_dir(std::string_view name) const;
    std::string info_path(std::string_view name) const;
    std::string record_path(std::string_view name) const;

    // Runs nelk to its end with the input on standard input. faults becomes
    // NELK_FAULT, which is always set so that the caller's environment never
    // switches a fault on; the tool's other variables (the late
    // acknowledgement's, the session's) are never inherited either, only
    // given in extra_env.
    ProgramRun run(const std::vector<std::string>& args, std::string_view input = "", std::string_view faults = "",
                const std::vector<std::pair<std::string, std::string>>& extra_env = {}) const;
    StartedRun start(const std::vector<std::string>& args, std::string_view faults = "",
                     const std::vector<std::pair<std::string, std::string>>& extra_env = {}) const;
    // The same call as a bare child, its three streams pipes.
    platform::Child start_child(const std::vector<std::string>& args, std::string_view faults = "",
                                const std::vector<std::pair<std::string, std::string>>& extra_env = {}) const;

    ProgramRun send(std::string_view name, std::string_view body, std::string_view faults = "") const;
    ProgramRun stop(std::string_view name, std::string_view faults = "") const;
    // hook-check as a host runs it: the session in NELK_SESSION_ID and the
    // payload on standard input.
    ProgramRun hook_check(const std::string& session_id, std::string_view payload, std::string_view faults = "") const;
    StartedRun start_hook_check(const std::string& session_id) const;

    // `poll NAME listen --setup --pulse-interval MS` with its output on a
    // pipe that nobody reads yet.
    platform::Child start_listener(std::string_view name, int pulse_ms, std::string_view faults = "",
                                   const std::vector<std::pair<std::string, std::string>>& extra_env = {}) const;
    // The same, its output collected.
    RunningListener listen(std::string_view name, int pulse_ms, std::string_view faults = "",
                           const std::vector<std::pair<std::string, std::string>>& extra_env = {}) const;
    // The listener's session id, once its info.json holds one; empty when
    // none shows up.
    std::string wait_for_session(std::string_view name) const;
    // Whether the listener records itself within the limit.
    bool becomes_live(std::string_view name) const;
    // listen, then wait until the listener is live and has published its
    // session; one that does not within the limit fails the test.
    LiveListener listen_live(std::string_view name, int pulse_ms, std::string_view faults = "",
                             const EnvList& extra_env = {}) const;

    // A new token (unique_token(prefix)) sent to the listener as one
    // message, with send's faults; the token. A send that fails fails the
    // test.
    std::string send_token(std::string_view name, std::string_view prefix = "body",
                           std::string_view faults = "") const;
    // hook-check as a host runs it for the session, whose payload names it.
    ProgramRun hook_check_for(const std::string& session_id, std::string_view faults = "") const;

    // The payload a host sends for a session, as valid JSON.
    static std::string payload_for(const std::string& session_id);

private:
    platform::Command command(const std::vector<std::string>& args, std::string_view faults) const;

    test_support::TempDir home_{"nelk_test"};
    std::string state_home_;
};

// The line the listener or hook-check prints for a body from the check's
// sender.
inline std::string line_for(const std::string& body) { return "message from racesender: " + body + "\n"; }

// Waits until the listener has recorded itself, which send requires.
void wait_until_live(const NelkSandbox& sandbox, const std::string& name);

}  // namespace nelk_test
