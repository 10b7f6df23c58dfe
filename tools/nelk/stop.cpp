// stop: leaves a marker that the listener sees within one pulse, then waits
// for the listener's process to end, for a bounded time.
#include "tools/nelk/stop.hpp"

#include <chrono>

#include "platform/child.hpp"
#include "platform/fs.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/listener_record.hpp"
#include "tools/nelk/status.hpp"
#include "tools/nelk/std_streams.hpp"

namespace nelk {

namespace {

constexpr std::chrono::milliseconds exit_wait_limit{3000};

}  // namespace

int run_stop(const std::vector<std::string>& args, const Faults&) {
    if (args.size() != 1) {
        report("usage: nelk stop NAME");
        return status_usage;
    }
    const std::string& name = args[0];
    if (!is_valid_listener_name(name)) {
        report(invalid_listener_name_message(name));
        return status_usage;
    }
    auto paths = home_listener_paths(name);
    if (!paths) {
        report(paths.error().message);
        return status_failed;
    }
    if (!platform::is_directory(paths.value().dir)) {
        report("no listener named " + name + "; nothing to stop");
        return status_ok;
    }

    // The id is read before the marker is left: a listener that sees the
    // marker removes its record on the way out.
    std::optional<std::uint32_t> pid = read_listener_pid(paths.value());
    if (auto asked = request_stop(paths.value()); !asked) {
        report(asked.error().message);
        return status_failed;
    }
    if (!pid) return status_ok;

    auto ended = platform::wait_for_process_exit(*pid, exit_wait_limit);
    if (!ended) {
        report("cannot wait for listener " + name + ": " + platform::describe(ended.error()));
    } else if (!ended.value()) {
        report("listener " + name + " is still running after 3 s; giving up");
    }
    return status_ok;
}

}  // namespace nelk
