// listener.json and the stop marker.
#include "tools/nelk/listener_record.hpp"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/child.hpp"
#include "platform/fs.hpp"

namespace nelk {

// The listener calls this only after create_mailbox, so whoever finds the record also finds an
// inbox to queue into.
Outcome<void> write_listener_record(const ListenerPaths& paths, std::uint32_t pid) {
    nlohmann::json record = {{"pid", pid}};
    if (auto written = platform::write_file_atomic(paths.record, record.dump()); !written) {
        return platform::Unexpected{problem("cannot write " + paths.record, written.error())};
    }
    return {};
}

// The result is dropped because the listener is exiting either way.
void remove_listener_record(const ListenerPaths& paths) { (void)platform::remove_file(paths.record); }

std::optional<std::uint32_t> read_listener_pid(const ListenerPaths& paths) {
    auto bytes = platform::read_file(paths.record);
    if (!bytes) return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which is_object refuses
    // like an array or a bare number.
    nlohmann::json record = nlohmann::json::parse(bytes.value(), nullptr, false);
    if (!record.is_object()) return std::nullopt;
    auto pid = record.find("pid");
    // A negative, fractional or quoted pid counts as no record: {"pid": -5} gives nothing.
    if (pid == record.end() || !pid->is_number_unsigned()) return std::nullopt;
    return pid->get<std::uint32_t>();
}

Outcome<void> request_stop(const ListenerPaths& paths) {
    // Empty, since stop_requested looks only at whether the marker exists.
    if (auto written = platform::write_file_atomic(paths.stop_marker, ""); !written) {
        return platform::Unexpected{problem("cannot write " + paths.stop_marker, written.error())};
    }
    return {};
}

bool stop_requested(const ListenerPaths& paths) { return platform::path_exists(paths.stop_marker); }

void clear_stop_request(const ListenerPaths& paths) { (void)platform::remove_file(paths.stop_marker); }

bool has_live_listener(const ListenerPaths& paths) {
    std::optional<std::uint32_t> pid = read_listener_pid(paths);
    if (!pid || stop_requested(paths)) return false;
    // A listener that was killed leaves its record behind; its process tells.
    auto ended = platform::wait_for_process_exit(*pid, std::chrono::milliseconds(0));
    // The zero timeout makes the wait a mere poll. Only a confirmed exit counts as ended; if the
    // wait itself fails, the listener is still taken as live.
    return !(ended.ok() && ended.value());
}

}  // namespace nelk
