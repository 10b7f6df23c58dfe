#pragma once
// What a child is given of the environment, and what the probe then reads
// there: the rows that every way of starting a child must agree on
// (platform::Child in process_streams_test.cpp, a run with a PosixSetup of
// the test support in posix_only_test.cpp).

#include <string>
#include <utility>
#include <vector>

#include "platform/process.hpp"
#include "probe_child.hpp"

namespace platform_test {

struct EnvironmentRow {
    std::vector<std::string> removed;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string name;
    std::string expected;  // what the probe prints for the name
};

// Set in this process while the rows run, for the child to inherit.
inline const std::vector<std::pair<std::string, std::string>> inherited_by_rows = {
    {"PLATFORM_PROBE_REMOVED", "from parent"},
    {"PLATFORM_PROBE_KEPT", "from parent"},
};

inline const std::vector<EnvironmentRow> environment_rows = {
    {{"PLATFORM_PROBE_REMOVED"}, {}, "PLATFORM_PROBE_REMOVED", "unset"},
    {{"PLATFORM_PROBE_REMOVED"}, {}, "PLATFORM_PROBE_KEPT", "set:from parent"},
    {{"PLATFORM_PROBE_REMOVED", "PLATFORM_PROBE_REMOVED"}, {}, "PLATFORM_PROBE_REMOVED", "unset"},
    // A name that is not set is no error, and takes nothing else.
    {{"PLATFORM_PROBE_NEVER_SET"}, {}, "PLATFORM_PROBE_KEPT", "set:from parent"},
    // The start of a name is another name.
    {{"PLATFORM_PROBE_REM"}, {}, "PLATFORM_PROBE_REMOVED", "set:from parent"},
    // Names compare as the system compares them: on Windows without regard
    // to case, on POSIX byte for byte.
    {{"platform_probe_Removed"}, {}, "PLATFORM_PROBE_REMOVED", ENV_NAMES_IGNORE_CASE ? "unset" : "set:from parent"},
    // Removed from what is inherited, then set.
    {{"PLATFORM_PROBE_REMOVED"}, {{"PLATFORM_PROBE_REMOVED", "from command"}}, "PLATFORM_PROBE_REMOVED",
     "set:from command"},
    {{"PLATFORM_PROBE_NEW"}, {{"PLATFORM_PROBE_NEW", "x"}}, "PLATFORM_PROBE_NEW", "set:x"},
    {{}, {{"PLATFORM_PROBE_KEPT", "first"}, {"PLATFORM_PROBE_KEPT", "second"}}, "PLATFORM_PROBE_KEPT", "set:second"},
};

// The probe printing the row's variable, with the row's environment.
inline platform::Command environment_probe(const EnvironmentRow& row) {
    platform::Command command = probe_command({"env", row.name});
    command.removed_env = row.removed;
    command.env = row.pairs;
    return command;
}

}  // namespace platform_test
