#pragma once
// A listener's session: its id and the info.json that publishes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/nelk/faults.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/problem.hpp"

namespace nelk {

// "sess-<pid>-<wall-clock nanos>", unique per listener start. With the
// session_quote fault: sess"q\uote-<pid>-<nanos>.
std::string new_session_id(const Faults& faults);

struct SessionInfo {
    std::string session_id;
    std::string name;
    std::uint32_t pid = 0;
    // Wall-clock nanoseconds of the listener's start.
    std::uint64_t started_ns = 0;
};

// The text of info.json: {"session_id", "name", "pid", "started_ns",
// "published_ns"}, the last being the time of this writing. Bent by the
// info_* and session_number faults.
std::string session_file_text(const SessionInfo& session, std::uint64_t published_ns, const Faults& faults);

// Written atomically, so a reader never sees half a file.
Outcome<void> write_session_file(const ListenerPaths& paths, std::string_view text);

// The string "session_id" of an info.json, or nothing when the file is
// missing or holds no such member. A leading byte-order mark is skipped.
std::optional<std::string> read_session_id(const std::string& info_path);

}  // namespace nelk
