// Paths of nelk's state tree.
#include "tools/nelk/layout.hpp"

#include "platform/env.hpp"
#include "platform/fs.hpp"

namespace nelk {

// Accepts only names that stay a single path component, because listener_paths joins the name to
// the root as it is. Separators fail the character test, but "." and ".." would pass it and lead
// to the root itself or above it, so they are refused by name.
bool is_valid_listener_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

std::string invalid_listener_name_message(std::string_view name) {
    return "invalid listener name \"" + std::string(name) + "\" (letters, digits, '.', '_' and '-' only)";
}

Outcome<std::string> state_home() {
    platform::EnvVar home = platform::get_env(state_home_variable);
    // An empty value counts as unset; otherwise the tree would be built on an empty base path.
    if (!home.is_set() || home.value.empty()) {
        return platform::Unexpected{Problem{std::string(state_home_variable) + " is not set"}};
    }
    return home.value;
}

// Works on the text alone, taking both '/' and '\\' as separators on every platform. "/tmp/home/"
// loses its trailing slash and gives "/tmp"; "/home" gives "/"; a bare "home" gives an empty
// string, which callers must expect.
std::string parent_path(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    std::size_t last = path.find_last_of("/\\");
    if (last == std::string::npos) return {};
    // The only separator found is the leading one, so it is kept: cutting before it would make the
    // root an empty path.
    if (last == 0) return path.substr(0, 1);
    return path.substr(0, last);
}

// When home is missing, its parent must already exist, so a mistyped or already removed location
// is reported rather than built from nothing. An empty parent, from a relative home of one
// component, skips that check.
Outcome<void> create_listener_dir(const std::string& home, const std::string& listener_dir) {
    if (!platform::is_directory(home)) {
        std::string parent = parent_path(home);
        if (!parent.empty() && !platform::is_directory(parent)) {
            return platform::Unexpected{Problem{"the parent of " + std::string(state_home_variable) + " (" + parent + ") does not exist"}};
        }
    }
    if (auto made = platform::create_directories(listener_dir); !made) {
        return platform::Unexpected{problem("cannot create " + listener_dir, made.error())};
    }
    return {};
}

std::string listeners_root(const std::string& home) { return platform::join_path(home, "nelkery"); }

// Only puts names together: it neither touches the disk nor checks the name, which is for the
// caller to do with is_valid_listener_name.
ListenerPaths listener_paths(const std::string& home, std::string_view name) {
    ListenerPaths paths;
    paths.dir = platform::join_path(listeners_root(home), name);
    paths.info = platform::join_path(paths.dir, "info.json");
    paths.record = platform::join_path(paths.dir, "listener.json");
    paths.stop_marker = platform::join_path(paths.dir, "stop");
    paths.doorbell = platform::join_path(paths.dir, "doorbell");
    paths.staging = platform::join_path(paths.dir, "staging");
    paths.inbox = platform::join_path(paths.dir, "inbox");
    paths.claimed = platform::join_path(paths.dir, "claimed");
    return paths;
}

Outcome<ListenerPaths> home_listener_paths(std::string_view name) {
    auto home = state_home();
    if (!home) return platform::Unexpected{home.error()};
    return listener_paths(home.value(), name);
}

}  // namespace nelk
