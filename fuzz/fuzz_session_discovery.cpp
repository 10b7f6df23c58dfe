// Session discovery: the bytes of the listener's info.json and the
// listener name its directory is found under. The input is the name, a NUL
// byte, then the file's bytes (no NUL: the name is empty). The bytes are
// read in memory, and through a file in a temporary home when the name
// makes a path in it, and the two readings must agree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "check/stream_listener.hpp"
#include "fuzz/property.hpp"
#include "harness/failure.hpp"
#include "platform/fs.hpp"
#include "platform/utf8.hpp"

namespace {

// A session id or the failure's message.
struct Reading {
    std::optional<std::string> id;
    std::string failure;
    friend bool operator==(const Reading&, const Reading&) = default;
};

template <typename Read>
Reading read_with(Read read) {
    try {
        return {read(), {}};
    } catch (const harness::TestFailure& failure) {
        return {std::nullopt, failure.message()};
    }
}

// A home for the whole run, removed when the process ends normally.
const std::string& home() {
    static const struct Home {
        std::string path;
        Home() : path(platform::create_private_temp_dir("fuzz-session-").value()) {}
        ~Home() { platform::remove_tree(path); }
    } home;
    return home.path;
}

// A name that stays one directory inside the listeners' folder; any other
// could reach outside the home.
bool is_plain_directory_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// The failures discovery may raise: each step's message, fixed or with the
// error's rendering after it.
bool is_known_failure(const std::string& message) {
    return message == "session_id field missing" || message.starts_with("info.json missing: ") ||
           message.starts_with("info.json parse: ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string name(nul == std::string_view::npos ? std::string_view() : input.substr(0, nul));
    const std::string_view content = nul == std::string_view::npos ? input : input.substr(nul + 1);

    const Reading in_memory = read_with([&] { return check::session_from_info(content); });
    if (in_memory.id) {
        fuzz::require(platform::is_valid_utf8(*in_memory.id), "a session id is UTF-8");
        const auto document = nlohmann::json::parse(content);
        fuzz::require(document.at("session_id") == *in_memory.id, "the id is the document's session_id member");
    } else {
        fuzz::require(is_known_failure(in_memory.failure), "discovery fails only with its steps' messages");
    }

    if (!is_plain_directory_name(name)) return 0;
    const std::string path = check::session_file_path(home(), name);
    const std::string directory = path.substr(0, path.size() - std::string_view("/info.json").size());
    // A name the file system refuses (too long, say) leaves no file: the
    // discovery then finds it missing.
    const bool written = platform::create_directories(directory).ok() && platform::write_file(path, content).ok();
    const Reading from_file = read_with([&] { return check::discover_session(home(), name); });
    if (written) {
        fuzz::require(from_file == in_memory, "the file and the memory readings agree");
    } else {
        fuzz::require(from_file.failure.starts_with("info.json missing: "), "a file that is not there is missing");
    }
    platform::remove_tree(directory);
    return 0;
}
