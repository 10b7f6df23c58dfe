#include "interrupt_support.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "clean_run.hpp"
#include "platform/fs.hpp"

namespace e2e {

platform::Result<platform::Child> start_check_in(const std::string& temp_dir, const std::string& faults) {
    const EnvList env = {{"TMPDIR", temp_dir}, {"TMP", temp_dir}, {"TEMP", temp_dir}, {"NELK_FAULT", faults}};
    return platform::Child::start(without_inherited_settings(test_support::command_for(CHECK_PROGRAM_PATH, {}, env)));
}

bool wait_until(const std::function<bool()>& ready) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The condition is tested before the deadline, so it is called at least once; a call that
    // blocks is not cut short.
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::vector<std::string> entries_of(const std::string& dir) {
    auto listed = platform::list_directory(dir);
    return listed ? listed.value() : std::vector<std::string>{};
}

std::optional<std::string> listener_dir(const std::string& temp_dir) {
    const std::vector<std::string> homes = entries_of(temp_dir);
    // None means that the home is not made yet, and with several there is no telling which is
    // meant.
    if (homes.size() != 1) return std::nullopt;
    const std::string root = platform::join_path(
        platform::join_path(platform::join_path(temp_dir, homes[0]), ".qev"), "nelkery");
    const std::vector<std::string> names = entries_of(root);
    if (names.size() != 1) return std::nullopt;
    return platform::join_path(root, names[0]);
}

std::optional<std::uint32_t> listener_pid(const std::string& temp_dir) {
    const auto dir = listener_dir(temp_dir);
    if (!dir) return std::nullopt;
    auto text = platform::read_file(platform::join_path(*dir, "listener.json"));
    if (!text) return std::nullopt;
    // With exceptions turned off, a half-written record parses to a discarded value, which is not
    // an object and so gives no id.
    const auto record = nlohmann::json::parse(text.value(), nullptr, false);
    // The order matters: reading a missing key of a const object is undefined, so contains goes
    // first. A negative or fractional id is refused.
    if (!record.is_object() || !record.contains("pid") || !record["pid"].is_number_unsigned()) return std::nullopt;
    return record["pid"].get<std::uint32_t>();
}

}  // namespace e2e
