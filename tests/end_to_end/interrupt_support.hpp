#pragma once
// What both platforms' interrupt tests read of a run of the check: a
// bounded wait for a condition, and the listener that the run started in
// its temporary directory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Polls until ready() holds; false after a limit far beyond what each step
// takes, so that a broken run fails the test rather than hanging it.
bool wait_until(const std::function<bool()>& ready);

// The names in the directory; none when it cannot be read.
std::vector<std::string> entries_of(const std::string& dir);

// The one listener directory of the run: <temp>/<home>/.qev/nelkery/<name>.
std::optional<std::string> listener_dir(const std::string& temp_dir);

// The listener's process id from its record, listener.json ({"pid": N}).
std::optional<std::uint32_t> listener_pid(const std::string& temp_dir);

}  // namespace e2e
