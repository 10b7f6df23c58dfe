// Queueing and claiming message files.
#include "tools/nelk/mailbox.hpp"

#include <chrono>
#include <initializer_list>
#include <map>

#include "platform/clock.hpp"
#include "platform/fs.hpp"

namespace nelk {

namespace {

constexpr std::string_view stream_suffix = ".stream";
constexpr std::string_view hook_suffix = ".hook";

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string claimed_path(const ListenerPaths& paths, const std::string& id, DeliveryPath path) {
    std::string name = id;
    name += path == DeliveryPath::Stream ? stream_suffix : hook_suffix;
    return platform::join_path(paths.claimed, name);
}

// On Windows another process may hold a message file open for a moment: a
// rename that loses the race opens the file for deletion before it finds the
// name gone, and a scanner may look into any new file. Opening the file then
// fails although nothing is wrong, so such steps are tried again for a while.
constexpr std::chrono::milliseconds retry_pause{2};
constexpr std::chrono::milliseconds retry_limit{2000};

std::optional<Message> read_message(const std::string& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return std::nullopt;
    return decode_message(bytes.value());
}

// Reads the first of the paths that can be read, trying again until the
// limit passes.
std::optional<Message> read_message_patiently(std::initializer_list<std::string> paths) {
    auto deadline = platform::monotonic_now() + retry_limit;
    for (;;) {
        for (const std::string& path : paths) {
            if (auto message = read_message(path)) return message;
        }
        if (platform::monotonic_now() >= deadline) return std::nullopt;
        platform::sleep_for(retry_pause);
    }
}

// Ids of the entries of a directory whose names end with the suffix.
std::vector<std::string> ids_with_suffix(const std::string& dir, std::string_view suffix) {
    std::vector<std::string> ids;
    auto names = platform::list_directory(dir);
    if (!names) return ids;
    for (const std::string& name : names.value()) {
        if (ends_with(name, suffix)) ids.push_back(name.substr(0, name.size() - suffix.size()));
    }
    return ids;
}

}  // namespace

Outcome<void> create_mailbox(const ListenerPaths& paths) {
    for (const std::string* dir : {&paths.staging, &paths.inbox, &paths.claimed}) {
        if (auto made = platform::create_directories(*dir); !made) return platform::Unexpected{problem("cannot create " + *dir, made.error())};
    }
    return {};
}

Outcome<void> queue_message(const ListenerPaths& paths, const Message& message) {
    std::string name = new_message_id() + std::string(message_suffix);
    std::string staged = platform::join_path(paths.staging, name);
    if (auto written = platform::write_file(staged, encode_message(message)); !written) {
        (void)platform::remove_file(staged);
        return platform::Unexpected{problem("cannot write message", written.error())};
    }
    // The rename makes the message appear in the inbox whole, never half
    // written.
    if (auto moved = platform::rename_path(staged, platform::join_path(paths.inbox, name)); !moved) {
        (void)platform::remove_file(staged);
        return platform::Unexpected{problem("cannot queue message", moved.error())};
    }
    // The listener may be silencing the bell this very moment, which on
    // Windows makes writing it fail for a while.
    auto deadline = platform::monotonic_now() + retry_limit;
    for (;;) {
        auto rung = platform::write_file(paths.doorbell, "");
        if (rung) return {};
        if (platform::monotonic_now() >= deadline) {
            return platform::Unexpected{problem("message queued, but the listener's doorbell cannot be rung", rung.error())};
        }
        platform::sleep_for(retry_pause);
    }
}

bool answer_doorbell(const ListenerPaths& paths) {
    if (!platform::path_exists(paths.doorbell)) return false;
    // A bell that cannot be removed now (send is still writing it) simply
    // rings again next time.
    (void)platform::remove_file(paths.doorbell);
    return true;
}

std::vector<std::string> pending_ids(const ListenerPaths& paths) { return ids_with_suffix(paths.inbox, message_suffix); }

ClaimResult claim_message(const ListenerPaths& paths, const std::string& id, DeliveryPath path) {
    std::string pending = platform::join_path(paths.inbox, id + std::string(message_suffix));
    std::string target = claimed_path(paths, id, path);
    auto deadline = platform::monotonic_now() + retry_limit;
    for (;;) {
        auto moved = platform::rename_path(pending, target);
        if (moved) return ClaimResult::Claimed;
        // Only a rename whose source is gone means the other path won.
        if (moved.error().kind == platform::ErrorKind::NotFound) return ClaimResult::Taken;
        if (platform::monotonic_now() >= deadline) return ClaimResult::Retry;
        platform::sleep_for(retry_pause);
    }
}

Outcome<Message> read_claimed(const ListenerPaths& paths, const std::string& id, DeliveryPath path) {
    std::string file = claimed_path(paths, id, path);
    auto bytes = platform::read_file(file);
    if (!bytes) return platform::Unexpected{problem("cannot read claimed message " + file, bytes.error())};
    std::optional<Message> message = decode_message(bytes.value());
    if (!message) return platform::Unexpected{Problem{"claimed message " + file + " is malformed"}};
    return *message;
}

Outcome<Message> read_claimed_patiently(const ListenerPaths& paths, const std::string& id, DeliveryPath path,
                                        platform::MonotonicClock::time_point deadline) {
    for (;;) {
        Outcome<Message> message = read_claimed(paths, id, path);
        if (message || platform::monotonic_now() >= deadline) return message;
        platform::sleep_for(retry_pause);
    }
}

std::optional<Message> read_pending(const ListenerPaths& paths, const std::string& id) {
    const std::string path = platform::join_path(paths.inbox, id + std::string(message_suffix));
    // Patient only while the file is there: once the other path has
    // removed it, there is nothing left to read.
    auto deadline = platform::monotonic_now() + retry_limit;
    for (;;) {
        if (auto message = read_message(path)) return message;
        if (!platform::path_exists(path) || platform::monotonic_now() >= deadline) return std::nullopt;
        platform::sleep_for(retry_pause);
    }
}

void remove_pending(const ListenerPaths& paths, const std::string& id) {
    (void)platform::remove_file(platform::join_path(paths.inbox, id + std::string(message_suffix)));
}

std::vector<Message> peek_pending_and_streamed(const ListenerPaths& paths) {
    // Keyed by id so that a message seen in the inbox and then again in
    // claimed/ (the listener took it in between) is listed once.
    std::map<std::string, Message> seen;
    for (const std::string& id : pending_ids(paths)) {
        // Pending, or claimed by the listener since the inbox was listed.
        auto message = read_message_patiently({platform::join_path(paths.inbox, id + std::string(message_suffix)),
                                               claimed_path(paths, id, DeliveryPath::Stream)});
        if (message) seen.emplace(id, *message);
    }
    for (const std::string& id : ids_with_suffix(paths.claimed, stream_suffix)) {
        if (seen.count(id) != 0) continue;
        if (auto message = read_message(claimed_path(paths, id, DeliveryPath::Stream))) seen.emplace(id, *message);
    }
    std::vector<Message> messages;
    for (auto& [id, message] : seen) messages.push_back(std::move(message));
    return messages;
}

}  // namespace nelk
