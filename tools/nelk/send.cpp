// send: one message, from standard input to a live listener's inbox.
#include "tools/nelk/send.hpp"

#include "platform/this_process.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/listener_record.hpp"
#include "tools/nelk/mailbox.hpp"
#include "tools/nelk/status.hpp"
#include "tools/nelk/std_streams.hpp"

namespace nelk {

namespace {

// The body is the input without its last line ending, as a shell's echo or
// a here-string would add one.
std::string strip_one_line_ending(std::string text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    return text;
}

}  // namespace

int run_send(const std::vector<std::string>& args, const Faults& faults) {
    if (args.size() != 2) {
        report("usage: nelk send NAME SENDER (the body comes on standard input)");
        return status_usage;
    }
    const std::string& name = args[0];
    const std::string& sender = args[1];
    if (!is_valid_listener_name(name)) {
        report(invalid_listener_name_message(name));
        return status_usage;
    }
    if (sender.empty() || sender.find_first_of("\r\n") != std::string::npos) {
        report("the sender must be a non-empty name on one line");
        return status_usage;
    }

    // Input is read before anything can fail, so the writer at the other end
    // of the pipe never sees it break.
    std::string body = strip_one_line_ending(read_all_stdin());
    if (faults.has(Fault::SendFail)) {
        report("send refused (injected fault)");
        return status_send_refused;
    }
    if (faults.has(Fault::KillCaller)) {
        // Nothing is queued, so the listener has nothing to write and no
        // broken pipe to end it: only whoever guards the caller's children
        // ends it.
        if (auto ended = platform::end_parent_process(); !ended) {
            report("cannot end the caller: " + platform::describe(ended.error()));
        }
        return status_failed;
    }

    auto paths = home_listener_paths(name);
    if (!paths) {
        report(paths.error().message);
        return status_failed;
    }
    if (!has_live_listener(paths.value())) {
        report("no live listener named " + name + "; message not sent");
        return status_failed;
    }
    if (auto queued = queue_message(paths.value(), Message{sender, std::move(body)}); !queued) {
        report(queued.error().message);
        return status_failed;
    }
    return status_ok;
}

}  // namespace nelk
