/*
 * Leaves a second nelk process running behind a call when a daemon fault names that call's
 * command. The calling side starts this same program again with the "linger" command and the
 * parent of the state home as its argument; the started side then polls that directory and exits
 * once it is gone. The path is the only thing handed from one to the other, so removing the
 * directory is what ends the helper.
 */
#include "tools/nelk/helper.hpp"

#include <chrono>

#include "platform/args.hpp"
#include "platform/child.hpp"
#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/status.hpp"
#include "tools/nelk/std_streams.hpp"

namespace nelk {

namespace {

// How often the helper looks whether its directory is still there.
constexpr std::chrono::milliseconds linger_pulse{100};

// Each fault answers to one command only; the listener's command is "poll". Since "linger" is not
// among them, a helper that inherits NELK_FAULT is never asked to leave a helper of its own.
bool asked_for(std::string_view command, const Faults& faults) {
    if (command == "send") return faults.has(Fault::SendDaemon);
    if (command == "hook-check") return faults.has(Fault::HookDaemon);
    if (command == "stop") return faults.has(Fault::StopDaemon);
    if (command == "poll") return faults.has(Fault::ListenDaemon);
    return false;
}

}  // namespace

void leave_helper_if_asked(std::string_view command, const Faults& faults) {
    if (!asked_for(command, faults)) return;
    auto home = state_home();
    if (!home) {
        report("no helper left behind: " + home.error().message);
        return;
    }
    platform::Command helper;
    helper.program = platform::process_arguments().front().text;
    helper.args = {"linger", parent_path(home.value())};
    // Only standard input is redirected, so the helper does not compete with the call for its
    // input; the output modes keep their defaults.
    helper.stdin_mode = platform::Stdio::Null;
    if (auto started = platform::Child::start(helper); !started) {
        report("no helper left behind: " + platform::describe(started.error()));
    }
}

int run_linger(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty()) {
        report("usage: nelk linger DIR");
        return status_usage;
    }
    while (platform::is_directory(args[0])) platform::sleep_for(linger_pulse);
    return status_ok;
}

}  // namespace nelk
