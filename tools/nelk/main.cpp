// nelk: a small messaging tool for agents. A stream listener prints the
// messages sent to it; hook-check prints them from the host's hooks. Each
// message is handed out by exactly one of the two.
#include <string>
#include <vector>

#include "platform/args.hpp"
#include "platform/signals.hpp"
#include "platform/stdio.hpp"
#include "tools/nelk/faults.hpp"
#include "tools/nelk/helper.hpp"
#include "tools/nelk/hook_check.hpp"
#include "tools/nelk/listen.hpp"
#include "tools/nelk/send.hpp"
#include "tools/nelk/status.hpp"
#include "tools/nelk/std_streams.hpp"
#include "tools/nelk/stop.hpp"

namespace {

constexpr const char* usage =
    "usage: nelk poll NAME listen [--setup] [--pulse-interval MS]\n"
    "       nelk send NAME SENDER < body\n"
    "       nelk hook-check < {\"session_id\": \"...\"}   (with NELK_SESSION_ID set)\n"
    "       nelk stop NAME";

}  // namespace

int main() {
    // Lines end in "\n" on every target; a CR LF is printed only on purpose
    // (the crlf fault).
    platform::use_binary_standard_streams();
    // A reader that has gone ends the listener's output as a failed write,
    // after which it removes its record, instead of killing it by a signal.
    platform::ignore_broken_pipe_signal();

    std::vector<std::string> args;
    std::vector<platform::Argument> given = platform::process_arguments();
    for (std::size_t i = 1; i < given.size(); ++i) {
        if (!given[i].valid_unicode) {
            nelk::report("argument " + std::to_string(i) + " is not valid Unicode: " + given[i].text);
            return nelk::status_usage;
        }
        args.push_back(given[i].text);
    }
    if (args.empty()) {
        nelk::report(usage);
        return nelk::status_usage;
    }
    auto faults = nelk::faults_from_environment();
    if (!faults) {
        nelk::report(faults.error().message);
        return nelk::status_usage;
    }
    std::string command = args.front();
    args.erase(args.begin());

    nelk::leave_helper_if_asked(command, faults.value());
    if (command == "poll") return nelk::run_listen(args, faults.value());
    if (command == "send") return nelk::run_send(args, faults.value());
    if (command == "hook-check") return nelk::run_hook_check(args, faults.value());
    if (command == "stop") return nelk::run_stop(args, faults.value());
    // The daemon faults' helper, not for callers.
    if (command == "linger") return nelk::run_linger(args);
    nelk::report("unknown command \"" + command + "\"\n" + usage);
    return nelk::status_usage;
}
