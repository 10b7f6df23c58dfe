// platform_probe: the child that the platform tests start. Each subcommand
// shows one thing the parent handed over, or does one thing the parent
// watches. Output holds no line feeds of its own, so a Windows C runtime's
// text mode changes nothing.
//
//   args ARG...          each argument as "<byte count>:<bytes>"
//   env NAME             "unset", "notunicode" or "set:<value>"
//   echo-stdin           standard input copied to standard output, byte for
//                        byte (binary streams on Windows too)
//   flood BYTES          BYTES of 'o' to stdout and of 'e' to stderr, in
//                        alternating chunks
//   exit CODE [TEXT]     writes TEXT (buffered), then exit_process(CODE)
//   sleep MS             sleeps, then exits 0
//   crash                fail_fast()
//   wait-pid PID MS      "exited" or "running" after waiting for PID
//   gate                 "started" (flushed at once), then waits for
//                        standard input to end and exits 0: a program that
//                        runs exactly as long as its caller holds it
//   hold                 as gate, but prints nothing
//   leave-holder TEXT    starts `hold` with all three streams its own,
//                        writes TEXT to standard output and error, exits 0:
//                        a program whose output outlives it
//   spawn-holder         starts `hold` first of all (its output the null
//                        device), writes "<own id> <holder's id>;", then
//                        holds as well
//   guard-and-crash guarded|plain
//                        starts the leftover guard, then spawn-holder
//                        (guarded or not); passes on what that writes, then
//                        fail_fast()
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/args.hpp"
#include "platform/child.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/leftover_guard.hpp"
#include "platform/stdio.hpp"
#include "platform/this_process.hpp"

namespace {

int usage() {
    std::fputs(
        "usage: platform_probe args|env|echo-stdin|gate|hold|leave-holder|spawn-holder|guard-and-crash|flood|exit|"
        "sleep|crash|wait-pid ...",
        stderr);
    return 2;
}

void write_out(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

int print_args(const std::vector<std::string>& args) {
    for (const std::string& arg : args) write_out(std::to_string(arg.size()) + ":" + arg);
    return 0;
}

int print_env(const std::string& name) {
    platform::EnvVar var = platform::get_env(name);
    switch (var.state) {
    case platform::EnvVar::State::Unset:
        write_out("unset");
        break;
    case platform::EnvVar::State::NotUnicode:
        write_out("notunicode");
        break;
    case platform::EnvVar::State::Set:
        write_out("set:" + var.value);
        break;
    }
    return 0;
}

int echo_stdin() {
    platform::use_binary_standard_streams();
    char buffer[16 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (std::fwrite(buffer, 1, got, stdout) != got) return 1;
    }
    return std::ferror(stdin) ? 1 : 0;
}

void wait_for_input_end() {
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
}

// This program again, in another mode, with standard input inherited.
platform::Result<platform::Child> start_self(const std::string& self, const std::string& mode, platform::Stdio out,
                                             platform::Stdio err, bool guarded = false) {
    platform::Command command;
    command.program = self;
    command.args = {mode};
    command.stdout_mode = out;
    command.stderr_mode = err;
    command.guarded = guarded;
    return platform::Child::start(command);
}

int fail_with(const platform::OsError& error) {
    std::fputs(platform::describe(error).c_str(), stderr);
    return 1;
}

int gate() {
    write_out("started");
    std::fflush(stdout);
    wait_for_input_end();
    return 0;
}

int leave_holder(const std::string& self, const std::string& text) {
    auto holder = start_self(self, "hold", platform::Stdio::Inherit, platform::Stdio::Inherit);
    if (!holder) return fail_with(holder.error());
    write_out(text);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 0;
}

int spawn_holder(const std::string& self) {
    auto holder = start_self(self, "hold", platform::Stdio::Null, platform::Stdio::Null);
    if (!holder) return fail_with(holder.error());
    write_out(std::to_string(platform::current_process_id()) + " " + std::to_string(holder.value().id()) + ";");
    std::fflush(stdout);
    wait_for_input_end();
    return 0;
}

int guard_and_crash(const std::string& self, bool guarded) {
    if (auto guard = platform::start_leftover_guard(); !guard) return fail_with(guard.error());
    auto child = start_self(self, "spawn-holder", platform::Stdio::Pipe, platform::Stdio::Null, guarded);
    if (!child) return fail_with(child.error());
    platform::PipeReader ids = std::move(child.value().take_stdout()).value();
    std::string text;
    char c = 0;
    while (text.empty() || text.back() != ';') {
        auto got = ids.read(&c, 1);
        if (!got || got.value() == 0) return 1;
        text.push_back(c);
    }
    write_out(text);
    std::fflush(stdout);
    platform::fail_fast();
}

int flood(unsigned long long bytes) {
    const std::size_t chunk_size = 64 * 1024;
    const std::string out_chunk(chunk_size, 'o');
    const std::string err_chunk(chunk_size, 'e');
    for (unsigned long long left = bytes; left > 0;) {
        std::size_t n = left < chunk_size ? static_cast<std::size_t>(left) : chunk_size;
        if (std::fwrite(out_chunk.data(), 1, n, stdout) != n) return 1;
        std::fflush(stdout);
        if (std::fwrite(err_chunk.data(), 1, n, stderr) != n) return 1;
        left -= n;
    }
    return 0;
}

}  // namespace

int main() {
    // The arguments as UTF-8 on both systems; main's argv on Windows would
    // be in the ANSI code page.
    std::vector<std::string> args;
    for (const platform::Argument& arg : platform::process_arguments()) args.push_back(arg.text);
    if (args.size() < 2) return usage();
    const std::string self = args[0];
    args.erase(args.begin());
    const std::string& command = args[0];
    if (command == "args") return print_args({args.begin() + 1, args.end()});
    if (command == "env" && args.size() == 2) return print_env(args[1]);
    if (command == "echo-stdin") return echo_stdin();
    if (command == "gate") return gate();
    if (command == "hold") {
        wait_for_input_end();
        return 0;
    }
    if (command == "leave-holder" && args.size() == 2) return leave_holder(self, args[1]);
    if (command == "spawn-holder") return spawn_holder(self);
    if (command == "guard-and-crash" && args.size() == 2) return guard_and_crash(self, args[1] == "guarded");
    if (command == "flood" && args.size() == 2) return flood(std::stoull(args[1]));
    if (command == "exit" && (args.size() == 2 || args.size() == 3)) {
        if (args.size() == 3) write_out(args[2]);
        platform::exit_process(std::stoi(args[1]));
    }
    if (command == "sleep" && args.size() == 2) {
        platform::sleep_for(std::chrono::milliseconds(std::stoll(args[1])));
        return 0;
    }
    if (command == "crash") platform::fail_fast();
    if (command == "wait-pid" && args.size() == 3) {
        auto exited = platform::wait_for_process_exit(static_cast<std::uint32_t>(std::stoul(args[1])),
                                                      std::chrono::milliseconds(std::stoll(args[2])));
        if (!exited) {
            std::fputs(platform::describe(exited.error()).c_str(), stderr);
            return 1;
        }
        write_out(exited.value() ? "exited" : "running");
        return 0;
    }
    return usage();
}
