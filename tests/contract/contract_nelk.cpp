// A nelk written from docs/tool-contract.md alone, as contract_nelk.py is,
// for Windows, where a tool must be a program: the check built against it
// must pass there too. The same design: its state is under
// $QEV_HOME/contract/NAME, a folder of messages waiting for NAME's listener
// and a stop file, and a message is claimed by renaming it out of that
// folder, which only one of the listener and hook-check can do.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/args.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "platform/process.hpp"
#include "platform/stdio.hpp"

namespace {

std::string qev_home() { return platform::get_env("QEV_HOME").value; }

std::string state_dir(const std::string& name) {
    return platform::join_path(platform::join_path(qev_home(), "contract"), name);
}

std::string inbox(const std::string& name) { return platform::join_path(state_dir(name), "inbox"); }

std::string session_dir(const std::string& name) {
    return platform::join_path(platform::join_path(qev_home(), "nelkery"), name);
}

std::string read_stdin() {
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes.append(buffer, got);
    return bytes;
}

// Straight to the pipe, unbuffered: a listener that is killed has lost
// nothing.
void print_line(const std::string& text) { (void)platform::write_standard_output(text + "\n"); }

// The bodies of the messages waiting for NAME that this caller claimed.
std::vector<std::string> claim_all(const std::string& name, const std::string& claimer) {
    const std::string claimed_dir = platform::join_path(state_dir(name), "claimed-" + claimer);
    (void)platform::create_directories(claimed_dir);
    std::vector<std::string> bodies;
    auto entries = platform::list_directory(inbox(name));
    if (!entries) return bodies;
    std::vector<std::string> waiting;
    for (const std::string& entry : entries.value()) {
        if (entry.ends_with(".msg")) waiting.push_back(entry);
    }
    std::sort(waiting.begin(), waiting.end());
    for (const std::string& entry : waiting) {
        const std::string mine = platform::join_path(claimed_dir, entry);
        if (!platform::rename_path(platform::join_path(inbox(name), entry), mine)) continue;  // the other path took it
        auto body = platform::read_file(mine);
        if (body) bodies.push_back(body.value());
        (void)platform::remove_file(mine);
    }
    return bodies;
}

int listen(const std::string& name, int pulse_ms) {
    (void)platform::create_directories(inbox(name));
    (void)platform::create_directories(session_dir(name));
    const nlohmann::json info = {{"session_id", "session-" + name}};
    if (!platform::write_file_atomic(platform::join_path(session_dir(name), "info.json"), info.dump())) return 1;
    const std::string stop_file = platform::join_path(state_dir(name), "stop");
    while (!platform::path_exists(stop_file)) {
        for (const std::string& body : claim_all(name, "listener")) print_line(body);
        platform::sleep_for(std::chrono::milliseconds(pulse_ms));
    }
    return 0;
}

int send(const std::string& name, const std::string& sender) {
    std::string body = read_stdin();
    while (body.ends_with('\n')) body.pop_back();
    (void)platform::create_directories(inbox(name));
    const std::string unique =
        platform::to_decimal(platform::wall_clock_nanos()) + "-" + std::to_string(platform::current_process_id());
    const std::string message = "message from " + sender + ": " + body;
    return platform::write_file_atomic(platform::join_path(inbox(name), unique + ".msg"), message) ? 0 : 1;
}

// The name of the listener whose info.json holds this session; empty when
// there is none.
std::string listener_of(const std::string& session_id) {
    const std::string sessions = platform::join_path(qev_home(), "nelkery");
    auto names = platform::list_directory(sessions);
    if (!names) return "";
    for (const std::string& name : names.value()) {
        auto text = platform::read_file(platform::join_path(platform::join_path(sessions, name), "info.json"));
        if (!text) continue;
        const nlohmann::json info = nlohmann::json::parse(text.value(), nullptr, false);
        if (info.is_object() && info.value("session_id", "") == session_id) return name;
    }
    return "";
}

int hook_check() {
    const nlohmann::json payload = nlohmann::json::parse(read_stdin(), nullptr, false);
    platform::EnvVar variable = platform::get_env("NELK_SESSION_ID");
    std::string session_id = variable.value;
    if (!variable.is_set() && payload.is_object()) session_id = payload.value("session_id", "");
    const std::string name = listener_of(session_id);
    if (!name.empty()) {
        for (const std::string& body : claim_all(name, "hook-check")) print_line(body);
    }
    return 0;
}

int stop(const std::string& name) {
    (void)platform::create_directories(state_dir(name));
    return platform::write_file_atomic(platform::join_path(state_dir(name), "stop"), "") ? 0 : 1;
}

}  // namespace

int main() {
    platform::use_binary_standard_streams();
    std::vector<std::string> args;
    for (const platform::Argument& given : platform::process_arguments()) args.push_back(given.text);
    args.erase(args.begin());
    if (args.size() >= 3 && args[0] == "poll" && args[2] == "listen") {
        int pulse_ms = 10;
        auto option = std::find(args.begin(), args.end(), "--pulse-interval");
        if (option != args.end() && option + 1 != args.end()) pulse_ms = std::stoi(*(option + 1));
        return listen(args[1], pulse_ms);
    }
    if (args.size() == 3 && args[0] == "send") return send(args[1], args[2]);
    if (args.size() == 1 && args[0] == "hook-check") return hook_check();
    if (args.size() == 2 && args[0] == "stop") return stop(args[1]);
    std::fputs("usage: contract_nelk poll NAME listen | send NAME SENDER | hook-check | stop NAME\n", stderr);
    return 2;
}
