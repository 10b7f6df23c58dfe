#pragma once
// What the tests that end a run of the check early (an interrupt, a kill)
// share: the check started in a temporary directory of the test's, a
// bounded wait for a condition, and the listener that the run started in
// that directory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/child.hpp"

namespace e2e {

// The check with its temporary directory at temp_dir (TMPDIR, TMP, TEMP)
// and the tool's faults, and no other setting of ours; standard input the
// null device, standard output and error pipes.
platform::Result<platform::Child> start_check_in(const std::string& temp_dir, const std::string& faults);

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
